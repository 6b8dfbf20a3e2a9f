/*
 * Writes 16- and 32-bit values low byte first, growing the vector with zeros as needed.
 */
#include "testfiles/bytes.h"

namespace fixtures {

void Put16(std::vector<std::uint8_t>& b, std::size_t offset, std::uint16_t v) {
  if (b.size() < offset + 2) b.resize(offset + 2, 0);
  b[offset] = static_cast<std::uint8_t>(v & 0xFF);
  b[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t offset, std::uint32_t v) {
  // 0x12345678 is stored as the bytes 78 56 34 12.
  Put16(b, offset, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(b, offset + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace fixtures
