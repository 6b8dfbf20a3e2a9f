#include "testfiles/held_open.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/codepage.h"
#endif

namespace fixtures {

const char* SharingName(Sharing share) {
  switch (share) {
    case Sharing::kNone:
      return "none";
    case Sharing::kRead:
      return "read";
    case Sharing::kReadWrite:
      return "read+write";
    case Sharing::kReadWriteDelete:
      return "read+write+delete";
  }
  return "?";
}

#ifdef _WIN32

namespace {

DWORD ShareMode(Sharing share) {
  switch (share) {
    case Sharing::kNone:
      return 0;
    case Sharing::kRead:
      return FILE_SHARE_READ;
    case Sharing::kReadWrite:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case Sharing::kReadWriteDelete:
      return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  }
  return 0;
}

}  // namespace

// The path goes through the program's own UTF-16 conversion, so a name the
// program lists (a lone surrogate included) is the very file held here.
HeldOpen::HeldOpen(const std::string& utf8Path, Sharing share) {
  const std::u16string wide = platform::NameUtf16(utf8Path);
  const HANDLE h =
      ::CreateFileW(std::wstring(wide.begin(), wide.end()).c_str(), GENERIC_READ, ShareMode(share),
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) handle_ = h;
}

HeldOpen::~HeldOpen() {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
}

#else

HeldOpen::HeldOpen(const std::string&, Sharing) {}
HeldOpen::~HeldOpen() = default;

#endif

}  // namespace fixtures
