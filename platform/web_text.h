// Text for the web and for spreadsheets: HTML escaping, Base64, RFC 4180 CSV
// fields and records, and the frame of a self-contained HTML5 page with the
// house style sheet. Everything here is UTF-8 in and out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The byte-order mark that tells spreadsheet programs a CSV file is UTF-8.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// `text` with & < > " ' replaced by entities, for element text and quoted
// attribute values alike.
std::string HtmlEscape(std::string_view text);

// Standard Base64 (RFC 4648, with '=' padding), for data: addresses.
std::string Base64(std::string_view bytes);

// One CSV field (RFC 4180): quoted when it holds a comma, a quote, CR or LF,
// or starts or ends with a space (spreadsheets trim those otherwise); quotes
// inside are doubled.
std::string CsvField(std::string_view field);
// The fields joined by commas, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

// The start of a page up to and including <body>: HTML5, UTF-8, the title
// (escaped here), the house style sheet and `extraCss` after it. The house
// style: light tables (class "num" right-aligns a cell), badges (class
// "badge", with "ok", "warn", "bad" or "info"), muted text ("muted"), and
// for print an A4 page on which each element of class "entry" starts a new
// page.
std::string HtmlPageStart(std::string_view title, std::string_view extraCss = "");
// The end of the page begun by HtmlPageStart.
std::string HtmlPageEnd();

}  // namespace platform
