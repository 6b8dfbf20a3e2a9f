/*
 * Orders result lines as text regardless of letter case, and reads the leading number of a line as
 * its time. Both sort functions use ResultLineLess in a stable sort, so lines that compare equal
 * keep their input order in either direction.
 */
#include "reports/result_lines.h"

#include <algorithm>

#include "platform/byte_view.h"

namespace {

unsigned char FoldAsciiCase(char c) { return static_cast<unsigned char>(LowerAscii(c)); }

// The value of `c` as a digit of `base`, or -1.
int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    v = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    v = c - 'A' + 10;
  }
  // A letter beyond the base, such as 'a' (value 10) in base 10, is rejected like any other
  // non-digit.
  return v < base ? v : -1;
}

}  // namespace

bool ResultLineLess(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char ca = FoldAsciiCase(a[i]);
    const unsigned char cb = FoldAsciiCase(b[i]);
    if (ca != cb) return ca < cb;
  }
  // When one line is a prefix of the other, the shorter sorts first: "ab" before "abc".
  return a.size() < b.size();
}

void SortResultsAscending(std::vector<std::string>& lines) {
  std::stable_sort(lines.begin(), lines.end(), ResultLineLess);
}

void SortResultsDescending(std::vector<std::string>& lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return ResultLineLess(b, a); });
}

std::int32_t ResultLineTime(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }
  // '$' selects hexadecimal and '%' binary: "$1F" reads 31, "%101" reads 5 and "-45" reads -45; a
  // line with no digits reads 0.
  int base = 10;
  if (i < line.size() && line[i] == '$') {
    base = 16;
    ++i;
  } else if (i < line.size() && line[i] == '%') {
    base = 2;
    ++i;
  }
  // Accumulate the magnitude only up to the limit: once past it, further
  // digits cannot bring it back, so the sum never grows beyond limit × base.
  std::int64_t magnitude = 0;
  for (; i < line.size(); ++i) {
    const int d = DigitValue(line[i], base);
    if (d < 0) break;
    if (magnitude <= kResultTimeLimit) magnitude = magnitude * base + d;
  }
  magnitude = std::min<std::int64_t>(magnitude, kResultTimeLimit);
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}
