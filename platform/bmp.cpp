// Our own BMP reader: uncompressed Windows bitmaps with 1, 4, 8, 24 or 32 bits
// per pixel, bottom-up or top-down. Only the pixel array offset, the sizes,
// the bit depth, the compression, the colour masks and the palette are used;
// the file size and image size fields are ignored (the track map's template
// carries placeholders there). Every read stays inside the given bytes.
#include <algorithm>
#include <cstdint>

#include "platform/byte_view.h"
#include "platform/bmp_rows.h"
#include "platform/raster.h"

namespace platform {

namespace {

// File header (14 bytes).
constexpr std::int64_t kSignature = 0;      // "BM"
constexpr std::int64_t kPixelOffset = 10;   // u32: offset of the pixel array
constexpr std::int64_t kInfoHeader = 14;    // the information header starts here
// Information header, offsets from the file's start.
constexpr std::int64_t kInfoSize = 14;      // u32: 12 (core), 40, 52, 56, 64, 108 or 124
// BITMAPCOREHEADER (12 bytes).
constexpr std::int64_t kCoreWidth = 18;     // u16
constexpr std::int64_t kCoreHeight = 20;    // u16, rows bottom-up
constexpr std::int64_t kCoreBitCount = 24;  // u16
// BITMAPINFOHEADER (40 bytes) and its successors.
constexpr std::int64_t kWidth = 18;         // s32
constexpr std::int64_t kHeight = 22;        // s32; negative: rows top-down
constexpr std::int64_t kBitCount = 28;      // u16
constexpr std::int64_t kCompression = 30;   // u32
constexpr std::int64_t kColoursUsed = 46;   // u32: palette entries, 0 for 2^bpp
constexpr std::int64_t kRedMask = 54;       // u32 ×3: R, G, B masks for BI_BITFIELDS,
                                            // inside a V2+ header or right after a 40-byte one
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

constexpr std::int64_t kCoreHeaderSize = 12;
constexpr std::int64_t kInfoHeaderSize = 40;
constexpr std::int64_t kLargestInfoHeader = 124;  // BITMAPV5HEADER

using internal::BitFields;
using internal::MakeChannel;

// What the reader takes from the headers and the palette: every field the
// pixel array needs, its extent already checked against the bytes.
struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  int bpp = 0;
  bool topDown = false;
  BitFields fields;
  internal::Palette palette = {};  // entries beyond the file's palette stay black
  std::int64_t pixelOffset = 0;
  std::int64_t stride = 0;
};

bool ReadLayout(const std::uint8_t* bytes, std::size_t size, Layout& L) {
  if (bytes == nullptr) return false;
  const ByteView v{bytes, static_cast<std::int64_t>(size)};
  if (!v.InRange(0, kInfoHeader + 4) || v.U8(kSignature) != 'B' || v.U8(kSignature + 1) != 'M') {
    return false;
  }
  const std::int64_t infoSize = v.U32(kInfoSize);
  std::int64_t width = 0;
  std::int64_t height = 0;
  int bpp = 0;
  std::uint32_t compression = kBiRgb;
  std::int64_t paletteEntries = 0;
  std::int64_t paletteEntrySize = 4;
  bool topDown = false;
  if (infoSize == kCoreHeaderSize) {
    if (!v.InRange(kInfoHeader, kCoreHeaderSize)) return false;
    width = v.U16(kCoreWidth);
    height = v.U16(kCoreHeight);
    bpp = v.U16(kCoreBitCount);
    paletteEntrySize = 3;
    if (bpp <= 8) paletteEntries = std::int64_t{1} << bpp;
  } else if (infoSize >= kInfoHeaderSize && infoSize <= kLargestInfoHeader) {
    if (!v.InRange(kInfoHeader, infoSize)) return false;
    width = v.S32(kWidth);
    const std::int32_t h = v.S32(kHeight);
    if (h == INT32_MIN) return false;  // cannot be negated
    topDown = h < 0;
    height = topDown ? -static_cast<std::int64_t>(h) : h;
    bpp = v.U16(kBitCount);
    compression = v.U32(kCompression);
    if (bpp <= 8) {
      const std::int64_t full = std::int64_t{1} << bpp;
      const std::int64_t used = v.U32(kColoursUsed);
      paletteEntries = (used == 0 || used > full) ? full : used;
    }
  } else {
    return false;
  }
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;

  BitFields fields{MakeChannel(0x00FF0000u), MakeChannel(0x0000FF00u), MakeChannel(0x000000FFu)};
  if (compression == kBiBitfields) {
    if (bpp != 32 || !v.InRange(kRedMask, 12)) return false;
    fields = {MakeChannel(v.U32(kRedMask)), MakeChannel(v.U32(kRedMask + 4)),
              MakeChannel(v.U32(kRedMask + 8))};
  } else if (compression != kBiRgb) {
    return false;  // RLE, embedded JPEG/PNG and the rest are not read
  }

  // The palette follows the information header: blue, green, red (and a pad
  // byte except in the core layout). It cannot reach into the pixel array:
  // the core layout has no count of its own, and a count may overstate.
  const std::int64_t pixelOffset = v.U32(kPixelOffset);
  const std::int64_t paletteStart = kInfoHeader + infoSize;
  if (pixelOffset >= paletteStart) {
    paletteEntries = std::min(paletteEntries, (pixelOffset - paletteStart) / paletteEntrySize);
  }
  if (paletteEntries > 0 && !v.InRange(paletteStart, paletteEntries * paletteEntrySize)) {
    return false;
  }
  for (std::int64_t i = 0; i < paletteEntries; ++i) {
    const std::int64_t at = paletteStart + i * paletteEntrySize;
    L.palette[i][0] = v.U8(at + 2);
    L.palette[i][1] = v.U8(at + 1);
    L.palette[i][2] = v.U8(at);
  }

  // Rows are padded to 4 bytes; the last row's padding may be missing.
  const std::int64_t rowBytes = (width * bpp + 7) / 8;
  const std::int64_t stride = (width * bpp + 31) / 32 * 4;
  const std::int64_t needed = stride * (height - 1) + rowBytes;
  if (!v.InRange(pixelOffset, needed)) return false;

  L.width = width;
  L.height = height;
  L.bpp = bpp;
  L.topDown = topDown;
  L.fields = fields;
  L.pixelOffset = pixelOffset;
  L.stride = stride;
  return true;
}

}  // namespace

bool BmpMakesPicture(const std::uint8_t* bytes, std::size_t size) {
  Layout L;
  return ReadLayout(bytes, size, L);
}

bool DecodeBmp(const std::uint8_t* bytes, std::size_t size, Image& out) {
  Layout L;
  if (!ReadLayout(bytes, size, L)) return false;
  out.width = static_cast<int>(L.width);
  out.height = static_cast<int>(L.height);
  out.rgb.resize(static_cast<std::size_t>(L.width * L.height * 3));
  const int w = static_cast<int>(L.width);
  for (std::int64_t row = 0; row < L.height; ++row) {
    const std::int64_t y = L.topDown ? row : L.height - 1 - row;
    const std::uint8_t* src = bytes + L.pixelOffset + row * L.stride;
    std::uint8_t* dst = out.rgb.data() + y * L.width * 3;
    if (L.bpp <= 8) {
      internal::PaletteRow(src, L.bpp, w, L.palette, dst);
    } else if (L.bpp == 24) {
      internal::BgrRow(src, w, dst);
    } else {
      internal::BitFieldRow(src, w, L.fields, dst);
    }
  }
  return true;
}

}  // namespace platform
