#include "platform/bmp_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/raster_internal.h"

namespace platform::internal {

namespace {

std::uint8_t Extract(const Channel& c, std::uint32_t pixel) {
  if (c.bits == 0) return 0;
  const std::uint32_t v = (pixel & c.mask) >> c.shift;
  if (c.bits >= 8) return static_cast<std::uint8_t>(v >> (c.bits - 8));
  const std::uint32_t max = (1u << c.bits) - 1;
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

// The colour of the palette entry in the low byte of `index`, as
// red | green << 8 | blue << 16.
std::uint64_t EntryColour(const Palette& palette, std::uint64_t index) {
  std::uint32_t entry;
  std::memcpy(&entry, palette[index & 0xFF], 4);
  return entry & 0xFFFFFF;
}

// Eight pixels of 24-bit colours c0 to c7 as the 24 bytes of three
// little-endian words, pixel k in bits 24k to 24k + 23. The colours are
// scalars, not an array: under AddressSanitizer every access to a local
// array is checked.
void StoreGroup(std::uint8_t* dst, std::uint64_t c0, std::uint64_t c1, std::uint64_t c2,
                std::uint64_t c3, std::uint64_t c4, std::uint64_t c5, std::uint64_t c6,
                std::uint64_t c7) {
  const std::uint64_t w0 = c0 | c1 << 24 | c2 << 48;
  const std::uint64_t w1 = c2 >> 16 | c3 << 8 | c4 << 32 | c5 << 56;
  const std::uint64_t w2 = c5 >> 8 | c6 << 16 | c7 << 40;
  std::memcpy(dst, &w0, 8);
  std::memcpy(dst + 8, &w1, 8);
  std::memcpy(dst + 16, &w2, 8);
}

// `count` pixels of the 24-bit colour c from dst on: the first group of eight
// (or fewer) by value, the rest copied from what is already written, in
// doubling steps (each copy starts at a whole pixel, so the pattern holds).
void FillPixels(std::uint8_t* dst, std::uint64_t c, std::size_t count) {
  const std::size_t bytes = count * 3;
  std::uint8_t group[24];
  StoreGroup(group, c, c, c, c, c, c, c, c);
  const std::size_t done = std::min<std::size_t>(bytes, sizeof group);
  std::memcpy(dst, group, done);
  RepeatPrefix(dst, done, bytes);
}

std::uint64_t LoadGroup(const std::uint8_t* src) {
  std::uint64_t indexes;
  std::memcpy(&indexes, src, 8);
  return indexes;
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
    // The map is made of terrain runs, so most groups hold one index eight
    // times, and most of those are followed by more of the same: such a run
    // takes one look-up and a few block copies.
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
      while (x + 8 <= width) {
        const std::uint64_t indexes = LoadGroup(src + x);
        if (indexes == (indexes & 0xFF) * 0x0101010101010101u) {
          int end = x + 8;
          while (end + 8 <= width && LoadGroup(src + end) == indexes) end += 8;
          FillPixels(dst, EntryColour(palette, indexes), static_cast<std::size_t>(end - x));
          dst += 3 * static_cast<std::size_t>(end - x);
          x = end;
        } else {
          StoreGroup(dst, EntryColour(palette, indexes), EntryColour(palette, indexes >> 8),
                     EntryColour(palette, indexes >> 16), EntryColour(palette, indexes >> 24),
                     EntryColour(palette, indexes >> 32), EntryColour(palette, indexes >> 40),
                     EntryColour(palette, indexes >> 48), EntryColour(palette, indexes >> 56));
          dst += 24;
          x += 8;
        }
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
