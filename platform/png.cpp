// PNG encoding: 8-bit RGB, not interlaced, filter None on every row,
// compression level 9.
//
// zlib at level 9 is what a chart's encoding costs (about nine tenths of
// End on a 98-entry chart), and one deflate stream runs on one core. So the
// filtered rows are cut into parts that are deflated at the same settings on
// separate threads and joined into one zlib stream, the way pigz does it:
//
//   - every part but the first starts with the 32 KiB of rows before it as
//     its dictionary, so its matches may reach back across the cut just as
//     in one stream (the compressed size stays within a fraction of a per
//     cent of a single stream's);
//   - every part but the last ends with a sync flush: its last block is not
//     final and its bits are padded to a whole byte, so the next part's
//     blocks follow on directly;
//   - the stream's Adler-32 is put together from the parts' own.
//
// libpng writes the file around it (signature, IHDR, the IDAT chunks and
// IEND, each with its CRC). Its errors jump back here and print nothing.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <new>
#include <thread>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "platform/raster.h"

namespace platform {

namespace {

constexpr int kLevel = 9;
constexpr int kWindowBits = 15;  // 32 KiB, the largest deflate allows
constexpr int kMemLevel = 8;     // zlib's and libpng's default
constexpr std::size_t kWindow = std::size_t{1} << kWindowBits;

// A part smaller than this is not worth a thread of its own. The number of
// parts depends on the data alone, not on the machine's cores, so a picture
// is encoded to the same bytes everywhere.
constexpr std::size_t kMinPartBytes = std::size_t{512} << 10;
constexpr std::size_t kMaxParts = 4;

// The zlib stream header: deflate with a 32 KiB window (0x78), and the
// flags byte that says "maximum compression" with its check bits (0xDA).
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0xDA};

// The stream goes into IDAT chunks of at most this many bytes; readers join
// them whatever the cut.
constexpr std::size_t kIdatPiece = std::size_t{64} << 10;

// The filtered image data: each row preceded by its filter type, 0 (None).
std::vector<std::uint8_t> FilteredRows(const Image& image) {
  const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(image.height) * (stride + 1));
  std::uint8_t* to = rows.data();
  for (int y = 0; y < image.height; ++y, to += stride + 1) {
    to[0] = 0;
    std::copy_n(image.rgb.data() + static_cast<std::size_t>(y) * stride, stride, to + 1);
  }
  return rows;
}

// One part of the stream: raw deflate blocks for data[begin, end).
struct Part {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool last = false;
  std::vector<std::uint8_t> deflated;
  uLong adler = 0;
  bool ok = false;
};

// Deflates one part of `data`. Touches nothing but the part and reads of
// `data`, so parts run side by side.
void DeflatePart(const std::vector<std::uint8_t>& data, Part& part) noexcept {
  part.ok = false;
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    return;
  }
  bool ok = true;
  if (part.begin > 0) {
    const std::size_t from = part.begin - std::min(part.begin, kWindow);
    ok = deflateSetDictionary(&z, data.data() + from, static_cast<uInt>(part.begin - from)) == Z_OK;
  }
  const std::size_t length = part.end - part.begin;
  // The parts are far below 4 GiB (the image's sides are limited), so one
  // call takes the whole input; the output grows until deflate is done
  // (deflateBound is for Z_FINISH and leaves out the flush marker).
  z.next_in = const_cast<Bytef*>(data.data() + part.begin);
  z.avail_in = static_cast<uInt>(length);
  const int flush = part.last ? Z_FINISH : Z_SYNC_FLUSH;
  std::size_t room = deflateBound(&z, static_cast<uLong>(length)) + 16;
  while (ok) {
    try {
      part.deflated.resize(room);
    } catch (const std::bad_alloc&) {
      ok = false;
      break;
    }
    z.next_out = part.deflated.data() + z.total_out;
    z.avail_out = static_cast<uInt>(room - z.total_out);
    const int result = deflate(&z, flush);
    if (part.last ? result == Z_STREAM_END : result == Z_OK && z.avail_out > 0) break;
    ok = result == Z_OK || result == Z_BUF_ERROR;
    room *= 2;
  }
  part.deflated.resize(ok ? z.total_out : 0);
  deflateEnd(&z);
  if (!ok) return;
  part.adler = adler32_z(adler32_z(0, nullptr, 0), data.data() + part.begin, length);
  part.ok = true;
}

// The whole zlib stream of `data`: its header, the parts' blocks, and the
// Adler-32 of all of `data` (big-endian). Empty when deflating failed.
std::vector<std::uint8_t> ZlibStream(const std::vector<std::uint8_t>& data) {
  const std::size_t count = std::clamp<std::size_t>(data.size() / kMinPartBytes, 1, kMaxParts);
  std::vector<Part> parts(count);
  for (std::size_t i = 0; i < count; ++i) {
    parts[i].begin = data.size() * i / count;
    parts[i].end = data.size() * (i + 1) / count;
    parts[i].last = i + 1 == count;
  }

  // The first part on this thread, the others each on one of their own; a thread
  // that cannot be started leaves its part to this one.
  std::vector<std::thread> helpers;
  std::size_t started = 1;
  try {
    helpers.reserve(count - 1);
    for (; started < count; ++started) {
      helpers.emplace_back(DeflatePart, std::cref(data), std::ref(parts[started]));
    }
  } catch (const std::exception&) {
  }
  DeflatePart(data, parts[0]);
  for (std::size_t i = started; i < count; ++i) DeflatePart(data, parts[i]);
  for (std::thread& t : helpers) t.join();

  std::size_t total = sizeof kZlibHeader + 4;
  for (const Part& p : parts) {
    if (!p.ok) return {};
    total += p.deflated.size();
  }
  uLong adler = parts[0].adler;
  for (std::size_t i = 1; i < count; ++i) {
    adler = adler32_combine(adler, parts[i].adler, static_cast<z_off_t>(parts[i].end - parts[i].begin));
  }
  std::vector<std::uint8_t> stream(total);
  std::uint8_t* to = std::copy(std::begin(kZlibHeader), std::end(kZlibHeader), stream.data());
  for (const Part& p : parts) to = std::copy(p.deflated.begin(), p.deflated.end(), to);
  for (int shift = 24; shift >= 0; shift -= 8) *to++ = static_cast<std::uint8_t>(adler >> shift);
  return stream;
}

struct Encoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t>* out = nullptr;
};

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* e = static_cast<Encoder*>(png_get_io_ptr(png));
  try {
    e->out->insert(e->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");  // jumps; no exception crosses libpng
  }
}

void OnFlush(png_structp) {}

const png_byte kIdat[5] = "IDAT";
const png_byte kIend[5] = "IEND";

// The libpng run: the header chunks, `stream` in IDAT chunks, IEND. The
// libpng objects live in `e` (owned by the caller) and this frame holds
// nothing with a destructor, so the jump out of libpng's frames is safe.
bool Encode(Encoder& e, const Image& image, const std::vector<std::uint8_t>& stream) {
  e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (e.png == nullptr) return false;
  e.info = png_create_info_struct(e.png);
  if (e.info == nullptr) {
    png_destroy_write_struct(&e.png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(e.png))) {
    png_destroy_write_struct(&e.png, &e.info);
    return false;
  }
  png_set_write_fn(e.png, &e, OnWrite, OnFlush);
  png_set_IHDR(e.png, e.info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(e.png, e.info);
  for (std::size_t at = 0; at < stream.size(); at += kIdatPiece) {
    png_write_chunk(e.png, kIdat, stream.data() + at, std::min(kIdatPiece, stream.size() - at));
  }
  png_write_chunk(e.png, kIend, nullptr, 0);
  png_destroy_write_struct(&e.png, &e.info);
  return true;
}

}  // namespace

bool EncodePng(const Image& image, std::vector<std::uint8_t>& out) {
  out.clear();
  if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide ||
      image.height > kMaxImageSide ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    return false;
  }
  std::vector<std::uint8_t> stream;
  try {
    stream = ZlibStream(FilteredRows(image));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (stream.empty()) return false;
  Encoder e;
  e.out = &out;
  if (Encode(e, image, stream)) return true;
  out.clear();
  return false;
}

}  // namespace platform
