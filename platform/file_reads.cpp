// Reading files whole or into a room, over each system's ReadableFile.
#include <algorithm>
#include <new>

#include "platform/files.h"
#include "platform/readable_file.h"

namespace platform {

// The result tells three outcomes apart: not opened; opened but too long for the room when
// readOnlyIfFits is set (length kept, bytesRead 0); or read. Example: length 5000 and room 4096
// without readOnlyIfFits reads 4096 bytes.
FileRead ReadFileInto(const std::string& path, std::uint8_t* dest, std::size_t room,
                      bool readOnlyIfFits) {
  FileRead result;
  internal::ReadableFile file(path);
  if (!file.open()) return result;
  result.opened = true;
  result.length = file.length();
  const std::uint64_t length = static_cast<std::uint64_t>(file.length());
  if (readOnlyIfFits && length > room) return result;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, room));
  if (want == 0 || dest == nullptr) return result;
  const std::int64_t got = file.ReadFully(dest, want);
  // A read error (-1) leaves bytesRead at 0.
  if (got > 0) result.bytesRead = static_cast<std::size_t>(got);
  return result;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  internal::ReadableFile file(path);
  if (!file.open()) return false;
  // Checked before the resize, so an oversized length is refused before any memory is taken.
  if (static_cast<std::uint64_t>(file.length()) > kMaxWholeFileLength) return false;
  try {
    out.resize(static_cast<std::size_t>(file.length()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::int64_t got = file.ReadFully(reinterpret_cast<std::uint8_t*>(out.data()), out.size());
  if (got < 0) {
    out.clear();
    return false;
  }
  // Trims to what was read when the file got shorter after its length was taken.
  out.resize(static_cast<std::size_t>(got));
  return true;
}

}  // namespace platform
