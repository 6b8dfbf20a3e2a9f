/*
 * Builds text for web pages and CSV files from byte strings. HtmlEscape and Base64 map each input
 * byte or group of bytes to output text, CsvField quotes one value and CsvRecord joins fields
 * through it, and HtmlPageStart and HtmlPageEnd bracket a page's body; the start escapes its title
 * through HtmlEscape and embeds the house style sheet. No state is shared, so the functions may be
 * called in any order.
 */
#include "platform/web_text.h"

#include <cstdint>

namespace platform {

std::string HtmlEscape(std::string_view text) {
  std::string out;
  // Reserves the input size, the least the output can be; each escaped character only lengthens
  // it, e.g. "a<b" becomes "a&lt;b", 6 characters from 3.
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every three input bytes become four digits and a last partial group is padded to four, so this
  // is the exact length: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Whole groups of three bytes: their 24 bits are cut into four 6-bit indexes, from the high end;
  // the casts to unsigned char keep bytes above 127 from sign-extending into the upper bits.
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                            static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One or two bytes are left; the missing bytes count as zero, and '=' stands for each digit that
  // only they would fill, e.g. "M" gives "TQ==" and "Ma" gives "TWE=".
  if (rest > 0) {
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += rest == 2 ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::string CsvField(std::string_view field) {
  // An empty field stays empty and unquoted, and a field holding a"b comes out as "a""b".
  const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) return std::string(field);
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += CsvField(fields[i]);
  }
  // An empty list of fields still yields a record, made of CR LF alone.
  out += "\r\n";
  return out;
}

namespace {

// The house style: dark text on white, hairline tables, light header rows.
constexpr std::string_view kHouseCss = R"css(
:root { color-scheme: light; }
body { margin: 24px auto; max-width: 1100px; padding: 0 16px; background: #fff; color: #1b1f24;
  font: 15px/1.45 "Segoe UI", "Liberation Sans", "DejaVu Sans", Arial, sans-serif; }
h1 { font-size: 1.6em; margin: 0 0 .3em; }
h2 { font-size: 1.25em; margin: 1.6em 0 .5em; }
p, ul { margin: .4em 0 .8em; }
table { border-collapse: collapse; margin: .4em 0 1.2em; }
th, td { border-bottom: 1px solid #d5dae0; padding: 4px 10px; text-align: left; vertical-align: top; }
th { background: #f1f4f7; font-weight: 600; border-bottom: 2px solid #b9c1ca; }
tbody tr:nth-child(even) td { background: #fafbfc; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; }
.muted { color: #66707b; }
.badge { display: inline-block; padding: 0 7px; border-radius: 9px; font-size: .85em;
  border: 1px solid #c5ccd4; background: #f1f4f7; color: #333b44; white-space: nowrap; }
.badge.ok { background: #e7f6ea; border-color: #9fd3aa; color: #1d6b2d; }
.badge.warn { background: #fff5dc; border-color: #ecc66a; color: #7a5200; }
.badge.bad { background: #fde9e9; border-color: #eca4a4; color: #9b1c1c; }
.badge.info { background: #e8f1fc; border-color: #a6c6ee; color: #1f4f8a; }
@page { size: A4; margin: 12mm; }
@media print {
  body { margin: 0; max-width: none; padding: 0; font-size: 10pt; }
  .entry { break-before: page; }
  table { break-inside: auto; }
  tr { break-inside: avoid; }
  thead { display: table-header-group; }
  tbody tr:nth-child(even) td { background: none; }
}
)css";

}  // namespace

std::string HtmlPageStart(std::string_view title, std::string_view extraCss) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>" + HtmlEscape(title) + "</title>\n<style>";
  out += kHouseCss;
  // The extra rules follow the house rules, so under the CSS cascade they win over house rules of
  // equal specificity; they are inserted as given, without escaping.
  out += extraCss;
  out += "</style>\n</head>\n<body>\n";
  return out;
}

std::string HtmlPageEnd() { return "</body>\n</html>\n"; }

}  // namespace platform
