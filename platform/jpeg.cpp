// JPEG decoding through libjpeg. libjpeg reports errors by calling
// error_exit, which by default prints and exits; here it jumps back to the
// decoding frame instead and prints nothing. A truncated file (libjpeg would
// pad it with a fake end marker and go on) counts as a failure.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE
#include <new>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>  // after jpeglib.h, which it needs

#include "platform/raster.h"
#include "platform/raster_internal.h"

namespace platform {

namespace {

// A progressive file may hold any number of scans, each re-reading the whole
// picture; past this many the file is refused (libjpeg-turbo's own fuzzers
// stop at the same count).
constexpr int kMaxScans = 100;
// Largest amount of memory libjpeg may take for one picture (the coefficient
// buffers of a progressive file of the largest accepted size fit).
constexpr long kMaxDecoderMemory = 1024L * 1024 * 1024;
// Rows asked of libjpeg per call. A call hands out what its row group holds
// (up to 16 rows for 2 × 2 chroma at full size), so asking for one row at a
// time would cost a call per row for nothing.
constexpr int kBandRows = 16;
// What the picture may take before its rows have been decoded: a screenshot
// of 1920 × 1080 fits, a header that lies about a larger picture does not get
// more memory until its rows come.
constexpr std::size_t kInitialPictureBytes = 8u * 1024 * 1024;

struct Decoder {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
};

Decoder& DecoderOf(j_common_ptr cinfo) {
  // cinfo is the first member of Decoder.
  return *reinterpret_cast<Decoder*>(cinfo);
}

[[noreturn]] void OnError(j_common_ptr cinfo) { std::longjmp(DecoderOf(cinfo).jump, 1); }

void OnOutput(j_common_ptr) {}

// Warnings come at level -1. Two of them mean the picture's data ended early:
// the file itself ended (libjpeg pads it with a fake end marker), or the
// compressed data stopped at a marker before the last block (libjpeg fills
// the rest grey, which also lets a small file claim a huge picture and keep
// the decoder busy). Both fail. Other corrupt-data warnings still give a
// whole picture and are tolerated; trace messages are dropped.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) {
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) std::longjmp(DecoderOf(cinfo).jump, 1);
    ++cinfo->err->num_warnings;
  }
}

void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    std::longjmp(DecoderOf(cinfo).jump, 1);
  }
}

bool SideFits(JDIMENSION side) { return side >= 1 && side <= static_cast<JDIMENSION>(kMaxImageSide); }

// Converts one CMYK output row into RGB.
void StoreRow(const JSAMPLE* src, bool invertedCmyk, int width, std::uint8_t* dst) {
  for (int x = 0; x < width; ++x, dst += 3, src += 4) {
    // Adobe writes CMYK inverted (255 = no ink); the others do not.
    int c = src[0], m = src[1], y = src[2], k = src[3];
    if (!invertedCmyk) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
    dst[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    dst[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
  }
}

// libjpeg's errors jump back to d.jump (set by the caller) and nothing is
// printed.
void InstallErrorHandlers(Decoder& d) {
  d.cinfo.err = jpeg_std_error(&d.err);
  d.err.error_exit = OnError;
  d.err.output_message = OnOutput;
  d.err.emit_message = OnMessage;
}

// Chooses the strongest reduction n/8 whose output still covers
// minWidth × minHeight (none when those are not positive) and computes the
// output size.
void SetReduction(jpeg_decompress_struct& cinfo, int minWidth, int minHeight) {
  cinfo.scale_denom = 8;
  cinfo.scale_num = 8;
  if (minWidth > 0 && minHeight > 0) {
    for (unsigned num = 1; num <= 8; ++num) {
      cinfo.scale_num = num;
      jpeg_calc_output_dimensions(&cinfo);
      if (cinfo.output_width >= static_cast<JDIMENSION>(minWidth) &&
          cinfo.output_height >= static_cast<JDIMENSION>(minHeight)) {
        break;
      }
    }
  }
  jpeg_calc_output_dimensions(&cinfo);
}

// Where the decoded rows go: into the picture itself, grown band by band so
// that a lying header over a few bytes of data fails before more than
// kInitialPictureBytes is ever taken; or, with `averager`, into an area
// average to w × h, through `band`. CMYK rows always come through `band`
// and are converted into RGB, into the picture or into `rgbRow`.
struct Rows {
  Image* picture = nullptr;
  internal::AreaAverager* averager = nullptr;
  int w = 0, h = 0;  // the averager's output size
  std::vector<JSAMPLE> band;
  std::vector<std::uint8_t> rgbRow;
};

// The whole libjpeg run. Every object libjpeg touches lives in `d` and
// `rows` (owned by the caller), and this frame holds no C++ object with a
// destructor, so the jump back out of libjpeg's frames leaves nothing
// behind; the loop's variables are not used after a jump.
bool Decode(Decoder& d, const std::uint8_t* bytes, std::size_t size, int minWidth, int minHeight,
            Rows& rows) {
  InstallErrorHandlers(d);
  if (setjmp(d.jump)) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  jpeg_create_decompress(&d.cinfo);
  d.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  d.progress.progress_monitor = OnProgress;
  d.cinfo.progress = &d.progress;
  jpeg_mem_src(&d.cinfo, bytes, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK || !SideFits(d.cinfo.image_width) ||
      !SideFits(d.cinfo.image_height)) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  bool invertedCmyk = false;
  switch (d.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      d.cinfo.out_color_space = JCS_RGB;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      d.cinfo.out_color_space = JCS_CMYK;
      invertedCmyk = d.cinfo.saw_Adobe_marker;
      break;
    default:
      jpeg_destroy_decompress(&d.cinfo);
      return false;
  }
  SetReduction(d.cinfo, minWidth, minHeight);
  jpeg_start_decompress(&d.cinfo);
  const int width = static_cast<int>(d.cinfo.output_width);
  const int height = static_cast<int>(d.cinfo.output_height);
  const int components = d.cinfo.output_components;
  if (!SideFits(d.cinfo.output_width) || !SideFits(d.cinfo.output_height) ||
      (components != 3 && components != 4)) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  // Rows come in bands of up to kBandRows per call.
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  const std::size_t bandStride = static_cast<std::size_t>(width) * components;
  Image* const picture = rows.picture;
  try {
    if (rows.averager != nullptr) {
      rows.averager->Start(width, height, rows.w, rows.h, *picture);
      if (components == 4) rows.rgbRow.resize(stride);
    } else {
      picture->width = width;
      picture->height = height;
      picture->rgb.clear();
      picture->rgb.reserve(
          std::min(stride * static_cast<std::size_t>(height), kInitialPictureBytes));
    }
    if (rows.averager != nullptr || components == 4) rows.band.resize(bandStride * kBandRows);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const int row = static_cast<int>(d.cinfo.output_scanline);
    const int band = std::min(kBandRows, height - row);
    std::uint8_t* first = nullptr;
    if (rows.averager == nullptr) {
      try {
        picture->rgb.resize(static_cast<std::size_t>(row + band) * stride);
      } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
      }
      first = picture->rgb.data() + static_cast<std::size_t>(row) * stride;
    }
    // Straight into the picture where its rows need no conversion.
    const bool direct = first != nullptr && components == 3;
    JSAMPROW lines[kBandRows];
    for (int i = 0; i < band; ++i) {
      lines[i] = direct ? first + static_cast<std::size_t>(i) * stride
                        : rows.band.data() + static_cast<std::size_t>(i) * bandStride;
    }
    const int got = static_cast<int>(
        jpeg_read_scanlines(&d.cinfo, lines, static_cast<JDIMENSION>(band)));
    if (got < 1) {
      jpeg_destroy_decompress(&d.cinfo);
      return false;
    }
    for (int i = 0; i < got && !direct; ++i) {
      if (rows.averager == nullptr) {
        StoreRow(lines[i], invertedCmyk, width, first + static_cast<std::size_t>(i) * stride);
      } else if (components == 4) {
        StoreRow(lines[i], invertedCmyk, width, rows.rgbRow.data());
        rows.averager->AddRow(rows.rgbRow.data());
      } else {
        rows.averager->AddRow(lines[i]);
      }
    }
    // Rows not delivered yet are read into their place by the next call.
    if (first != nullptr) picture->rgb.resize(static_cast<std::size_t>(row + got) * stride);
  }
  jpeg_finish_decompress(&d.cinfo);
  jpeg_destroy_decompress(&d.cinfo);
  return true;
}

// Decodes at the strongest reduction covering minWidth × minHeight (none
// when those are not positive); with `averager`, the rows are area-averaged
// to minWidth × minHeight on their way.
bool DecodeAt(const std::uint8_t* bytes, std::size_t size, int minWidth, int minHeight,
              internal::AreaAverager* averager, Image& out) {
  if (bytes == nullptr || size == 0) return false;
  Decoder d{};
  Image picture;
  Rows rows;
  rows.picture = &picture;
  rows.averager = averager;
  rows.w = minWidth;
  rows.h = minHeight;
  if (!Decode(d, bytes, size, minWidth, minHeight, rows)) return false;
  out = std::move(picture);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* bytes, std::size_t size, Image& out) {
  return DecodeAt(bytes, size, 0, 0, nullptr, out);
}

bool DecodeJpegReduced(const std::uint8_t* bytes, std::size_t size, int minWidth, int minHeight,
                       Image& out) {
  if (minWidth < 1 || minHeight < 1) return DecodeJpeg(bytes, size, out);
  return DecodeAt(bytes, size, minWidth, minHeight, nullptr, out);
}

bool DecodeJpegScaled(const std::uint8_t* bytes, std::size_t size, int w, int h, Image& out) {
  if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) return false;
  internal::AreaAverager averager;
  return DecodeAt(bytes, size, w, h, &averager, out);
}

}  // namespace platform
