// What the Windows console output does that its tests look at, in plain
// values so that a test needs no OS header.
#pragma once

#include <cstddef>
#include <string>

namespace platform::win32 {

// The UTF-16 a console shows for UTF-8 text that arrives in pieces: `utf8`
// converted up to a sequence cut short at its end, which `used` leaves out
// for the next piece to complete. A byte that is not part of a UTF-8
// sequence shows as U+FFFD.
std::u16string ConsoleUtf16(const std::string& utf8, std::size_t& used);

}  // namespace platform::win32
