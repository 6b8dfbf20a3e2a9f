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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (harness::JpegClaimedPixels(data, size) > kLargestFuzzedPicture) return -1;
  if (!harness::RunJpegBytes(data, size)) __builtin_trap();
  return 0;
}
