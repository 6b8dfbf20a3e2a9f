// Numbered images, their loading and scaling, and the drawing primitives.
#include "platform/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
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
  // The pixel of step i sits `at` bytes into the picture; a step along the
  // major axis moves it by mStep, one along the minor axis by nStep. While n
  // lies outside the picture, `at` is only a number and is not used.
  const std::int64_t stride = static_cast<std::int64_t>(im->width) * 3;
  const std::int64_t mStep = ms * (xMajor ? 3 : stride);
  const std::int64_t nStep = ns * (xMajor ? stride : 3);
  std::int64_t n = n0 + ns * offset;
  std::int64_t at = (m0 + ms * iFirst) * (xMajor ? 3 : stride) + n * (xMajor ? stride : 3);
  std::uint8_t* const data = im->rgb.data();
  const auto r = static_cast<std::uint8_t>(RedOf(c));
  const auto g = static_cast<std::uint8_t>(GreenOf(c));
  const auto b = static_cast<std::uint8_t>(BlueOf(c));
  // The step along the minor axis is taken through a mask (all ones or
  // none) rather than a branch: on a turned line it comes at no pattern a
  // branch predictor could follow. The error term is the one value each
  // step waits for, so it is advanced in as few operations as possible:
  // with t = error + 2 minor − 2 major, the step is taken when t ≥ 0, and
  // the new error is t, or t + 2 major without the step.
  const std::int64_t twoMajor = 2 * major;
  const std::int64_t advance = 2 * minor - twoMajor;
  for (std::int64_t i = iFirst; i <= iLast; ++i) {
    if (n >= 0 && n < nLimit) {
      std::uint8_t* p = data + at;
      p[0] = r;
      p[1] = g;
      p[2] = b;
    }
    at += mStep;
    const std::int64_t t = error + advance;
    const bool minorStepTaken = t >= 0;
    error = minorStepTaken ? t : t + twoMajor;
    const std::int64_t minorStep = -static_cast<std::int64_t>(minorStepTaken);
    n += ns & minorStep;
    at += nStep & minorStep;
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
  // The rounded quotient is (sum + area / 2) / area with a numerator n below
  // 256 × area = 256 d. It is taken as (n × m) >> s with 2^s ≥ 256 d² and
  // m = ceil(2^s / d) = (2^s + e) / d, 0 ≤ e < d: then
  // n × m / 2^s = n / d + n e / (d 2^s) with n e < 256 d² ≤ 2^s, an excess
  // below 1/d, which cannot carry n / d past the next whole number. The
  // product stays below 256 × 2^s + 256 d, within 64 bits while s ≤ 55,
  // which holds for d ≤ 2^23; a larger area (sides of thousands of pixels
  // without a common factor) is divided plainly.
  area_ = std::uint64_t{xs_.unit} * ys_.unit;
  multiplier_ = 0;
  shift_ = 0;
  if (area_ <= (std::uint64_t{1} << 23)) {
    while ((std::uint64_t{1} << shift_) < 256 * area_ * area_) ++shift_;
    multiplier_ = ((std::uint64_t{1} << shift_) + area_ - 1) / area_;
  }
}

// The loops work on local copies of the members: their stores (bytes and
// sums) could otherwise alias the members and force them to be reloaded at
// every sample.
void AreaAverager::AddRow(const std::uint8_t* rgb) {
  const std::size_t sourceSamples = columns_.size();
  std::uint32_t* columns = columns_.data();
  // The output rows this source row overlaps, in order: an output row's
  // source rows follow each other, and the next output row starts at or
  // after the last of them, so one row of column sums is built at a time.
  const int h = static_cast<int>(ys_.first.size());
  while (output_ < h && ys_.first[static_cast<std::size_t>(output_)] <= row_) {
    const std::size_t o = static_cast<std::size_t>(output_);
    const std::size_t k = ys_.offset[o] + static_cast<std::size_t>(row_ - ys_.first[o]);
    const std::uint32_t wy = ys_.weight[k];
    if (k == ys_.offset[o]) {
      for (std::size_t i = 0; i < sourceSamples; ++i) columns[i] = wy * rgb[i];
    } else {
      for (std::size_t i = 0; i < sourceSamples; ++i) columns[i] += wy * rgb[i];
    }
    if (k + 1 < ys_.offset[o + 1]) break;

    const std::size_t w = xs_.first.size();
    const int* firstX = xs_.first.data();
    const std::size_t* offsetX = xs_.offset.data();
    const std::uint32_t* weightX = xs_.weight.data();
    const std::uint64_t area = area_;
    const std::uint64_t half = area / 2;
    const std::uint64_t multiplier = multiplier_;
    const int shift = shift_;
    const auto divide = [=](std::uint64_t sum) {
      return static_cast<std::uint8_t>(multiplier != 0 ? ((sum + half) * multiplier) >> shift
                                                       : (sum + half) / area);
    };
    std::uint8_t* to = out_->rgb.data() + o * w * 3;
    for (std::size_t ox = 0; ox < w; ++ox, to += 3) {
      const std::uint32_t* from = columns + static_cast<std::size_t>(firstX[ox]) * 3;
      std::uint64_t r = 0, g = 0, b = 0;
      for (std::size_t j = offsetX[ox]; j < offsetX[ox + 1]; ++j, from += 3) {
        const std::uint64_t wx = weightX[j];
        r += wx * from[0];
        g += wx * from[1];
        b += wx * from[2];
      }
      to[0] = divide(r);
      to[1] = divide(g);
      to[2] = divide(b);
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
  // byte, and a picture of the same size as before (the map, for each
  // entry) is then neither allocated nor cleared again. On a failure the
  // old image is gone all the same.
  auto old = Images().extract(n);
  Image im = old.empty() ? Image{} : std::move(old.mapped());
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
  if (x0 >= x1) return;
  const std::size_t stride = static_cast<std::size_t>(im->width) * 3;
  std::uint8_t* const data = im->rgb.data();
  const auto r = static_cast<std::uint8_t>(RedOf(c));
  const auto g = static_cast<std::uint8_t>(GreenOf(c));
  const auto b = static_cast<std::uint8_t>(BlueOf(c));
  for (std::int64_t row = y0; row < y1; ++row) {
    std::uint8_t* const first = data + static_cast<std::size_t>(row) * stride;
    for (std::uint8_t* p = first + 3 * x0; p < first + 3 * x1; p += 3) {
      p[0] = r;
      p[1] = g;
      p[2] = b;
    }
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
  const std::size_t w = static_cast<std::size_t>(im->width);
  const std::size_t h = static_cast<std::size_t>(im->height);
  // The loops below see the picture, the marks and the colours only through
  // these locals: their byte stores could alias anything reached through
  // `im`, which would be read again at every pixel.
  std::uint8_t* const rgb = im->rgb.data();
  const std::uint8_t o0 = static_cast<std::uint8_t>(RedOf(outline));
  const std::uint8_t o1 = static_cast<std::uint8_t>(GreenOf(outline));
  const std::uint8_t o2 = static_cast<std::uint8_t>(BlueOf(outline));
  const std::uint8_t f0 = static_cast<std::uint8_t>(RedOf(fill));
  const std::uint8_t f1 = static_cast<std::uint8_t>(GreenOf(fill));
  const std::uint8_t f2 = static_cast<std::uint8_t>(BlueOf(fill));
  // Pixel (px, py) has the outline colour.
  const auto isOutline = [rgb, w, o0, o1, o2](std::size_t px, std::size_t py) {
    const std::uint8_t* p = rgb + 3 * (py * w + px);
    return p[0] == o0 && p[1] == o1 && p[2] == o2;
  };
  // Nothing is marked yet: a start on the outline fills nothing, and needs no marks.
  const std::size_t x0 = static_cast<std::size_t>(x);
  const std::size_t y0 = static_cast<std::size_t>(y);
  if (isOutline(x0, y0)) return;
  // The region is every pixel 4-connected to (x, y) through pixels whose
  // colour is not `outline`. A pixel is marked when it is painted, so the
  // fill never revisits what it painted, whatever the fill colour is; an
  // unmarked pixel still has its colour from before the fill.
  //
  // The marks are kept row by row, rowWords words each, column px at bit
  // px % 64 of word px / 64. A row's words are cleared when the fill first
  // comes to the row or next to it, before any of them is read, so a small
  // fill clears a few rows rather than the marks of the whole picture.
  const std::size_t rowWords = (w + 63) / 64;
  const auto marks = std::make_unique_for_overwrite<std::uint64_t[]>(rowWords * h);
  std::uint64_t* const marksData = marks.get();
  std::vector<std::uint8_t> cleared(h, 0);
  const auto clearRow = [&](std::size_t py) {
    if (py < h && cleared[py] == 0) {
      std::fill_n(marksData + py * rowWords, rowWords, 0);
      cleared[py] = 1;
    }
  };
  // Unmarked and not the outline colour: a pixel the fill still has to paint.
  const auto open = [marksData, rowWords, isOutline](std::size_t px, std::size_t py) {
    const std::uint64_t word = marksData[py * rowWords + px / 64];
    return ((word >> (px % 64)) & 1u) == 0 && !isOutline(px, py);
  };
  // Seeds of runs still to fill; each run is widened to the whole stretch of
  // open pixels in its row, painted, and the open runs just above and below
  // it become seeds. A seed remembers the run that pushed it: in that run's
  // row, the columns of that run are painted already and are not looked at
  // again. It also remembers the last column of its stretch as it was
  // found, so that the run is widened to the right only from there: those
  // pixels are not outline pixels, and any of them painted since by another
  // run are in the region all the same, so painting them again (and looking
  // above and below them again) paints nothing that is not in the region.
  struct Seed {
    std::size_t x, y;
    std::size_t lastOpen;  // column of the stretch's last open pixel when pushed
    std::size_t fromY, fromLeft, fromRight;  // fromY = SIZE_MAX: none
  };
  std::vector<Seed> seeds{{x0, y0, x0, SIZE_MAX, 0, 0}};
  // Pushes a seed at the start of every open stretch of row ny within
  // columns [a, b].
  const auto pushStretches = [&](std::size_t ny, std::size_t a, std::size_t b,
                                 std::size_t fromY, std::size_t fromLeft, std::size_t fromRight) {
    std::size_t px = a;
    while (px <= b) {
      while (px <= b && !open(px, ny)) ++px;
      if (px > b) break;
      const std::size_t start = px;
      while (px <= b && open(px, ny)) ++px;
      seeds.push_back({start, ny, px - 1, fromY, fromLeft, fromRight});
    }
  };
  clearRow(y0);
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    const std::size_t sy = seed.y;
    if (!open(seed.x, sy)) continue;  // painted since it was pushed
    std::size_t left = seed.x;
    while (left > 0 && open(left - 1, sy)) --left;
    std::size_t right = seed.lastOpen;
    while (right + 1 < w && open(right + 1, sy)) ++right;
    // The run's marks a word at a time (bits a % 64 to b % 64 of each
    // word), then its pixels.
    std::uint64_t* const rowMarks = marksData + sy * rowWords;
    for (std::size_t a = left; a <= right;) {
      const std::size_t b = std::min(right, a / 64 * 64 + 63);
      rowMarks[a / 64] |= (~std::uint64_t{0} >> (63 - (b - a))) << (a % 64);
      a = b + 1;
    }
    for (std::uint8_t* p = rgb + 3 * (sy * w + left); p <= rgb + 3 * (sy * w + right); p += 3) {
      p[0] = f0;
      p[1] = f1;
      p[2] = f2;
    }
    // The rows above and below, within the run's columns; sy - 1 wraps
    // round above row 0 and is skipped like a row past the last.
    for (const std::size_t ny : {sy - 1, sy + 1}) {
      if (ny >= h) continue;
      clearRow(ny);
      if (ny != seed.fromY) {
        pushStretches(ny, left, right, sy, left, right);
        continue;
      }
      if (left < seed.fromLeft) {
        pushStretches(ny, left, std::min(right, seed.fromLeft - 1), sy, left, right);
      }
      if (right > seed.fromRight) {
        pushStretches(ny, std::max(left, seed.fromRight + 1), right, sy, left, right);
      }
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

}  // namespace platform
