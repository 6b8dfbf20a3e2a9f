// The console's text: what the batch and season programs write (UTF-8) as the
// UTF-16 a Windows console shows, piece by piece as the stream hands it on.
// tests/e2e/wine_drop_start_test.sh reads an accented name off Wine's
// console, and its piped run the same name as UTF-8 bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/console_win32.h"

namespace {

TEST(ConsoleText, ShowsUtf8AsItsCharacters) {
  const struct {
    const char* utf8;
    std::u16string shown;
    std::size_t used;
  } cases[] = {
      {"1 - 4487 Anna Berg\n", u"1 - 4487 Anna Berg\n", 19},
      {"J\u00F6rg M\u00FCller, Ren\u00E9e", u"J\u00F6rg M\u00FCller, Ren\u00E9e", 21},
      {"\u20AC \U0001F3CE", u"\u20AC \U0001F3CE", 8},  // beyond the BMP: a surrogate pair
      {"M\xFCller", u"M\uFFFDller", 6},                  // not UTF-8: a replacement character
      {"", u"", 0},
      // A sequence cut at the end waits for the next piece.
      {"J\xC3", u"J", 1},
      {"x\xE2\x82", u"x", 1},
      {"\xF0\x9F\x8F", u"", 0},
  };
  for (const auto& c : cases) {
    std::size_t used = 99;
    EXPECT_EQ(platform::win32::ConsoleUtf16(c.utf8, used), c.shown) << c.utf8;
    EXPECT_EQ(used, c.used) << c.utf8;
  }
}

TEST(ConsoleText, JoinsASequenceCutBetweenPieces) {
  const std::string text = "2 - 4512 J\u00F6rg \U0001F3CE";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    std::string pending = text.substr(0, cut);
    std::size_t used = 0;
    std::u16string shown = platform::win32::ConsoleUtf16(pending, used);
    pending = pending.substr(used) + text.substr(cut);
    shown += platform::win32::ConsoleUtf16(pending, used);
    EXPECT_EQ(used, pending.size()) << cut;
    EXPECT_EQ(shown, u"2 - 4512 J\u00F6rg \U0001F3CE") << cut;
  }
}

}  // namespace
