// JPEG decoding through libjpeg. libjpeg reports errors by calling
// error_exit, which by default prints and exits; here it jumps back to the
// decoding frame instead and prints nothing. A truncated file (libjpeg would
// pad it with a fake end marker and go on) counts as a failure.
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <thread>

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

// The whole libjpeg run, writing the picture's RGB rows into `target` (see
// GrowingPicture). Every object libjpeg touches lives in `d` and `target`
// (owned by the caller), and this frame holds no C++ object with a
// destructor, so the jump back out of libjpeg's frames leaves nothing
// behind; the loop's variables are not used after a jump.
template <typename Target>
bool Decode(Decoder& d, const std::uint8_t* bytes, std::size_t size, int minWidth, int minHeight,
            Target& target, std::vector<JSAMPLE>& rowBuffer) {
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
  // Rows come in bands of up to kBandRows per call; 3-component rows go
  // straight into the target, 4-component ones through rowBuffer.
  if (!target.Begin(width, height)) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  try {
    if (components == 4) rowBuffer.resize(static_cast<std::size_t>(width) * 4 * kBandRows);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const int row = static_cast<int>(d.cinfo.output_scanline);
    const int band = std::min(kBandRows, height - row);
    std::uint8_t* first = target.Rows(row, band);
    if (first == nullptr) {
      jpeg_destroy_decompress(&d.cinfo);
      return false;
    }
    JSAMPROW lines[kBandRows];
    for (int i = 0; i < band; ++i) {
      lines[i] = components == 3 ? first + static_cast<std::size_t>(i) * stride
                                 : rowBuffer.data() + static_cast<std::size_t>(i) * width * 4;
    }
    const int got = static_cast<int>(
        jpeg_read_scanlines(&d.cinfo, lines, static_cast<JDIMENSION>(band)));
    if (got < 1) {
      jpeg_destroy_decompress(&d.cinfo);
      return false;
    }
    if (components == 4) {
      for (int i = 0; i < got; ++i) {
        StoreRow(lines[i], invertedCmyk, width, first + static_cast<std::size_t>(i) * stride);
      }
    }
    // Rows not delivered yet are read into their place by the next call.
    target.Final(row + got);
  }
  jpeg_finish_decompress(&d.cinfo);
  jpeg_destroy_decompress(&d.cinfo);
  return true;
}

// A target that is the picture itself, grown band by band, so a lying
// header over a few bytes of data fails before more than
// kInitialPictureBytes is ever taken.
class GrowingPicture {
 public:
  explicit GrowingPicture(Image& out) : out_(out) {}

  bool Begin(int width, int height) {
    out_.width = width;
    out_.height = height;
    stride_ = static_cast<std::size_t>(width) * 3;
    try {
      out_.rgb.clear();
      out_.rgb.reserve(std::min(stride_ * static_cast<std::size_t>(height), kInitialPictureBytes));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  std::uint8_t* Rows(int row, int count) {
    try {
      out_.rgb.resize(static_cast<std::size_t>(row + count) * stride_);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    return out_.rgb.data() + static_cast<std::size_t>(row) * stride_;
  }
  void Final(int rows) { out_.rgb.resize(static_cast<std::size_t>(rows) * stride_); }

 private:
  Image& out_;
  std::size_t stride_ = 0;
};

// A target whose rows are scaled to w × h on a second thread while the rows
// below are still being decoded: the scale waits for each band it needs
// (ResizeAreaAverageAsRowsCome). The decoded picture is taken whole at
// Begin, which is why this target only serves pictures up to
// kInitialPictureBytes (a screenshot reduced in the DCT is far smaller).
class ScaledWhileDecoding {
 public:
  ScaledWhileDecoding(int w, int h, Image& out) : w_(w), h_(h), out_(out) {}
  ScaledWhileDecoding(const ScaledWhileDecoding&) = delete;
  ScaledWhileDecoding& operator=(const ScaledWhileDecoding&) = delete;
  // A decode that failed stops the scale, which then gives up waiting. The
  // decoded picture's buffer goes back to the image buffers once the scale
  // is done with it.
  ~ScaledWhileDecoding() {
    Stop();
    internal::RecyclePixels(std::move(picture_));
  }

  static bool Serves(int width, int height) {
    return static_cast<std::size_t>(width) * height * 3 <= kInitialPictureBytes;
  }

  bool Begin(int width, int height) {
    if (!Serves(width, height)) return false;
    stride_ = static_cast<std::size_t>(width) * 3;
    try {
      const std::size_t bytes = stride_ * static_cast<std::size_t>(height);
      picture_ = internal::TakePixels(bytes);
      picture_.resize(bytes);
      height_ = height;
      scaler_ = std::thread([this, width, height] {
        try {
          scaled_ = internal::ResizeAreaAverageAsRowsCome(picture_.data(), width, height, w_, h_,
                                                          out_,
                                                          [this](int rows) { return Await(rows); });
        } catch (const std::bad_alloc&) {
          scaled_ = false;  // the decode goes on to its end; Finish then fails
        }
      });
    } catch (const std::exception&) {  // out of memory, or no thread to be had
      return false;
    }
    return true;
  }
  std::uint8_t* Rows(int row, int) { return picture_.data() + static_cast<std::size_t>(row) * stride_; }
  // Wakes the scale only once it has what it waits for: a wake-up is a
  // system call on the decoding thread.
  void Final(int rows) {
    final_.store(rows);
    if (rows >= wanted_.load()) final_.notify_one();
  }

  // After a decode that succeeded: waits for the scale; true when `out` is
  // the scaled picture.
  bool Finish() {
    if (scaler_.joinable()) scaler_.join();
    return scaled_;
  }

 private:
  static constexpr int kStopped = -1;
  static constexpr int kAwake = std::numeric_limits<int>::max();
  static constexpr int kAwaitRows = 48;
  static constexpr int kSpinRounds = 1 << 14;

  // Returns once rows [0, rows) are final (false: they never will be). The
  // decoder finishes a band every 100 µs or so, so the scale first spins a
  // while (no system call on either side); only when that is not enough (a
  // busy machine, a slow file) does it sleep, and then it asks for
  // kAwaitRows more so that it wakes a few times per picture, not once per
  // band. The stores and loads of final_ and wanted_ are sequentially
  // consistent: either Final sees the new wanted_ and wakes the scale, or the
  // scale sees the new final_.
  bool Await(int rows) {
    for (int spin = 0; spin < kSpinRounds; ++spin) {
      const int now = final_.load(std::memory_order_acquire);
      if (now == kStopped) return false;
      if (now >= rows) return true;
      Pause();
    }
    wanted_.store(std::min(height_, rows + kAwaitRows));
    int now = final_.load();
    while (now != kStopped && now < rows) {
      final_.wait(now);
      now = final_.load();
    }
    wanted_.store(kAwake);
    return now != kStopped;
  }
  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  void Stop() {
    if (!scaler_.joinable()) return;
    final_.store(kStopped);
    final_.notify_one();
    scaler_.join();
  }

  const int w_;
  const int h_;
  Image& out_;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> picture_;
  int height_ = 0;
  std::atomic<int> final_{0};   // rows of picture_ decoded for good, or kStopped
  std::atomic<int> wanted_{kAwake};  // what the sleeping scale waits for
  bool scaled_ = false;        // written by the scaler, read after the join
  std::thread scaler_;
};

// A picture is built in the room of `out`'s buffer (a caller that decodes
// again and again keeps reusing it) and moved into `out` once it is whole; a
// failed decode leaves `out` empty with the room kept.
Image TakeRoom(Image& out) {
  Image picture;
  picture.rgb = std::move(out.rgb);
  picture.rgb.clear();
  out = Image{};
  return picture;
}

bool GiveRoomBack(Image& picture, Image& out) {
  out = Image{};
  out.rgb = std::move(picture.rgb);
  out.rgb.clear();
  return false;
}

bool DecodeAt(const std::uint8_t* bytes, std::size_t size, int minWidth, int minHeight,
              Image& out) {
  if (bytes == nullptr || size == 0) return false;
  Decoder d{};
  std::vector<JSAMPLE> rowBuffer;
  Image decoded = TakeRoom(out);
  GrowingPicture target(decoded);
  if (!Decode(d, bytes, size, minWidth, minHeight, target, rowBuffer)) {
    return GiveRoomBack(decoded, out);
  }
  out = std::move(decoded);
  return true;
}

// The output size a reduction to cover minWidth × minHeight gives, from the
// header alone; false when the header cannot be read.
bool ReducedSize(const std::uint8_t* bytes, std::size_t size, int minWidth, int minHeight,
                 int& width, int& height) {
  Decoder d{};
  InstallErrorHandlers(d);
  if (setjmp(d.jump)) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  jpeg_create_decompress(&d.cinfo);
  jpeg_mem_src(&d.cinfo, bytes, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  SetReduction(d.cinfo, minWidth, minHeight);
  width = static_cast<int>(d.cinfo.output_width);
  height = static_cast<int>(d.cinfo.output_height);
  jpeg_destroy_decompress(&d.cinfo);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* bytes, std::size_t size, Image& out) {
  return DecodeAt(bytes, size, 0, 0, out);
}

bool DecodeJpegReduced(const std::uint8_t* bytes, std::size_t size, int minWidth, int minHeight,
                       Image& out) {
  if (minWidth < 1 || minHeight < 1) return DecodeJpeg(bytes, size, out);
  return DecodeAt(bytes, size, minWidth, minHeight, out);
}

bool DecodeJpegScaled(const std::uint8_t* bytes, std::size_t size, int w, int h, Image& out) {
  if (bytes == nullptr || size == 0 || w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) {
    return false;
  }
  int width = 0, height = 0;
  if (ReducedSize(bytes, size, w, h, width, height) &&
      ScaledWhileDecoding::Serves(width, height)) {
    Decoder d{};
    std::vector<JSAMPLE> rowBuffer;
    Image scaled = TakeRoom(out);
    bool whole = false;
    {
      ScaledWhileDecoding target(w, h, scaled);
      whole = Decode(d, bytes, size, w, h, target, rowBuffer) && target.Finish();
    }  // the scale has ended here, whatever the decode did
    if (!whole) return GiveRoomBack(scaled, out);
    out = std::move(scaled);
    return true;
  }
  // Larger pictures are decoded first and scaled after.
  Image reduced;
  if (!DecodeJpegReduced(bytes, size, w, h, reduced)) return false;
  Image scaled = ResizeAreaAverage(reduced, w, h);
  if (scaled.width != w || scaled.height != h) return false;
  out = std::move(scaled);
  return true;
}

}  // namespace platform
