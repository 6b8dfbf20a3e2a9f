// Searching bytes for bytes, in time linear in their lengths whatever the
// bytes are: an entrant's car file may be made to defeat a naive search.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The first place where `needle` stands in `haystack`, or nullptr; nullptr
// too when `needle` is empty.
const std::uint8_t* FindBytes(const std::uint8_t* haystack, std::size_t haystackLength,
                              const std::uint8_t* needle, std::size_t needleLength);

}  // namespace platform
