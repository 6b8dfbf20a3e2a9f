// Numbered images, their loading and scaling, and the drawing primitives.
#include "platform/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>
#include <map>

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

// Pixel buffers of deleted and replaced images, kept for the next images.
// A run makes the same few picture sizes for every entry, and a fresh large
// block costs a new mapping and a page fault for every 4 KiB that is touched,
// more than drawing into it. Only buffers up to kMaxSpareBytes are kept (a
// 1920 x 1080 screenshot fits), at most kMaxSpares of them.
constexpr std::size_t kMaxSpares = 4;
constexpr std::size_t kMaxSpareBytes = std::size_t{8} << 20;

std::vector<std::vector<std::uint8_t>>& Spares() {
  static std::vector<std::vector<std::uint8_t>> spares;
  return spares;
}

}  // namespace

namespace internal {

void RecyclePixels(std::vector<std::uint8_t>&& rgb) {
  const std::size_t capacity = rgb.capacity();
  if (capacity == 0 || capacity > kMaxSpareBytes) return;
  auto& spares = Spares();
  if (spares.size() == kMaxSpares) {
    // Drop the smallest when the new buffer is larger.
    const auto smallest = std::min_element(spares.begin(), spares.end(), [](auto& a, auto& b) {
      return a.capacity() < b.capacity();
    });
    if (smallest->capacity() >= capacity) return;
    spares.erase(smallest);
  }
  rgb.clear();
  spares.push_back(std::move(rgb));
}

std::vector<std::uint8_t> TakePixels(std::size_t bytes) {
  auto& spares = Spares();
  const auto better = [bytes](const auto& a, const auto& b) {
    const bool aFits = a.capacity() >= bytes;
    if (aFits != (b.capacity() >= bytes)) return aFits;
    return aFits ? a.capacity() < b.capacity() : a.capacity() > b.capacity();
  };
  const auto best = std::min_element(spares.begin(), spares.end(), better);
  if (best == spares.end()) return {};
  std::vector<std::uint8_t> rgb = std::move(*best);
  spares.erase(best);
  return rgb;
}

}  // namespace internal

namespace {

using internal::RecyclePixels;
using internal::TakePixels;

void DeleteStored(int n) {
  auto& images = Images();
  const auto it = images.find(n);
  if (it == images.end()) return;
  RecyclePixels(std::move(it->second.rgb));
  images.erase(it);
}

// Stores `im` as image n (replacing any image n).
void Store(int n, Image&& im) {
  DeleteStored(n);
  Images().emplace(n, std::move(im));
}

// Decodes a BMP or JPEG file's bytes; with w and h positive the picture is
// scaled to w × h (a JPEG is reduced in the DCT first, and scaled while it
// decodes).
bool DecodeFile(const std::string& path, int w, int h, Image& out) {
  std::string file;
  if (!ReadWholeFile(path, file)) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  const bool scale = w > 0 && h > 0;
  if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') {
    if (!DecodeBmp(bytes, file.size(), out)) return false;
    if (scale && (out.width != w || out.height != h)) {
      Image scaled = ResizeAreaAverage(out, w, h);
      RecyclePixels(std::move(out.rgb));
      out = std::move(scaled);
    }
    return !scale || (out.width == w && out.height == h);
  }
  if (scale) return DecodeJpegScaled(bytes, file.size(), w, h, out);
  return DecodeJpeg(bytes, file.size(), out);
}

// One axis of an area-averaging scale from `src` to `dst` samples, with
// g = gcd(src, dst). In units of g/dst source samples, source sample s spans
// [s*dst/g, (s+1)*dst/g) and output sample o spans [o*src/g, (o+1)*src/g);
// the overlaps are exact integers (each at most dst/g) and those of one
// output sample add up to `unit` = src/g. (Counting in these units instead
// of 1/dst keeps the sums small: 720 to 480 columns weigh 2 and 1 of 3.)
// Output sample o touches source samples first[o] ... first[o] + count(o) - 1
// with the overlaps weight[offset[o]] ... weight[offset[o + 1] - 1].
struct AreaSpans {
  std::vector<int> first;
  std::vector<std::size_t> offset;  // dst + 1 entries
  std::vector<std::uint32_t> weight;
  // The most source samples one output sample touches, and when that is at
  // most 4 the overlaps again with every span padded to `widest` by zeros.
  int widest = 0;
  std::vector<std::uint32_t> padded;
  std::uint32_t unit = 1;

  AreaSpans(int src, int dst) : first(static_cast<std::size_t>(dst)), offset(1, 0) {
    const int g = std::gcd(src, dst);
    const std::int64_t srcUnits = src / g;
    const std::int64_t dstUnits = dst / g;
    unit = static_cast<std::uint32_t>(srcUnits);
    offset.reserve(static_cast<std::size_t>(dst) + 1);
    weight.reserve(static_cast<std::size_t>(src) + static_cast<std::size_t>(dst));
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
      widest = std::max(widest, static_cast<int>(offset[o + 1] - offset[o]));
    }
    if (widest <= 4) {
      padded.assign(static_cast<std::size_t>(dst) * widest, 0);
      for (std::size_t o = 0; o < static_cast<std::size_t>(dst); ++o) {
        std::copy(weight.begin() + static_cast<std::ptrdiff_t>(offset[o]),
                  weight.begin() + static_cast<std::ptrdiff_t>(offset[o + 1]),
                  padded.begin() + static_cast<std::ptrdiff_t>(o * widest));
      }
    }
  }
};

// The sums of one output row from the vertically weighted source row
// `column`: output sample x sums K source pixels from xs.first[x] with the
// padded overlaps of xs (K == 0: each span's own length, for spans wider
// than 4), starting from `half`.
template <typename Acc, int K>
void SumRow(const Acc* column, const AreaSpans& xs, int w, Acc half, Acc* sums) {
  for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x, sums += 3) {
    const Acc* c = column + static_cast<std::size_t>(xs.first[x]) * 3;
    Acc r = half, g = half, b = half;
    if constexpr (K > 0) {
      const std::uint32_t* wx = xs.padded.data() + x * K;
      for (int k = 0; k < K; ++k, c += 3) {
        r += c[0] * wx[k];
        g += c[1] * wx[k];
        b += c[2] * wx[k];
      }
    } else {
      for (std::size_t k = xs.offset[x]; k < xs.offset[x + 1]; ++k, c += 3) {
        const Acc wx = xs.weight[k];
        r += c[0] * wx;
        g += c[1] * wx;
        b += c[2] * wx;
      }
    }
    sums[0] = r;
    sums[1] = g;
    sums[2] = b;
  }
}

// dst[i] = sums[i] / area for `count` samples. On 32 bits (2 <= area and
// 256 × area < 2^32) the quotient goes through r = floor(2^32 / area), which
// fits in 32 bits: for n < 2^32, (n × r) >> 32 is n / area or one less, and
// one comparison puts it right. That loop is all 32-bit arithmetic and a
// widening multiply without a branch, so it runs on vector registers.
template <typename Acc>
void DivideRow(const Acc* sums, std::size_t count, std::uint64_t area, std::uint8_t* dst) {
  if constexpr (sizeof(Acc) == 2) {
    // The same with r = floor(2^16 / area), for area <= 255.
    const auto reciprocal = static_cast<std::uint32_t>((std::uint32_t{1} << 16) / area);
    const auto divisor = static_cast<std::uint32_t>(area);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t n = sums[i];
      std::uint32_t q = (n * reciprocal) >> 16;
      q += (q + 1) * divisor <= n ? 1u : 0u;
      dst[i] = static_cast<std::uint8_t>(q);
    }
  } else if constexpr (sizeof(Acc) == 4) {
    const auto reciprocal = static_cast<std::uint32_t>((std::uint64_t{1} << 32) / area);
    const auto divisor = static_cast<std::uint32_t>(area);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t n = sums[i];
      std::uint32_t q = static_cast<std::uint32_t>((std::uint64_t{n} * reciprocal) >> 32);
      q += (q + 1) * divisor <= n ? 1u : 0u;
      dst[i] = static_cast<std::uint8_t>(q);
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) dst[i] = static_cast<std::uint8_t>(sums[i] / area);
  }
}

// The area-averaging scale on accumulators of type Acc, which must hold
// 255 × area plus half of it, where area = xs.unit × ys.unit. An output
// sample is the sum of its source box's samples, each weighted by its overlap
// wx × wy, divided by the box's area with rounding to nearest.
//
// `rowsReady(n)` is asked before rows below n of `src` are read; when it
// answers false the scale stops there and returns false.
template <typename Acc, typename RowsReady>
bool ResizeRows(const std::uint8_t* src, int srcWidth, Image& out, const AreaSpans& xs,
                const AreaSpans& ys, const RowsReady& rowsReady) {
  const std::size_t inStride = static_cast<std::size_t>(srcWidth) * 3;
  const std::size_t outStride = static_cast<std::size_t>(out.width) * 3;
  const int w = out.width;
  const std::uint64_t area = std::uint64_t{xs.unit} * ys.unit;
  const Acc half = static_cast<Acc>(area / 2);
  // Whole source rows summed with their vertical overlaps (at most
  // 255 × ys.unit per sample). The buffer has `K` zero pixels after the
  // row, so a span padded to K source pixels with zero weights never reads
  // outside it.
  const int K = xs.widest;
  std::vector<Acc> column(inStride + static_cast<std::size_t>(K) * 3, 0);
  std::vector<Acc> sums(outStride);
  for (int oy = 0; oy < out.height; ++oy) {
    const std::size_t y = static_cast<std::size_t>(oy);
    const int lastRow = ys.first[y] + static_cast<int>(ys.offset[y + 1] - ys.offset[y]);
    if (!rowsReady(lastRow)) return false;
    const std::uint8_t* row = src + static_cast<std::size_t>(ys.first[y]) * inStride;
    for (std::size_t k = ys.offset[y]; k < ys.offset[y + 1]; ++k, row += inStride) {
      const Acc wy = ys.weight[k];
      if (k == ys.offset[y]) {
        for (std::size_t i = 0; i < inStride; ++i) column[i] = static_cast<Acc>(row[i] * wy);
      } else {
        for (std::size_t i = 0; i < inStride; ++i) column[i] += static_cast<Acc>(row[i] * wy);
      }
    }
    switch (K) {
      case 1: SumRow<Acc, 1>(column.data(), xs, w, half, sums.data()); break;
      case 2: SumRow<Acc, 2>(column.data(), xs, w, half, sums.data()); break;
      case 3: SumRow<Acc, 3>(column.data(), xs, w, half, sums.data()); break;
      case 4: SumRow<Acc, 4>(column.data(), xs, w, half, sums.data()); break;
      default: SumRow<Acc, 0>(column.data(), xs, w, half, sums.data()); break;
    }
    DivideRow(sums.data(), outStride, area, out.rgb.data() + y * outStride);
  }
  return true;
}

// The scale of a srcWidth × srcHeight picture whose rows become final over
// time; see ResizeRows. `out` is w × h on success.
template <typename RowsReady>
bool ResizeAreaAverageRows(const std::uint8_t* src, int srcWidth, int srcHeight, int w, int h,
                           Image& out, const RowsReady& rowsReady) {
  const AreaSpans xs(srcWidth, w);
  const AreaSpans ys(srcHeight, h);
  out.width = w;
  out.height = h;
  out.rgb.resize(static_cast<std::size_t>(w) * h * 3);
  // The narrowest sums that hold 256 × area: 16 bits for the common ratios
  // (a 720 × 405 screenshot to 480 × 360 has area 3 × 9), 32 bits for most
  // others, 64 bits beyond.
  const std::uint64_t area = std::uint64_t{xs.unit} * ys.unit;
  if (area <= 255) return ResizeRows<std::uint16_t>(src, srcWidth, out, xs, ys, rowsReady);
  if (area * 256 <= UINT32_MAX) {
    return ResizeRows<std::uint32_t>(src, srcWidth, out, xs, ys, rowsReady);
  }
  return ResizeRows<std::uint64_t>(src, srcWidth, out, xs, ys, rowsReady);
}

// Pixel (x, y) of the Bresenham line from (x1, y1) through `steps` steps of
// its major axis; step i lies at i along the major axis and at
// round(i × minor / major) (halves away from the start) along the minor one.
struct LineWalk {
  std::int64_t x1, y1;
  std::int64_t adx, ady;  // absolute deltas
  int sx, sy;             // directions (-1, 0, 1)
};

void WalkLine(Image& im, const LineWalk& L, std::int64_t lastStep, Colour c) {
  const bool xMajor = L.adx >= L.ady;
  const std::int64_t major = xMajor ? L.adx : L.ady;
  const std::int64_t minor = xMajor ? L.ady : L.adx;
  const std::int64_t m0 = xMajor ? L.x1 : L.y1;
  const std::int64_t n0 = xMajor ? L.y1 : L.x1;
  const int ms = xMajor ? L.sx : L.sy;
  const int ns = xMajor ? L.sy : L.sx;
  const std::int64_t mLimit = xMajor ? im.width : im.height;
  const std::int64_t nLimit = xMajor ? im.height : im.width;
  // Only the steps whose major coordinate lies inside the image: m0 + ms*i in [0, mLimit).
  std::int64_t iFirst = 0;
  std::int64_t iLast = lastStep;
  if (ms > 0) {
    iFirst = std::max<std::int64_t>(iFirst, -m0);
    iLast = std::min<std::int64_t>(iLast, mLimit - 1 - m0);
  } else if (ms < 0) {
    iFirst = std::max<std::int64_t>(iFirst, m0 - (mLimit - 1));
    iLast = std::min<std::int64_t>(iLast, m0);
  } else if (m0 < 0 || m0 >= mLimit) {
    return;
  }
  for (std::int64_t i = iFirst; i <= iLast; ++i) {
    const std::int64_t m = m0 + ms * i;
    std::int64_t offset = 0;
    if (major > 0) {
      const __int128 num = static_cast<__int128>(2) * i * minor + major;
      offset = static_cast<std::int64_t>(num / (static_cast<__int128>(2) * major));
    }
    const std::int64_t n = n0 + ns * offset;
    if (n < 0 || n >= nLimit) continue;
    if (xMajor) {
      internal::PutPixel(im, static_cast<int>(m), static_cast<int>(n), c);
    } else {
      internal::PutPixel(im, static_cast<int>(n), static_cast<int>(m), c);
    }
  }
}

void DrawLineSteps(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                   bool withEnd, Colour c) {
  Image* im = internal::DrawTarget();
  if (im == nullptr) return;
  LineWalk L{x1, y1, x2 > x1 ? x2 - x1 : x1 - x2, y2 > y1 ? y2 - y1 : y1 - y2,
             x2 > x1 ? 1 : (x2 < x1 ? -1 : 0), y2 > y1 ? 1 : (y2 < y1 ? -1 : 0)};
  const std::int64_t steps = std::max(L.adx, L.ady);
  const std::int64_t lastStep = withEnd ? steps : steps - 1;
  if (lastStep < 0) return;
  WalkLine(*im, L, lastStep, c);
}

}  // namespace

namespace internal {
DrawState& Drawing() { return State(); }
Image* DrawTarget() {
  const int n = State().image;
  return n < 0 ? nullptr : FindMutable(n);
}
}  // namespace internal

// --- numbered images ---------------------------------------------------------

bool CreateImage(int n, int w, int h) {
  DeleteImage(n);
  if (!ValidSize(w, h)) return false;
  const std::size_t bytes = static_cast<std::size_t>(w) * h * 3;
  Image im;
  im.width = w;
  im.height = h;
  im.rgb = TakePixels(bytes);
  im.rgb.assign(bytes, 0);
  Store(n, std::move(im));
  return true;
}

bool LoadImage(int n, const std::string& path) {
  DeleteImage(n);
  Image im;
  im.rgb = TakePixels(kMaxSpareBytes);
  if (!DecodeFile(path, 0, 0, im)) {
    RecyclePixels(std::move(im.rgb));
    return false;
  }
  Store(n, std::move(im));
  return true;
}

bool LoadImageResized(int n, const std::string& path, int w, int h) {
  DeleteImage(n);
  if (!ValidSize(w, h)) return false;
  Image im;
  im.rgb = TakePixels(static_cast<std::size_t>(w) * h * 3);
  if (!DecodeFile(path, w, h, im)) {
    RecyclePixels(std::move(im.rgb));
    return false;
  }
  Store(n, std::move(im));
  return true;
}

bool CreateImageFromBmp(int n, const std::uint8_t* bytes, std::size_t size) {
  // The pixels of an image n that is replaced make room for the new one (the
  // track map is made from its bitmap more than once per entry); else a
  // spare buffer does. The size is not known before the header is read, so
  // the largest spare is taken.
  Image im;
  if (Image* old = FindMutable(n)) {
    im.rgb = std::move(old->rgb);
  } else {
    im.rgb = TakePixels(kMaxSpareBytes);
  }
  DeleteImage(n);
  if (bytes == nullptr || !DecodeBmp(bytes, size, im)) {
    RecyclePixels(std::move(im.rgb));
    return false;
  }
  Store(n, std::move(im));
  return true;
}

void ResizeImage(int n, int w, int h) {
  Image* im = FindMutable(n);
  if (im == nullptr || !ValidSize(w, h)) return;
  if (im->width == w && im->height == h) return;
  Image scaled = ResizeAreaAverage(*im, w, h);
  if (scaled.width != w || scaled.height != h) return;
  RecyclePixels(std::move(im->rgb));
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

void DeleteImage(int n) { DeleteStored(n); }

void DeleteAllImages() {
  auto& images = Images();
  for (auto& [n, im] : images) RecyclePixels(std::move(im.rgb));
  images.clear();
  State() = internal::DrawState{};
}

Image ResizeAreaAverage(const Image& in, int w, int h) {
  Image out;
  if (!ValidSize(w, h) || in.width < 1 || in.height < 1 ||
      in.rgb.size() != static_cast<std::size_t>(in.width) * in.height * 3) {
    return out;
  }
  if (in.width == w && in.height == h) return in;
  out.rgb = TakePixels(static_cast<std::size_t>(w) * h * 3);
  ResizeAreaAverageRows(in.rgb.data(), in.width, in.height, w, h, out,
                        [](int) { return true; });
  return out;
}

namespace internal {

bool ResizeAreaAverageAsRowsCome(const std::uint8_t* src, int srcWidth, int srcHeight, int w,
                                 int h, Image& out, const std::function<bool(int)>& rowsReady) {
  // `out` keeps its buffer's room (this runs on the decoder's second thread,
  // which leaves the image buffers alone).
  out.width = 0;
  out.height = 0;
  out.rgb.clear();
  if (!ValidSize(w, h) || srcWidth < 1 || srcHeight < 1) return false;
  if (!ResizeAreaAverageRows(src, srcWidth, srcHeight, w, h, out, rowsReady)) {
    out.width = 0;
    out.height = 0;
    out.rgb.clear();
    return false;
  }
  return true;
}

}  // namespace internal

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
  // The first row's first pixel, the rest of the row copies of it, the other
  // rows copies of the first.
  const std::size_t stride = static_cast<std::size_t>(im->width) * 3;
  const std::size_t span = static_cast<std::size_t>(x1 - x0) * 3;
  std::uint8_t* first = im->rgb.data() + static_cast<std::size_t>(y0) * stride +
                        static_cast<std::size_t>(x0) * 3;
  internal::PutPixel(*im, static_cast<int>(x0), static_cast<int>(y0), c);
  internal::RepeatPrefix(first, 3, span);
  for (std::int64_t row = y0 + 1; row < y1; ++row) {
    std::memcpy(first + static_cast<std::size_t>(row - y0) * stride, first, span);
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
  const std::uint8_t o0 = static_cast<std::uint8_t>(RedOf(outline));
  const std::uint8_t o1 = static_cast<std::uint8_t>(GreenOf(outline));
  const std::uint8_t o2 = static_cast<std::uint8_t>(BlueOf(outline));
  // The region is every pixel 4-connected to (x, y) through pixels whose
  // colour is not `outline`. A pixel is marked when it is painted, so the
  // fill never revisits what it painted, whatever the fill colour is; an
  // unmarked pixel still has its colour from before the fill.
  std::vector<std::uint64_t> marked((static_cast<std::size_t>(w) * h + 63) / 64, 0);
  auto index = [w](int px, int py) { return static_cast<std::size_t>(py) * w + px; };
  auto isMarked = [&](std::size_t i) { return (marked[i / 64] >> (i % 64)) & 1u; };
  // Unmarked and not the outline colour: a pixel the fill still has to paint.
  auto open = [&](int px, int py) {
    const std::size_t i = index(px, py);
    if (isMarked(i)) return false;
    const std::uint8_t* p = im->rgb.data() + i * 3;
    return p[0] != o0 || p[1] != o1 || p[2] != o2;
  };
  if (!open(x, y)) return;
  // Seeds of runs still to fill; each run is widened to the whole stretch of
  // open pixels in its row, painted, and the open runs just above and below
  // it become seeds.
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    const auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!open(sx, sy)) continue;  // painted since it was pushed
    int left = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    int right = sx;
    while (right + 1 < w && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      const std::size_t i = index(px, sy);
      marked[i / 64] |= std::uint64_t{1} << (i % 64);
      internal::PutPixel(*im, px, sy, fill);
    }
    // A seed at the run's left end and wherever an open stretch starts.
    for (const int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool previousOpen = false;
      for (int px = left; px <= right; ++px) {
        const bool isOpen = open(px, ny);
        if (isOpen && (px == left || !previousOpen)) seeds.emplace_back(px, ny);
        previousOpen = isOpen;
      }
    }
  }
}

void SetTransparentText() { State().transparentText = true; }

void ChooseFont(int k) { State().font = k; }

}  // namespace platform
