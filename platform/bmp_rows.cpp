#include "platform/bmp_rows.h"

#include <bit>
#include <cstring>

namespace platform::internal {

namespace {

std::uint8_t Extract(const Channel& c, std::uint32_t pixel) {
  if (c.bits == 0) return 0;
  const std::uint32_t v = (pixel & c.mask) >> c.shift;
  if (c.bits >= 8) return static_cast<std::uint8_t>(v >> (c.bits - 8));
  const std::uint32_t max = (1u << c.bits) - 1;
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

}  // namespace

Channel MakeChannel(std::uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (mask != 0) {
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
  }
  return c;
}

void PaletteRow(const std::uint8_t* src, int bpp, int width, const Palette& palette,
                std::uint8_t* dst) {
  if (width < 1) return;
  if (bpp == 8) {
    // The map bitmap's depth, converted once per entry. Eight pixels at a
    // time: one load of their indexes, and their colours packed into three
    // 8-byte words (pixel k in bits 24k to 24k + 23 of the group's 24
    // bytes): half the memory accesses of a pixel-by-pixel copy. A release
    // build runs both about as fast; the sanitizer and fuzz builds check
    // every access, and there this row loop is most of a track file's cost.
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
      for (; x + 8 <= width; x += 8, dst += 24) {
        std::uint64_t indexes;
        std::memcpy(&indexes, src + x, 8);
        std::uint64_t c[8];
        for (int k = 0; k < 8; ++k) {
          std::uint32_t entry;  // red | green << 8 | blue << 16
          std::memcpy(&entry, palette[(indexes >> (8 * k)) & 0xFF], 4);
          c[k] = entry & 0xFFFFFF;
        }
        const std::uint64_t w0 = c[0] | c[1] << 24 | c[2] << 48;
        const std::uint64_t w1 = c[2] >> 16 | c[3] << 8 | c[4] << 32 | c[5] << 56;
        const std::uint64_t w2 = c[5] >> 8 | c[6] << 16 | c[7] << 40;
        std::memcpy(dst, &w0, 8);
        std::memcpy(dst + 8, &w1, 8);
        std::memcpy(dst + 16, &w2, 8);
      }
    }
    for (; x < width; ++x, dst += 3) std::memcpy(dst, palette[src[x]], 3);
    return;
  }
  const int mask = (1 << bpp) - 1;
  for (int x = 0; x < width; ++x, dst += 3) {
    const int bit = x * bpp;
    const int shift = 8 - bpp - bit % 8;
    std::memcpy(dst, palette[(src[bit / 8] >> shift) & mask], 3);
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
