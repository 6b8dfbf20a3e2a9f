#include "platform/byte_search.h"

#include <cstring>
#ifdef _WIN32
#include <algorithm>
#include <functional>
#endif

namespace platform {

const std::uint8_t* FindBytes(const std::uint8_t* haystack, std::size_t haystackLength,
                              const std::uint8_t* needle, std::size_t needleLength) {
  if (needleLength == 0 || needleLength > haystackLength) return nullptr;
#ifdef _WIN32
  // The C library of Windows has no memmem. Boyer-Moore with its
  // good-suffix table stays linear where Horspool's bad-character rule alone
  // would compare the whole needle at almost every position.
  const std::uint8_t* end = haystack + haystackLength;
  const std::uint8_t* found =
      std::search(haystack, end, std::boyer_moore_searcher(needle, needle + needleLength));
  return found == end ? nullptr : found;
#else
  // glibc's memmem: the two-way search, a small multiple of the haystack's
  // length.
  return static_cast<const std::uint8_t*>(
      memmem(haystack, haystackLength, needle, needleLength));
#endif
}

}  // namespace platform
