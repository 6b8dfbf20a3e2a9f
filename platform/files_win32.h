// What the Windows file services do beyond files.h that their own tests look
// at, in plain values so that a test needs no OS header.
#pragma once

#include <string>

namespace platform::win32 {

// The UTF-16 path the file services hand the system for `path`: the path
// itself while it is short, its extended form ("\\?\C:\...",
// "\\?\UNC\server\share\...") from the length on where the classic limit
// could be reached.
std::u16string PathForApi(const std::u16string& path);

}  // namespace platform::win32
