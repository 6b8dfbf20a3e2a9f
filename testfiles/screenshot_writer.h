// Our own writers of screenshot files (JPEG and BMP) for tests, fuzz seeds,
// benchmarks and the sample folder. A picture is described by its size and a
// function that gives the colour of each pixel:
//
//   platform::Image p = fixtures::MakePicture(800, 600, [](int x, int y) {
//     return platform::Rgb(x % 256, y % 256, 90);
//   });
//   std::vector<std::uint8_t> jpg = fixtures::EncodeJpeg(p);    // jpeg_writer.h
//   std::vector<std::uint8_t> bmp = fixtures::EncodeBmp24(p);
//
// Any BMP, also a damaged one, is written from a BmpPlan.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/raster.h"
#include "testfiles/jpeg_writer.h"

namespace fixtures {

using PixelColour = std::function<platform::Colour(int x, int y)>;

// A width × height picture whose pixel (x, y) (from the top left) is
// colour(x, y).
platform::Image MakePicture(int width, int height, const PixelColour& colour);
platform::Image SolidPicture(int width, int height, platform::Colour colour);

// A BMP file as it is laid out:
//   0 "BM"  2 file size  10 offset of the pixels  14 header size
//   40-byte header: 18 width  22 height (negative: top row first)  26 planes
//     28 bits per pixel  30 compression  34 image size  46 colours used;
//     bit masks R, G, B at 54 for compression 3 (BI_BITFIELDS)
//   12-byte core header: 18 width  20 height  22 planes  24 bits (16 bit each)
//   then the palette (4 bytes an entry, 3 after a core header: blue, green,
//   red), then the rows, each padded to 4 bytes, bottom row first unless
//   topDown.
struct BmpPlan {
  int width = 0;
  int height = 0;       // rows; written negated when topDown
  int bpp = 24;         // 1, 4, 8, 24 or 32
  bool topDown = false;
  int infoSize = 40;    // 12 writes the core layout
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> masks;    // R, G, B for BI_BITFIELDS (after a 40-byte header)
  std::vector<platform::Colour> palette;
  std::uint32_t coloursUsed = 0;       // the header field; 0 writes palette.size()
  // Per pixel, top row first: a palette index (bpp <= 8), a colour (24), or
  // the raw 32-bit little-endian word (32).
  std::vector<std::uint32_t> pixels;
  std::uint32_t fileSizeField = 0;     // 0 writes the true size
  std::uint32_t imageSizeField = 0;    // 0 writes the true size
};

std::vector<std::uint8_t> WriteBmp(const BmpPlan& plan);

// An uncompressed 24-bit BMP of `picture` (top row first with a negative
// height when `topDown` is set).
std::vector<std::uint8_t> EncodeBmp24(const platform::Image& picture, bool topDown = false);

// An uncompressed 8-bit BMP with a palette. With at most 256 distinct colours
// the palette holds exactly the picture's colours (in order of first
// appearance) and the file is lossless; with more, every colour is mapped to
// the 3-3-2 bit palette of 256 entries.
std::vector<std::uint8_t> EncodeBmp8(const platform::Image& picture, bool topDown = false);

}  // namespace fixtures
