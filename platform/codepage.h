// Windows-1252 <-> UTF-8, lossless for every byte: the five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control characters of the same value and back.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252CodePoint(unsigned char byte);

std::string Cp1252ToUtf8(const std::string& bytes);
// Characters without a Windows-1252 byte become '?'.
std::string Utf8ToCp1252(const std::string& utf8);

// --- file and folder names ------------------------------------------------------
// A name is the operating system's bytes (UTF-8 on Linux) and is used as it is
// for every path; it becomes text only where it is logged or drawn.

bool IsValidUtf8(const std::string& bytes);

// The Windows-1252 text of a name: a valid UTF-8 name converted, each
// character Windows-1252 lacks as one '?'; a name that is not valid UTF-8
// taken as Windows-1252 bytes already (as files copied from Windows often are).
std::string NameText(const std::string& name);

// The UTF-8 form of a name, for the world outside (a terminal, JSON): a
// valid UTF-8 name as it is, any other taken as Windows-1252 bytes.
std::string NameUtf8(const std::string& name);

// `name` without its last `count` characters, counted as NameText counts them
// (one UTF-8 sequence of a valid UTF-8 name is one character, otherwise one
// byte). Empty when the name has no more than `count` characters.
std::string NameWithoutLast(const std::string& name, std::size_t count);

// --- names on Windows ----------------------------------------------------------
// Windows names are UTF-16. Inside the program they are UTF-8, with an
// unpaired surrogate (which Windows allows in a name) kept as its three-byte
// form, so that every name the system lists converts back to the very same
// UTF-16 and opens.

// The UTF-16 of a name: UTF-8 (surrogates in three-byte form included)
// converted; a name that is not UTF-8 taken as Windows-1252 bytes.
std::u16string NameUtf16(const std::string& name);
// The program's form of a UTF-16 name.
std::string NameFromUtf16(const std::u16string& name);

}  // namespace platform
