// Shared between the raster, codec and text files of this folder only: the
// drawing state of the image being drawn on, and the scale that the JPEG
// decoder runs while it decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/raster.h"

namespace platform::internal {

// What BeginDrawing sets up and EndDrawing ends.
struct DrawState {
  int image = -1;           // the number given to BeginDrawing; -1 when not drawing
  Colour front = 0;         // black
  Colour back = 0xFFFFFF;   // white
  bool transparentText = false;
  int font = 0;             // 0: no font chosen
};

DrawState& Drawing();
// The image being drawn on, or nullptr when none is begun or it does not exist.
Image* DrawTarget();

// Repeats the first `done` bytes at `p` until `total` bytes are filled, in
// doubling copies (one block copy per doubling instead of a store per
// pixel). With `done` a whole number of pixels the pattern of pixels holds.
inline void RepeatPrefix(std::uint8_t* p, std::size_t done, std::size_t total) {
  while (done < total) {
    const std::size_t n = done < total - done ? done : total - done;
    std::memcpy(p + done, p, n);
    done += n;
  }
}

// Writes one pixel; (x, y) must lie inside the image.
inline void PutPixel(Image& im, int x, int y, Colour c) {
  std::uint8_t* p = im.rgb.data() + (static_cast<std::size_t>(y) * im.width + x) * 3;
  p[0] = static_cast<std::uint8_t>(RedOf(c));
  p[1] = static_cast<std::uint8_t>(GreenOf(c));
  p[2] = static_cast<std::uint8_t>(BlueOf(c));
}

// The pixel buffers of deleted and replaced images, kept for the next
// pictures (main thread only). TakePixels gives an empty buffer: the
// smallest spare with room for `bytes`, else the largest spare, else a new
// one. RecyclePixels keeps a buffer's room for a later TakePixels.
std::vector<std::uint8_t> TakePixels(std::size_t bytes);
void RecyclePixels(std::vector<std::uint8_t>&& rgb);

// The area-averaging scale (ResizeAreaAverage) of a srcWidth × srcHeight
// RGB picture at `src` whose rows become final while the scale runs, for a
// decoder on another thread: rowsReady(n) is called before any row below n
// is read and returns once those rows are final, or false when they will
// never be (then `out` is left empty and the answer is false). Rows the
// scale does not need are never waited for. The scale of a picture already
// w × h is a copy.
bool ResizeAreaAverageAsRowsCome(const std::uint8_t* src, int srcWidth, int srcHeight, int w,
                                 int h, Image& out, const std::function<bool(int)>& rowsReady);

}  // namespace platform::internal
