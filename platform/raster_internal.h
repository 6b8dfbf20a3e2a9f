// Shared between the raster, text and JPEG files of this folder only: the
// drawing state of the image being drawn on, and the area average fed one
// source row at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster.h"

namespace platform::internal {

// What BeginDrawing sets up and EndDrawing ends. Colours are not part of it:
// every drawing call is given its own.
struct DrawState {
  int image = -1;           // the number given to BeginDrawing; -1 when not drawing
  bool transparentText = false;
  int font = 0;             // 0: no font chosen
};

DrawState& Drawing();
// The image being drawn on, or nullptr when none is begun or it does not exist.
Image* DrawTarget();

// Writes one pixel; (x, y) must lie inside the image.
inline void PutPixel(Image& im, int x, int y, Colour c) {
  std::uint8_t* p = im.rgb.data() + (static_cast<std::size_t>(y) * im.width + x) * 3;
  p[0] = static_cast<std::uint8_t>(RedOf(c));
  p[1] = static_cast<std::uint8_t>(GreenOf(c));
  p[2] = static_cast<std::uint8_t>(BlueOf(c));
}

// One axis of an area-averaging scale from `src` to `dst` samples, with
// g = gcd(src, dst). In units of g/dst of a source sample, source sample s
// spans [s*dst/g, (s+1)*dst/g) and output sample o spans [o*src/g, (o+1)*src/g):
// the overlaps are whole numbers, and those of one output sample add up to
// `unit` = src/g. Output sample o covers source samples first[o] onwards with
// the overlaps weight[offset[o]] ... weight[offset[o + 1] - 1].
struct AreaSpans {
  std::vector<int> first;
  std::vector<std::size_t> offset;  // dst + 1 entries
  std::vector<std::uint32_t> weight;
  std::uint32_t unit = 1;

  AreaSpans() = default;
  AreaSpans(int src, int dst);
};

// Area-averaging scale of a srcWidth × srcHeight picture to w × h, fed with
// the source rows in order from the top. Each output sample sums its source
// box's samples, each weighted by its overlap wx × wy, and divides by the
// box's area, rounding to nearest (halves up). A source row is added, with
// its vertical overlap, into the column sums of the output row being built
// (one per source sample); once that row's last source row has come, the
// column sums are summed across into the w output columns and divided, and
// the row is written into the picture.
// The sums are whole numbers, so the order of the additions does not change
// any result.
class AreaAverager {
 public:
  // Sizes `out` to w × h (its samples written as their rows finish). Sizes
  // must be valid image sides. May throw std::bad_alloc.
  void Start(int srcWidth, int srcHeight, int w, int h, Image& out);
  // The next source row: srcWidth samples of r, g, b.
  void AddRow(const std::uint8_t* rgb);

 private:
  AreaSpans xs_, ys_;
  Image* out_ = nullptr;
  int row_ = 0;     // the next source row
  int output_ = 0;  // the output row being built
  // Column sums of the output row being built, srcWidth × 3 of them, each
  // below 256 × ys.unit ≤ 2^22; summed across they stay below 256 × area ≤
  // 2^36, which takes 64 bits only for areas of 2^24 and more.
  std::vector<std::uint32_t> columns_;
};

}  // namespace platform::internal
