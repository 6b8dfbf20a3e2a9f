#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace {

TEST(Codepage, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = platform::Cp1252ToUtf8(all);
  EXPECT_EQ(platform::Utf8ToCp1252(utf8), all);
  // Each byte is one character: no two bytes share a code point.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(one)), one) << b;
  }
}

TEST(Codepage, MapsTheWindowsCharacters) {
  const struct {
    const char* cp1252;
    const char* utf8;
  } cases[] = {
      {"\x80", "\u20AC"},        // euro sign
      {"\x9F", "\u0178"},        // Y with diaeresis
      {"\x93x\x94", "\u201Cx\u201D"},
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // undefined: C1 controls
      {"M\xFC" "ller \xA0\xE9", "M\u00FCller \u00A0\u00E9"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
    EXPECT_EQ(platform::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
  }
}

TEST(Codepage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(platform::Utf8ToCp1252("a\u4E2Db\U0001F600c"), "a?b?c");
  // Malformed UTF-8 (a lone continuation byte, a cut sequence, an overlong
  // form) gives one '?' per bad byte and never reads past the end.
  EXPECT_EQ(platform::Utf8ToCp1252("\x80x"), "?x");
  EXPECT_EQ(platform::Utf8ToCp1252("x\xE2\x82"), "x??");
  EXPECT_EQ(platform::Utf8ToCp1252("\xC0\xAF"), "??");
}

// File and folder names as the file system gives them (UTF-8 on Linux, or
// Windows-1252 bytes in files copied from Windows) and their text.
TEST(NameText, TurnsEachNameIntoWindows1252Text) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"Anna Berg", "Anna Berg"},
      {"01 J\u00FCrgen \u00D6zt\u00FCrk", "01 J\xFCrgen \xD6zt\xFCrk"},
      {"\u00E4\u00F6\u00FC\u00DF\u00E9 \u00C4\u00D6\u00DC", "\xE4\xF6\xFC\xDF\xE9 \xC4\xD6\xDC"},
      {"\u20AC \u0160koda \u2013 \u201Cok\u201D", "\x80 \x8Akoda \x96 \x93ok\x94"},
      {"\u0418\u0432\u0430\u043D \u041F.", "???? ?."},          // Cyrillic: one '?' a letter
      {"\u6771\u4EAC \U0001F3CE", "?? ?"},                        // CJK and a 4-byte emoji
      {"\uFFFD", "?"},                                            // valid UTF-8 of its own
      {"J\xF6rg M\xFCller", "J\xF6rg M\xFCller"},                 // not UTF-8: Windows-1252 already
      {"\u00E4 and \xE4", "\xC3\xA4 and \xE4"},                   // one bad byte: the whole name as bytes
      {"cut \xE2\x82", "cut \xE2\x82"},                           // a cut sequence at the end
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::NameText(c.name), c.text) << c.name;
}

TEST(NameText, DropsLastCharactersAsTheTextCountsThem) {
  const struct {
    const char* name;
    std::size_t count;
    const char* kept;
  } cases[] = {
      {"Oval.trk", 4, "Oval"},
      {"\u00D6schring.trk", 4, "\u00D6schring"},
      {"Run\u00E4trk", 4, "Run"},          // the fourth last is a two-byte letter
      {"\u00C4trk", 4, ""},                // four characters in five bytes
      {"\u0418\U0001F3CE.trk", 5, "\u0418"},
      {"R\xE4trk", 4, "R"},                // not UTF-8: bytes are characters
      {"x.trk", 4, "x"},
      {".trk", 4, ""},
      {"trk", 4, ""},
      {"", 4, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::NameWithoutLast(c.name, c.count), c.kept) << c.name;
  }
}

// Names on Windows: the UTF-16 of the system and the program's UTF-8 both
// ways, an unpaired surrogate included, so that every listed name opens.
TEST(NameUtf16, ConvertsNamesBothWays) {
  const struct {
    std::string name;
    std::u16string utf16;
  } cases[] = {
      {"Anna Berg.trk", u"Anna Berg.trk"},
      {"J\u00F6rg H\u00E4hnel", u"J\u00F6rg H\u00E4hnel"},
      {"\u0418\u0432\u0430\u043D \u6771\u4EAC", u"\u0418\u0432\u0430\u043D \u6771\u4EAC"},
      {"\U0001F3CE.jpg", u"\U0001F3CE.jpg"},                     // a surrogate pair
      {"a\xED\xA0\x80" "b", std::u16string(u"a") + char16_t{0xD800} + u"b"},  // unpaired, high
      {"\xED\xBF\xBF", std::u16string(1, char16_t{0xDFFF})},            // unpaired, low
      {"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::NameUtf16(c.name), c.utf16) << c.name;
    EXPECT_EQ(platform::NameFromUtf16(c.utf16), c.name) << c.name;
  }
  // A high and a low surrogate written apart in three-byte forms stay two
  // units, as the name they came from had them.
  EXPECT_EQ(platform::NameUtf16("\xED\xA0\xBD\xED\xBF\x8E"),
            (std::u16string{char16_t{0xD83D}, char16_t{0xDFCE}}));
  // A name that is not UTF-8 is Windows-1252 bytes, as NameText takes it.
  EXPECT_EQ(platform::NameUtf16("J\xF6rg \x80"), u"J\u00F6rg \u20AC");
  EXPECT_EQ(platform::NameUtf16("cut \xE2\x82"), u"cut \u00E2\u201A");
}

}  // namespace
