// Little-endian stores, shared by our writers of test files and by the tests
// that patch the files they write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixtures {

// Little-endian stores into a byte vector; it grows (with zero bytes) as
// needed.
void Put16(std::vector<std::uint8_t>& b, std::size_t offset, std::uint16_t v);
void Put32(std::vector<std::uint8_t>& b, std::size_t offset, std::uint32_t v);

}  // namespace fixtures
