// HTML escaping, Base64, CSV fields and records, and the page frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web_text.h"

namespace {

// The expected output shows each of <, >, &, the double quote and the single quote replaced by an
// entity, while the non-ASCII letter ö passes through unchanged.
TEST(WebText, HtmlEscapeReplacesTheFiveCharacters) {
  EXPECT_EQ(platform::HtmlEscape("<a href=\"x\">Tom & 'Jörg'</a>"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jörg&#39;&lt;/a&gt;");
  EXPECT_EQ(platform::HtmlEscape("&amp;"), "&amp;amp;");  // escaped once more, not skipped
  EXPECT_EQ(platform::HtmlEscape(""), "");
}

TEST(WebText, Base64PadsTheLastGroup) {
  struct Case {
    std::string bytes, expected;
  };
  // Inputs of length 0, 1, 2, 3 and 6 cover all padding cases: one leftover byte gives two '='
  // signs, two leftover bytes give one, and a multiple of three gives none; the embedded zero byte
  // needs the length-taking string constructor.
  const std::vector<Case> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xff\xfe", 3), "AP/+"},
      {std::string("\x89PNG\r\n\x1a\n", 8), "iVBORw0KGgo="},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Base64(c.bytes), c.expected) << c.bytes;
}

TEST(WebText, CsvFieldQuotesOnlyWhenItMust) {
  struct Case {
    std::string field, expected;
  };
  // A field is quoted only for a comma, a double quote, CR, LF, or a leading or trailing space,
  // with inner double quotes doubled; single quotes and non-ASCII bytes alone never cause quoting.
  const std::vector<Case> cases = {
      {"Anna Berg", "Anna Berg"},
      {"", ""},
      {"Berg, Anna", "\"Berg, Anna\""},
      {"Anna \"Speedy\" Berg", "\"Anna \"\"Speedy\"\" Berg\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"Jörg", "Jörg"},
      {"'quote'", "'quote'"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::CsvField(c.field), c.expected) << c.field;
}

TEST(WebText, CsvRecordEndsInCrLf) {
  // Empty fields between separators stay empty, and a record with no fields is just the CR LF
  // ending.
  EXPECT_EQ(platform::CsvRecord({"1", "Berg, Anna", "", "25"}), "1,\"Berg, Anna\",,25\r\n");
  EXPECT_EQ(platform::CsvRecord({}), "\r\n");
  EXPECT_EQ(platform::kUtf8Bom, "\xEF\xBB\xBF");
}

TEST(WebText, PageFrameIsHtml5WithTheStyleAndAnEscapedTitle) {
  const std::string page =
      platform::HtmlPageStart("Tom & <Jerry>", ".extra { color: red; }") + "<p>x</p>\n" +
      platform::HtmlPageEnd();
  // rfind with start position 0 can only match at the very beginning, so this checks that the page
  // opens with the doctype, html, head and charset lines in that order.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">", 0), 0u);
  EXPECT_NE(page.find("<title>Tom &amp; &lt;Jerry&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("@page { size: A4; margin: 12mm; }"), std::string::npos);
  EXPECT_NE(page.find(".entry { break-before: page; }"), std::string::npos);
  // The page's own rules come after the house style, so they win.
  EXPECT_GT(page.find(".extra { color: red; }"), page.find(".badge"));
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The final 16 characters must be exactly the closing body and html tags, each followed by a
  // line break.
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

}  // namespace
