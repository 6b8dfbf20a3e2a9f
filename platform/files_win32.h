// What the Windows file services do beyond files.h that their own tests look
// at, and the conversion of names that every Win32 source shares, in plain
// values so that a test needs no OS header.
#pragma once

#include <cstddef>
#include <string>

namespace platform::win32 {

// A name in the program's form (codepage.h's NameUtf16) as the wide API
// takes it, and a name the wide API gives back in the program's form. The
// file services hand the system a path in its long form besides (PathForApi).
std::wstring NameToWide(const std::string& name);
std::string NameFromWide(const wchar_t* text, std::size_t length);

// The UTF-16 path the file services hand the system for `path`: the path
// itself while it is short, its extended form ("\\?\C:\...",
// "\\?\UNC\server\share\...") from the length on where the classic limit
// could be reached.
std::u16string PathForApi(const std::u16string& path);

}  // namespace platform::win32
