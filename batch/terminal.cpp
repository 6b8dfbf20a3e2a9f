/*
 * Produces terminal text: TerminalText escapes control bytes in UTF-8 text, TerminalName applies
 * it to an OS name after converting the name to UTF-8, and Seconds formats hundredths of a second.
 */
#include "batch/terminal.h"

#include <cstdio>

#include "platform/codepage.h"

std::string TerminalText(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // C1 controls are U+0080 … U+009F, in UTF-8 0xC2 0x80 … 0xC2 0x9F.
    const bool c1 = c == 0xC2 && i + 1 < utf8.size() &&
                    static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) {
      // For a C1 control the lead byte 0xC2 is dropped and the second byte is shown, so U+0085
      // prints as \x85; i moves past it.
      const unsigned value = c1 ? static_cast<unsigned char>(utf8[++i]) : c;
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
      out += escaped;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string TerminalName(const std::string& name) { return TerminalText(platform::NameUtf8(name)); }

std::string Seconds(int hundredths) {
  const int whole = hundredths / 100;
  const int part = hundredths % 100 < 0 ? -(hundredths % 100) : hundredths % 100;
  // A whole part of zero cannot carry the sign, so it is added here: -5 gives whole 0 and part 5,
  // which is "-0.05". For -4523 the whole part -45 carries its own sign, giving "-45.23".
  std::string text = hundredths < 0 && whole == 0 ? "-" : "";
  text += std::to_string(whole);
  text += '.';
  if (part < 10) text += '0';
  text += std::to_string(part);
  return text;
}
