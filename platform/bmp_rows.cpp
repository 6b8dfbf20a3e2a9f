/*
 * Converts one row of a BMP pixel array into RGB, three bytes per pixel in dst. MakeChannel turns
 * a BI_BITFIELDS mask into a shift and a bit width, which Extract uses for each pixel in
 * BitFieldRow; PaletteRow looks up 1-, 4- or 8-bit indexes, and BgrRow reverses each 24-bit
 * pixel's byte order.
 */
#include "platform/bmp_rows.h"

#include <bit>

namespace platform::internal {

namespace {

std::uint8_t Extract(const Channel& c, std::uint32_t pixel) {
  // A zero mask makes the channel read as 0.
  if (c.bits == 0) return 0;
  const std::uint32_t v = (pixel & c.mask) >> c.shift;
  // Wider channels keep their top 8 bits; narrower ones are scaled with rounding, e.g. 5 bits
  // holding 16 give (4080+15)/31 = 132.
  if (c.bits >= 8) return static_cast<std::uint8_t>(v >> (c.bits - 8));
  const std::uint32_t max = (1u << c.bits) - 1;
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

}  // namespace

Channel MakeChannel(std::uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (mask != 0) {
    // For mask 0x0000FF00, shift is 8 and bits is 8.
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
  }
  return c;
}

void PaletteRow(const std::uint8_t* src, int bpp, int width, const Palette& palette,
                std::uint8_t* dst) {
  if (bpp == 8) {
    for (int x = 0; x < width; ++x, dst += 3) {
      const std::uint8_t* entry = palette[src[x]];
      dst[0] = entry[0];
      dst[1] = entry[1];
      dst[2] = entry[2];
    }
    return;
  }
  const int mask = (1 << bpp) - 1;
  for (int x = 0; x < width; ++x, dst += 3) {
    const int bit = x * bpp;
    // The first pixel of a byte is in its top bits: at bpp 4, x 1 starts at bit 4, so the shift is
    // 8-4-4 = 0, the low nibble.
    const int index = bpp == 8 ? src[x] : (src[bit / 8] >> (8 - bpp - bit % 8)) & mask;
    dst[0] = palette[index][0];
    dst[1] = palette[index][1];
    dst[2] = palette[index][2];
  }
}

void BgrRow(const std::uint8_t* src, int width, std::uint8_t* dst) {
  for (int x = 0; x < width; ++x, dst += 3, src += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

void BitFieldRow(const std::uint8_t* src, int width, const BitFields& fields, std::uint8_t* dst) {
  for (int x = 0; x < width; ++x, dst += 3, src += 4) {
    const std::uint32_t pixel = static_cast<std::uint32_t>(src[0]) |
                                (static_cast<std::uint32_t>(src[1]) << 8) |
                                (static_cast<std::uint32_t>(src[2]) << 16) |
                                (static_cast<std::uint32_t>(src[3]) << 24);
    dst[0] = Extract(fields.red, pixel);
    dst[1] = Extract(fields.green, pixel);
    dst[2] = Extract(fields.blue, pixel);
  }
}

}  // namespace platform::internal
