// Another program's handle on a file: the Windows way a file is listed and
// still cannot be read, replaced or removed, depending on the sharing it
// grants. Closed when the object goes.
#pragma once

#include <string>

namespace fixtures {

// What the holder lets others do with the file meanwhile.
enum class Sharing {
  kNone,
  kRead,
  kReadWrite,
  kReadWriteDelete,
};

// The sharing's name, for test traces.
const char* SharingName(Sharing share);

class HeldOpen {
 public:
  // Opens the file at `utf8Path` for reading, granting others only `share`.
  // Only Windows knows sharing modes: elsewhere nothing is opened and held()
  // is false.
  HeldOpen(const std::string& utf8Path, Sharing share);
  ~HeldOpen();
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

  // Whether the file is open now.
  bool held() const { return handle_ != nullptr; }

 private:
  // The Windows HANDLE, kept as a pointer so that this header needs no
  // <windows.h>; null when nothing is held (never INVALID_HANDLE_VALUE).
  void* handle_ = nullptr;
};

}  // namespace fixtures
