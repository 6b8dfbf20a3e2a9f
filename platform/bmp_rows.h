// The per-pixel half of the BMP reader: turning one row of a BMP's pixel
// array into RGB. These loops take no decision on the bytes they convert
// (the reader has checked the header and the row's extent), which is why
// they live apart from the reader: the fuzz build leaves them out of its
// coverage.
#pragma once

#include <cstdint>

namespace platform::internal {

// One channel of a BI_BITFIELDS pixel.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

Channel MakeChannel(std::uint32_t mask);

// The three channels of a 32-bit pixel: red, green, blue.
struct BitFields {
  Channel red, green, blue;
};

// A BMP palette as red, green and blue per entry.
using Palette = std::uint8_t[256][3];

// `width` pixels of 1, 4 or 8 bits (palette indexes, most significant bits
// first) from `src`; an index past the palette finds a black entry.
void PaletteRow(const std::uint8_t* src, int bpp, int width, const Palette& palette,
                std::uint8_t* dst);
// `width` pixels of 3 bytes: blue, green, red.
void BgrRow(const std::uint8_t* src, int width, std::uint8_t* dst);
// `width` little-endian 32-bit pixels split by `fields`.
void BitFieldRow(const std::uint8_t* src, int width, const BitFields& fields, std::uint8_t* dst);

}  // namespace platform::internal
