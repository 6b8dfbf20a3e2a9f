// Windows file services, through the wide (UTF-16) API only. A path comes in
// as the program's UTF-8 form of a name (see NameUtf16) and a listed name goes
// out in that form, so every name the system lists opens again. Every handle
// is closed before the function that opened it returns; errors are reported by
// results, never thrown.
#include "platform/files.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/files_win32.h"
#include "platform/readable_file.h"

namespace platform {

using win32::NameFromWide;

namespace {

// Closes a handle of CreateFileW. The calls give INVALID_HANDLE_VALUE (and
// some nullptr) for no handle: both own nothing.
struct HandleCloser {
  using pointer = HANDLE;
  void operator()(HANDLE h) const {
    if (h != INVALID_HANDLE_VALUE && h != nullptr) ::CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

bool IsOpen(const Handle& h) { return h.get() != INVALID_HANDLE_VALUE && h.get() != nullptr; }

// Closes `h` now and reports whether the close succeeded: a written file's
// last error may show only there.
bool CloseNow(Handle& h) {
  const HANDLE raw = h.release();
  return raw == INVALID_HANDLE_VALUE || raw == nullptr || ::CloseHandle(raw) != 0;
}

// Closes a search handle of FindFirstFileExW, which gives INVALID_HANDLE_VALUE
// for none.
struct FindCloser {
  using pointer = HANDLE;
  void operator()(HANDLE h) const {
    if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
  }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

// Frees what the shell allocated with LocalAlloc (CommandLineToArgvW's array).
struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

// Windows' classic limit on a path is MAX_PATH (260) characters with the
// NUL, unless the path is in the extended form "\\?\C:\..." or
// "\\?\UNC\server\share\...", which has no such limit but is taken as it
// stands: it must be absolute, with backslashes only, and without "." or
// "..". A path from this length on goes to the system in that form. Below
// it, a safe write's temporary name beside the target (".thc-write-", 16
// digits and ".old": 31 characters) still fits within the classic limit.
constexpr std::size_t kExtendedFrom = MAX_PATH - 1 - 31;

// `path` as the API is to be given it: unchanged while short or already in
// one of the system's own forms ("\\?\", or a device's "\\.\"); otherwise
// made absolute and normalised by GetFullPathNameW ("/" becomes "\", "."
// and ".." go, as the API does with a short path), then extended. A path
// that cannot be made absolute is handed on as it is, to fail there.
std::wstring ForApi(std::wstring path) {
  if (path.size() < kExtendedFrom || path.starts_with(L"\\\\?\\") ||
      path.starts_with(L"\\\\.\\")) {
    return path;
  }
  std::wstring full(path.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(),
                                       nullptr);
    if (n == 0) return path;
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);  // n counts the terminating NUL when too small
  }
  // A reserved device name ("C:\...\NUL") comes back as "\\.\NUL".
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The UTF-16 of a path, one part between separators at a time: a folder path
// that came from the system as UTF-8 may meet a name that is Windows-1252
// bytes (copied from elsewhere), and each part keeps its own reading. The
// separators are ASCII and never inside a UTF-8 sequence, so the split is
// exact. A NUL inside the path would cut it short in the API; such a path
// names nothing and is refused by the callers. The result is in the form
// the API takes (ForApi).
std::wstring ApiPath(const std::string& path) {
  std::wstring out;
  out.reserve(path.size() + 1);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    const std::u16string part = NameUtf16(path.substr(start, end - start));
    out.append(part.begin(), part.end());
    if (end == path.size()) break;
    out.push_back(path[end] == '/' ? L'/' : L'\\');
    start = end + 1;
  }
  return ForApi(std::move(out));
}

bool HasNul(const std::string& path) { return path.find('\0') != std::string::npos; }

// The sharing every reader and inspector grants: the organiser may have a
// file open in an editor, and our reads must neither fail on that nor stop
// anyone renaming or deleting the file meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens `path` with links followed, folders included (backup semantics), for
// `access` (0: attributes only).
HANDLE OpenFollowing(const std::wstring& path, DWORD access) {
  return ::CreateFileW(ForApi(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether an open handle is an ordinary file on a disk: not a folder, a
// console, a pipe or another device.
bool IsRegularFile(HANDLE h) {
  if (::GetFileType(h) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) return false;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// ReadFile and WriteFile take a DWORD count; larger transfers go in pieces.
constexpr std::size_t kChunk = std::size_t{1} << 24;

bool WriteFully(HANDLE h, const std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const DWORD want = static_cast<DWORD>(std::min(size - done, kChunk));
    DWORD put = 0;
    if (!::WriteFile(h, bytes + done, want, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& out) {
  out.clear();
  if (HasNul(folder)) return false;
  // "" means the working directory, as a relative pattern does; so does
  // "C:", the working directory of that drive.
  std::wstring pattern = ApiPath(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' &&
      pattern.back() != L':') {
    pattern.push_back(L'\\');
  }
  const std::wstring prefix = pattern;
  pattern.push_back(L'*');

  WIN32_FIND_DATAW data{};
  const FindHandle find(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
  if (find.get() == INVALID_HANDLE_VALUE) {
    // Only a folder without any entry, not even "." (a drive's root), gives
    // "file not found"; a missing folder or a file gives another error.
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  for (;;) {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") {
      FolderEntry entry;
      entry.name = NameFromWide(name.data(), name.size());
      // A reparse point (symbolic link, junction) counts as what it leads
      // to: a link to a folder is a folder, a dangling link is a file, as on
      // every other system and as the file readers, which follow links, see
      // it. The attributes of the listing are the link's own.
      if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        Handle target(OpenFollowing(prefix + name, 0));
        BY_HANDLE_FILE_INFORMATION info{};
        entry.isFolder = IsOpen(target) && ::GetFileInformationByHandle(target.get(), &info) &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      } else {
        entry.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      }
      out.push_back(std::move(entry));
    }
    if (!::FindNextFileW(find.get(), &data)) break;
  }
  if (::GetLastError() != ERROR_NO_MORE_FILES) {
    out.clear();
    return false;
  }
  // std::string compares as unsigned bytes (char_traits<char>::compare is
  // memcmp): the byte-wise order of the UTF-8 names, the same order as on
  // other systems, whatever order the file system lists in.
  std::sort(out.begin(), out.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

// A folder does not open without backup semantics, and a device name
// ("CON", "NUL", a pipe) opens as something other than a disk file.
internal::ReadableFile::ReadableFile(const std::string& path) {
  if (path.empty() || HasNul(path)) return;
  Handle h(::CreateFileW(ApiPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!IsOpen(h) || !IsRegularFile(h.get())) return;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h.get(), &size) || size.QuadPart < 0) return;
  length_ = size.QuadPart;
  handle_ = reinterpret_cast<std::intptr_t>(h.release());
}

internal::ReadableFile::~ReadableFile() {
  if (open()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::int64_t internal::ReadableFile::ReadFully(std::uint8_t* dest, std::size_t size) {
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  std::size_t done = 0;
  while (done < size) {
    const DWORD want = static_cast<DWORD>(std::min(size - done, kChunk));
    DWORD got = 0;
    if (!::ReadFile(h, dest + done, want, &got, nullptr)) return -1;
    if (got == 0) break;  // the file got shorter since its size was taken
    done += got;
  }
  return static_cast<std::int64_t>(done);
}

namespace {

// What stands under a target's name before a safe write.
enum class Target { kMissing, kRegularFile, kOther };

Target InspectTarget(const std::wstring& path) {
  Handle h(OpenFollowing(path, 0));
  if (IsOpen(h)) return IsRegularFile(h.get()) ? Target::kRegularFile : Target::kOther;
  const DWORD error = ::GetLastError();
  // A dangling link is replaced like a missing file, as rename() does.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Target::kMissing;
  // Something is there that cannot even be inspected: a folder (whose
  // attributes tell without opening) is refused; anything else is left to
  // the replace, which fails on it without touching it.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Target::kOther;
  }
  return Target::kRegularFile;
}

// The part of `path` up to and including its last separator (or a drive's
// colon): the folder where the temporary file goes, so that the final rename
// stays on one volume. Empty for a bare name in the working directory.
std::wstring FolderPrefixOf(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/:");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

// Creates a fresh file named `prefix` + ".thc-write-" + a number no other
// file of the folder has, for writing; `name` receives its path. A short
// name of its own, so that a target name near the length limit still
// leaves room for the temporary one.
HANDLE CreateTemporaryFile(const std::wstring& prefix, std::wstring& name) {
  static std::uint32_t counter = 0;  // the program has one thread
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::uint64_t seed = (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                               static_cast<std::uint64_t>(now.QuadPart) ^
                               (static_cast<std::uint64_t>(counter++) * 0x9E3779B97F4A7C15u);
    wchar_t digits[17];
    for (int i = 0; i < 16; ++i) digits[i] = L"0123456789abcdef"[(seed >> (60 - 4 * i)) & 0xF];
    digits[16] = L'\0';
    name = prefix + L".thc-write-" + digits;
    const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// Puts the written temporary file in place of the existing `target`.
// ReplaceFileW keeps what belongs to the target rather than to its bytes
// (creation time, attributes, security), as the POSIX side keeps the mode.
// It is given a backup name: without one, a failure to move the replacement
// in may leave the target gone (ERROR_UNABLE_TO_MOVE_REPLACEMENT); with one,
// the target either stays under its name or is at the backup name, from
// where it is moved back. Where ReplaceFileW cannot work at all (file
// systems without its support, a target that went away meanwhile) a plain
// replacing rename still may: it either happens whole or not at all.
bool ReplaceExisting(const std::wstring& target, const std::wstring& temp,
                     const std::wstring& backup) {
  if (::ReplaceFileW(target.c_str(), temp.c_str(), backup.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                     nullptr)) {
    ::DeleteFileW(backup.c_str());
    return true;
  }
  if (::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    // The target is at the backup name and its own name is free: move it
    // back, and try nothing more with a target that was just moved about.
    ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
  }
  return ::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

bool WriteFileSafely(const std::string& path, const void* bytes, std::size_t size) {
  if (path.empty() || IsPathSeparator(path.back()) || HasNul(path)) return false;
  if (size > 0 && bytes == nullptr) return false;
  const std::wstring target = ApiPath(path);
  // A folder (or a device, or anything but a regular file) under the
  // target's name is not ours to replace; the rename would refuse a folder
  // too, but only after the whole temporary file was written.
  const Target before = InspectTarget(target);
  if (before == Target::kOther) return false;

  const std::wstring prefix = FolderPrefixOf(target);
  std::wstring temp;
  Handle file(CreateTemporaryFile(prefix, temp));
  if (!IsOpen(file)) return false;
  bool ok = WriteFully(file.get(), static_cast<const std::uint8_t*>(bytes), size);
  ok = ok && ::FlushFileBuffers(file.get()) != 0;
  ok = CloseNow(file) && ok;
  if (ok) {
    if (before == Target::kRegularFile) {
      ok = ReplaceExisting(target, temp, temp + L".old");
    } else {
      // MOVEFILE_WRITE_THROUGH returns only once the rename is on disk,
      // which stands in for syncing the folder.
      ok = ::MoveFileExW(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
  }
  if (!ok) {
    ::DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

namespace {

// The final path of `path`, with every link followed and "." and ".."
// gone, in the system's form ("\\?\C:\..." or "\\?\UNC\..."); empty when it
// cannot be opened.
std::wstring Resolved(const std::string& path) {
  if (path.empty() || HasNul(path)) return {};
  Handle h(OpenFollowing(ApiPath(path), 0));
  if (!IsOpen(h)) return {};
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(h.get(), buffer.data(),
                                                static_cast<DWORD>(buffer.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);  // n counts the terminating NUL when too small
  }
}

}  // namespace

bool ResolvesInside(const std::string& path, const std::string& folder) {
  std::wstring root = Resolved(folder);
  const std::wstring target = Resolved(path);
  if (root.empty() || target.empty()) return false;
  if (root.back() != L'\\') root.push_back(L'\\');
  if (target.size() <= root.size()) return false;
  if (root.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  // Names that differ only in case are one name to Windows; the system's own
  // ordinal upper-casing decides, as it does for the file system.
  const int n = static_cast<int>(root.size());
  return ::CompareStringOrdinal(root.data(), n, target.data(), n, TRUE) == CSTR_EQUAL;
}

PathKind KindOf(const std::string& path) {
  if (path.empty() || HasNul(path)) return PathKind::Missing;
  Handle h(OpenFollowing(ApiPath(path), 0));
  if (!IsOpen(h)) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing
                                                                          : PathKind::Unknown;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h.get(), &info)) return PathKind::Unknown;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder
                                                                 : PathKind::NotFolder;
}

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = ApiPath(path);
  if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) {
    return NameFromWide(wide.data(), wide.size());
  }
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(),
                                       nullptr);
    if (n == 0) return {};
    if (n < full.size()) return NameFromWide(full.data(), n);
    full.resize(n);  // n counts the terminating NUL when too small
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::wstring ra = Resolved(a);
  const std::wstring rb = Resolved(b);
  if (ra.empty() || ra.size() != rb.size()) return false;
  if (ra.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const int n = static_cast<int>(ra.size());
  return ::CompareStringOrdinal(ra.data(), n, rb.data(), n, TRUE) == CSTR_EQUAL;
}

std::string WorkingDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return std::string();
    if (n < buffer.size()) return NameFromWide(buffer.data(), n);
    buffer.resize(n);  // n counts the terminating NUL when too small
  }
}

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> out;
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> wide(
      ::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!wide) return out;
  for (int i = 1; i < count; ++i) {
    const wchar_t* argument = wide.get()[i];
    out.push_back(NameFromWide(argument, std::wcslen(argument)));
  }
  return out;
}

namespace win32 {

std::wstring NameToWide(const std::string& name) {
  const std::u16string wide = NameUtf16(name);
  return std::wstring(wide.begin(), wide.end());
}

std::string NameFromWide(const wchar_t* text, std::size_t length) {
  return NameFromUtf16(std::u16string(text, text + length));
}

std::u16string PathForApi(const std::u16string& path) {
  const std::wstring wide = ForApi(std::wstring(path.begin(), path.end()));
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace win32

}  // namespace platform
