// Numbered images, their loading and scaling, and the drawing primitives.
#include "platform/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/raster_internal.h"

namespace platform {

namespace {

std::map<int, Image>& Images() {
  static std::map<int, Image> images;
  return images;
}

internal::DrawState& State() {
  static internal::DrawState state;
  return state;
}

Image* FindMutable(int n) {
  auto& images = Images();
  const auto it = images.find(n);
  return it == images.end() ? nullptr : &it->second;
}

bool ValidSize(int w, int h) {
  return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide;
}

// Stores `im` as image n (replacing any image n).
void Store(int n, Image&& im) {
  Images().insert_or_assign(n, std::move(im));
}

// Decodes a BMP or JPEG file's bytes; with w and h positive the picture is
// scaled to w × h (a JPEG is reduced in the DCT first).
bool DecodeFile(const std::string& path, int w, int h, Image& out) {
  std::string file;
  if (!ReadWholeFile(path, file)) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  const bool scale = w > 0 && h > 0;
  if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') {
    if (!DecodeBmp(bytes, file.size(), out)) return false;
    if (scale && (out.width != w || out.height != h)) out = ResizeAreaAverage(out, w, h);
    return !scale || (out.width == w && out.height == h);
  }
  if (scale) return DecodeJpegScaled(bytes, file.size(), w, h, out);
  return DecodeJpeg(bytes, file.size(), out);
}

// Step i of the line from (x1, y1) through `steps` steps of its major axis
// lies at i along the major axis and at round(i × minor / major) along the
// minor one, a half rounding away from the start: the offset is
// floor((2 i minor + major) / (2 major)). The deltas of a line between two
// int points are below 2^32, so i × minor fits in 64 bits unsigned; from the
// first step inside the picture on, Bresenham's error term carries the
// offset along.
void DrawLineSteps(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                   bool withEnd, Colour c) {
  Image* im = internal::DrawTarget();
  if (im == nullptr) return;
  const std::int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
  const std::int64_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady;
  const std::int64_t minor = xMajor ? ady : adx;
  const std::int64_t m0 = xMajor ? x1 : y1;
  const std::int64_t n0 = xMajor ? y1 : x1;
  const std::int64_t mEnd = xMajor ? x2 : y2;
  const std::int64_t nEnd = xMajor ? y2 : x2;
  const std::int64_t ms = mEnd > m0 ? 1 : (mEnd < m0 ? -1 : 0);
  const std::int64_t ns = nEnd > n0 ? 1 : (nEnd < n0 ? -1 : 0);
  const std::int64_t mLimit = xMajor ? im->width : im->height;
  const std::int64_t nLimit = xMajor ? im->height : im->width;

  // The steps whose major coordinate m0 + ms × i lies inside the picture.
  std::int64_t iFirst = 0;
  std::int64_t iLast = withEnd ? major : major - 1;
  if (ms > 0) {
    iFirst = std::max<std::int64_t>(iFirst, -m0);
    iLast = std::min<std::int64_t>(iLast, mLimit - 1 - m0);
  } else if (ms < 0) {
    iFirst = std::max<std::int64_t>(iFirst, m0 - (mLimit - 1));
    iLast = std::min<std::int64_t>(iLast, m0);
  } else if (m0 < 0 || m0 >= mLimit) {
    return;
  }
  if (iFirst > iLast) return;

  // offset and error at step iFirst: with i × minor = q × major + r,
  // 2 i minor + major = 2 q major + (2 r + major).
  std::int64_t offset = 0;
  std::int64_t error = major;  // (2 i minor + major) mod (2 major), at i = 0
  if (iFirst > 0) {  // then major ≥ iLast ≥ iFirst > 0
    const std::uint64_t product =
        static_cast<std::uint64_t>(iFirst) * static_cast<std::uint64_t>(minor);
    offset = static_cast<std::int64_t>(product / static_cast<std::uint64_t>(major));
    error = 2 * static_cast<std::int64_t>(product % static_cast<std::uint64_t>(major)) + major;
    if (error >= 2 * major) {
      error -= 2 * major;
      ++offset;
    }
  }
  // The major coordinate m stays inside the picture; the minor one n may lie
  // outside it for a while, and those steps draw nothing.
  std::int64_t m = m0 + ms * iFirst;
  std::int64_t n = n0 + ns * offset;
  std::uint8_t* const data = im->rgb.data();
  const std::int64_t width = im->width;
  const auto r = static_cast<std::uint8_t>(RedOf(c));
  const auto g = static_cast<std::uint8_t>(GreenOf(c));
  const auto b = static_cast<std::uint8_t>(BlueOf(c));
  for (std::int64_t i = iFirst; i <= iLast; ++i) {
    if (n >= 0 && n < nLimit) {
      std::uint8_t* p = data + 3 * (xMajor ? n * width + m : m * width + n);
      p[0] = r;
      p[1] = g;
      p[2] = b;
    }
    m += ms;
    error += 2 * minor;
    if (error >= 2 * major) {
      error -= 2 * major;
      n += ns;
    }
  }
}

}  // namespace

namespace internal {

DrawState& Drawing() { return State(); }

Image* DrawTarget() {
  const int n = State().image;
  return n < 0 ? nullptr : FindMutable(n);
}

AreaSpans::AreaSpans(int src, int dst) : first(static_cast<std::size_t>(dst)), offset(1, 0) {
  const int g = std::gcd(src, dst);
  const std::int64_t srcUnits = src / g;
  const std::int64_t dstUnits = dst / g;
  unit = static_cast<std::uint32_t>(srcUnits);
  for (int o = 0; o < dst; ++o) {
    const std::int64_t lo = static_cast<std::int64_t>(o) * srcUnits;
    const std::int64_t hi = lo + srcUnits;
    first[static_cast<std::size_t>(o)] = static_cast<int>(lo / dstUnits);
    for (std::int64_t s = lo / dstUnits; s < src && s * dstUnits < hi; ++s) {
      const std::int64_t a = std::max(lo, s * dstUnits);
      const std::int64_t b = std::min(hi, (s + 1) * dstUnits);
      weight.push_back(static_cast<std::uint32_t>(b - a));
    }
    offset.push_back(weight.size());
  }
}

namespace {

// One output row from its column sums: each output sample sums its source
// columns, each weighted by its horizontal overlap, and divides by the box's
// area, rounding to nearest (halves up). `Sum` holds 256 × area.
template <typename Sum>
void SumAcross(const AreaSpans& xs, const std::uint32_t* columns, Sum area, std::uint8_t* to) {
  const std::size_t w = xs.first.size();
  for (std::size_t ox = 0; ox < w; ++ox) {
    const std::uint32_t* from = columns + static_cast<std::size_t>(xs.first[ox]) * 3;
    Sum r = 0, g = 0, b = 0;
    for (std::size_t j = xs.offset[ox]; j < xs.offset[ox + 1]; ++j, from += 3) {
      r += Sum{xs.weight[j]} * from[0];
      g += Sum{xs.weight[j]} * from[1];
      b += Sum{xs.weight[j]} * from[2];
    }
    *to++ = static_cast<std::uint8_t>((r + area / 2) / area);
    *to++ = static_cast<std::uint8_t>((g + area / 2) / area);
    *to++ = static_cast<std::uint8_t>((b + area / 2) / area);
  }
}

}  // namespace

void AreaAverager::Start(int srcWidth, int srcHeight, int w, int h, Image& out) {
  xs_ = AreaSpans(srcWidth, w);
  ys_ = AreaSpans(srcHeight, h);
  out_ = &out;
  row_ = 0;
  output_ = 0;
  columns_.assign(static_cast<std::size_t>(srcWidth) * 3, 0);
  out.width = w;
  out.height = h;
  out.rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
}

void AreaAverager::AddRow(const std::uint8_t* rgb) {
  // The output rows this source row overlaps, in order: an output row's
  // source rows follow each other, and the next output row starts at or
  // after the last of them, so one row of column sums is built at a time.
  const int h = static_cast<int>(ys_.first.size());
  while (output_ < h && ys_.first[static_cast<std::size_t>(output_)] <= row_) {
    const std::size_t o = static_cast<std::size_t>(output_);
    const std::size_t k = ys_.offset[o] + static_cast<std::size_t>(row_ - ys_.first[o]);
    if (k == ys_.offset[o]) std::fill(columns_.begin(), columns_.end(), 0);
    for (std::size_t i = 0; i < columns_.size(); ++i) columns_[i] += ys_.weight[k] * rgb[i];
    if (k + 1 < ys_.offset[o + 1]) break;

    // The output row's last source row has come: sum across and divide.
    // The sums stay below 256 × area; where that fits 32 bits they are
    // summed and divided in 32 bits, several times faster than in 64.
    const std::uint64_t area = std::uint64_t{xs_.unit} * ys_.unit;
    std::uint8_t* to = out_->rgb.data() + o * xs_.first.size() * 3;
    if (area < (std::uint64_t{1} << 24)) {
      SumAcross(xs_, columns_.data(), static_cast<std::uint32_t>(area), to);
    } else {
      SumAcross(xs_, columns_.data(), area, to);
    }
    ++output_;
  }
  ++row_;
}

}  // namespace internal

// --- numbered images ---------------------------------------------------------

bool CreateImage(int n, int w, int h) {
  DeleteImage(n);
  if (!ValidSize(w, h)) return false;
  Image im;
  im.width = w;
  im.height = h;
  im.rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
  Store(n, std::move(im));
  return true;
}

bool LoadImage(int n, const std::string& path) {
  DeleteImage(n);
  Image im;
  if (!DecodeFile(path, 0, 0, im)) return false;
  Store(n, std::move(im));
  return true;
}

bool LoadImageResized(int n, const std::string& path, int w, int h) {
  DeleteImage(n);
  if (!ValidSize(w, h)) return false;
  Image im;
  if (!DecodeFile(path, w, h, im)) return false;
  Store(n, std::move(im));
  return true;
}

bool CreateImageFromBmp(int n, const std::uint8_t* bytes, std::size_t size) {
  // The image it replaces lends its pixel storage: DecodeBmp writes every
  // byte, so a picture of the same size as before (the map, for each entry)
  // is neither allocated nor cleared again. On a failure the old image is
  // gone all the same.
  Image im = TakeImage(n);
  if (bytes == nullptr || !DecodeBmp(bytes, size, im)) return false;
  Store(n, std::move(im));
  return true;
}

void ResizeImage(int n, int w, int h) {
  Image* im = FindMutable(n);
  if (im == nullptr || !ValidSize(w, h)) return;
  if (im->width == w && im->height == h) return;
  Image scaled = ResizeAreaAverage(*im, w, h);
  if (scaled.width != w || scaled.height != h) return;
  *im = std::move(scaled);
}

bool SaveImagePng(int n, const std::string& path) {
  const Image* im = FindImage(n);
  if (im == nullptr) return false;
  std::vector<std::uint8_t> png;
  if (!EncodePng(*im, png)) return false;
  return WriteFileSafely(path, png.data(), png.size());
}

bool ImageExists(int n) { return FindImage(n) != nullptr; }

int ImageWidth(int n) {
  const Image* im = FindImage(n);
  return im == nullptr ? 0 : im->width;
}

int ImageHeight(int n) {
  const Image* im = FindImage(n);
  return im == nullptr ? 0 : im->height;
}

const Image* FindImage(int n) { return FindMutable(n); }

Colour ImagePixel(int n, int x, int y) {
  const Image* im = FindImage(n);
  if (im == nullptr || x < 0 || y < 0 || x >= im->width || y >= im->height) return 0;
  const std::uint8_t* p = im->rgb.data() + (static_cast<std::size_t>(y) * im->width + x) * 3;
  return Rgb(p[0], p[1], p[2]);
}

void DeleteImage(int n) { Images().erase(n); }

void DeleteAllImages() {
  Images().clear();
  State() = internal::DrawState{};
}

Image ResizeAreaAverage(const Image& in, int w, int h) {
  Image out;
  if (!ValidSize(w, h) || in.width < 1 || in.height < 1 ||
      in.rgb.size() != static_cast<std::size_t>(in.width) * in.height * 3) {
    return out;
  }
  if (in.width == w && in.height == h) return in;
  internal::AreaAverager averager;
  averager.Start(in.width, in.height, w, h, out);
  const std::size_t stride = static_cast<std::size_t>(in.width) * 3;
  for (std::size_t y = 0; y < static_cast<std::size_t>(in.height); ++y) {
    averager.AddRow(in.rgb.data() + y * stride);
  }
  return out;
}

// --- drawing -----------------------------------------------------------------

void BeginDrawing(int n) {
  State() = internal::DrawState{};
  State().image = n;
}

// The chosen font outlives the drawing so that texts can still be measured;
// the next BeginDrawing forgets it.
void EndDrawing() {
  State().image = -1;
  State().transparentText = false;
}

void DrawBox(int x, int y, int w, int h, Colour c) {
  Image* im = internal::DrawTarget();
  if (im == nullptr) return;
  // Columns [x0, x1) and rows [y0, y1), computed on 64 bits so that no sum overflows.
  std::int64_t x0 = x, x1 = static_cast<std::int64_t>(x) + w;
  std::int64_t y0 = y, y1 = static_cast<std::int64_t>(y) + h;
  if (w < 0) std::swap(x0, x1);
  if (h < 0) std::swap(y0, y1);
  x0 = std::max<std::int64_t>(x0, 0);
  y0 = std::max<std::int64_t>(y0, 0);
  x1 = std::min<std::int64_t>(x1, im->width);
  y1 = std::min<std::int64_t>(y1, im->height);
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t stride = static_cast<std::size_t>(im->width) * 3;
  std::uint8_t* const data = im->rgb.data();
  const auto r = static_cast<std::uint8_t>(RedOf(c));
  const auto g = static_cast<std::uint8_t>(GreenOf(c));
  const auto b = static_cast<std::uint8_t>(BlueOf(c));
  // The box's first row is painted pixel by pixel, the others are copies of it.
  std::uint8_t* const top = data + static_cast<std::size_t>(y0) * stride + 3 * x0;
  const std::size_t length = static_cast<std::size_t>(3 * (x1 - x0));
  for (std::uint8_t* p = top; p < top + length; p += 3) {
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
  for (std::int64_t row = y0 + 1; row < y1; ++row) {
    std::memcpy(top + static_cast<std::size_t>(row - y0) * stride, top, length);
  }
}

void DrawLine(int x1, int y1, int x2, int y2, Colour c) { DrawLineSteps(x1, y1, x2, y2, true, c); }

void DrawRelativeLine(int x, int y, int dx, int dy) {
  DrawLineSteps(x, y, static_cast<std::int64_t>(x) + dx, static_cast<std::int64_t>(y) + dy, false,
                0);
}

void Plot(int x, int y, Colour c) {
  Image* im = internal::DrawTarget();
  if (im == nullptr || x < 0 || y < 0 || x >= im->width || y >= im->height) return;
  internal::PutPixel(*im, x, y, c);
}

void FloodFill(int x, int y, Colour outline, Colour fill) {
  Image* im = internal::DrawTarget();
  if (im == nullptr || x < 0 || y < 0 || x >= im->width || y >= im->height) return;
  const int w = im->width;
  const int h = im->height;
  std::uint8_t* const rgb = im->rgb.data();
  const auto o0 = static_cast<std::uint8_t>(RedOf(outline));
  const auto o1 = static_cast<std::uint8_t>(GreenOf(outline));
  const auto o2 = static_cast<std::uint8_t>(BlueOf(outline));
  const auto f0 = static_cast<std::uint8_t>(RedOf(fill));
  const auto f1 = static_cast<std::uint8_t>(GreenOf(fill));
  const auto f2 = static_cast<std::uint8_t>(BlueOf(fill));
  const auto at = [&](int px, int py) {
    return static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
           static_cast<std::size_t>(px);
  };
  const auto isOutline = [&](std::size_t i) {
    const std::uint8_t* p = rgb + 3 * i;
    return p[0] == o0 && p[1] == o1 && p[2] == o2;
  };
  if (isOutline(at(x, y))) return;
  // The region is every pixel 4-connected to (x, y) through pixels whose
  // colour is not `outline`. A pixel is marked (one bit per pixel) when it
  // is painted, so the fill never revisits what it painted, whatever the
  // fill colour is; an unmarked pixel still has its colour from before the
  // fill.
  std::vector<std::uint64_t> painted((at(0, h) + 63) / 64, 0);
  // Unmarked and not the outline colour: a pixel the fill still has to paint.
  const auto open = [&](int px, int py) {
    const std::size_t i = at(px, py);
    return ((painted[i / 64] >> (i % 64)) & 1) == 0 && !isOutline(i);
  };
  const auto paint = [&](int px, int py) {
    const std::size_t i = at(px, py);
    painted[i / 64] |= std::uint64_t{1} << (i % 64);
    std::uint8_t* p = rgb + 3 * i;
    p[0] = f0;
    p[1] = f1;
    p[2] = f2;
  };
  // A span fill: each segment is a stretch [left, right] of row y − dy that
  // was painted; row y is filled below or above it, every open stretch there
  // that touches [left, right] widened to its full length. A stretch that
  // reaches past [left, right] may also lead back into row y − dy beyond
  // the segment, so that part is pushed in the other direction.
  struct Segment {
    int y, left, right, dy;
  };
  std::vector<Segment> segments;
  const auto push = [&](int py, int left, int right, int dy) {
    if (py + dy >= 0 && py + dy < h) segments.push_back({py + dy, left, right, dy});
  };
  // The start pixel's own row is painted first, and both rows next to it
  // become segments.
  int left = x;
  while (left > 0 && open(left - 1, y)) --left;
  int right = x;
  while (right + 1 < w && open(right + 1, y)) ++right;
  for (int px = left; px <= right; ++px) paint(px, y);
  push(y, left, right, 1);
  push(y, left, right, -1);
  while (!segments.empty()) {
    const Segment seg = segments.back();
    segments.pop_back();
    const int row = seg.y;
    for (int px = seg.left; px <= seg.right; ++px) {
      if (!open(px, row)) continue;
      // A stretch open at seg.left may reach left of the segment as well.
      int start = px;
      if (px == seg.left) {
        while (start > 0 && open(start - 1, row)) --start;
        for (int q = start; q < px; ++q) paint(q, row);
        if (start < seg.left) push(row, start, seg.left - 1, -seg.dy);
      }
      // Painted out to its right end; the pixel after it is not open.
      while (px < w && open(px, row)) paint(px++, row);
      push(row, start, px - 1, seg.dy);
      if (px - 1 > seg.right) push(row, seg.right + 1, px - 1, -seg.dy);
    }
  }
}

void SetTransparentText() { State().transparentText = true; }

void ChooseFont(int k) { State().font = k; }

}  // namespace platform

namespace platform {

bool CreateImageFrom(int n, Image image) {
  DeleteImage(n);
  if (!ValidSize(image.width, image.height) ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    return false;
  }
  Store(n, std::move(image));
  return true;
}

Image TakeImage(int n) {
  auto taken = Images().extract(n);
  return taken.empty() ? Image{} : std::move(taken.mapped());
}

}  // namespace platform
