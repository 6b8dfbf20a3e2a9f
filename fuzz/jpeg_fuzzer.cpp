// A JPEG screenshot through platform::DecodeJpeg (the viewer's full size) and
// platform::DecodeJpegReduced (the screenshot view's 480 × 360), then scaled
// (see harness::RunJpegBytes).
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"

// Inputs whose frame header claims a picture larger than a full-HD
// screenshot are skipped. A few bytes can claim 16384 × 16384 pixels, and the
// decoders then allocate in proportion to the claim (for a progressive file,
// the coefficients of the whole picture, up front) without reaching any code
// that a smaller claim does not. A release build runs such a file in a few
// milliseconds, but under AddressSanitizer, which marks every allocated byte
// in its shadow memory, the 4 of them in a grown corpus of 205 took 150 to
// 260 ms each against under 5 ms for the rest. Huge claims stay tested:
// tests/bad/jpeg/ keeps some, replayed through RunJpegBytes without this limit
// in the sanitizer build, and tests/hostile/ has its own.
constexpr std::uint64_t kLargestFuzzedPicture = 1920 * 1080;

namespace {

// The width × height that the first frame header (SOFn) of a JPEG file
// claims, found by walking the marker segments as a decoder does; 0 when
// there is none before the first scan.
std::uint64_t JpegClaimedPixels(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (at < size) {
    while (at < size && data[at] != 0xFF) ++at;  // bytes between segments
    while (at < size && data[at] == 0xFF) ++at;  // fill bytes
    if (at >= size) break;
    const std::uint8_t marker = data[at++];
    // FF 00 is a stuffed data byte, which decoders skip like other bytes
    // between segments; SOI, TEM and RST0 to RST7 are markers without a
    // length.
    if (marker == 0x00 || marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA || size - at < 2) break;  // EOI, SOS
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;  // not DHT, JPG, DAC
    if (frame) {
      // Length (2), precision (1), height (2), width (2), big-endian.
      if (size - at < 7) break;
      const std::uint64_t height = static_cast<std::uint64_t>(data[at + 3]) << 8 | data[at + 4];
      const std::uint64_t width = static_cast<std::uint64_t>(data[at + 5]) << 8 | data[at + 6];
      return width * height;
    }
    at += static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (JpegClaimedPixels(data, size) > kLargestFuzzedPicture) return -1;
  if (!harness::RunJpegBytes(data, size)) __builtin_trap();
  return 0;
}
