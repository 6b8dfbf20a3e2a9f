// File system services: folder listing, whole-file reads into caller memory,
// and writes that never leave a half-written file behind.
//
// Paths and names are the program's form of the system's names: the OS's
// bytes on POSIX systems; on Windows UTF-8 converted from the system's UTF-16
// (an unpaired surrogate in its three-byte form, see NameUtf16), so that
// every name ListFolder gives opens again when put into a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The separator the program puts into the paths it builds. On Windows a
// path handed in may hold forward slashes as well; the system takes both.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// Whether `c` separates a path's parts: kPathSeparator, and on Windows the
// forward slash as well.
constexpr bool IsPathSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

struct FolderEntry {
  std::string name;
  bool isFolder = false;
};

// Lists `folder` (a path ending in a separator or not). The result holds every
// entry except "." and "..", ordered byte-wise by name so that runs over the
// same folder repeat exactly. A symbolic link (on Windows any reparse point,
// a junction too) counts as what it leads to; a dangling one is a file.
// Returns false when the folder cannot be listed.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& out);

// The outcome of opening and reading one file.
struct FileRead {
  bool opened = false;        // the file could be opened for reading
  std::int64_t length = 0;    // its length in bytes (valid when opened)
  std::size_t bytesRead = 0;  // bytes stored into the destination
};

// Opens `path` (a regular file only: no folder, FIFO or device), takes its
// length and reads min(length, room) bytes into `dest`. When `readOnlyIfFits`
// is set and the length exceeds `room`, nothing is read. Bytes of `dest`
// after the ones read are left untouched.
FileRead ReadFileInto(const std::string& path, std::uint8_t* dest, std::size_t room,
                      bool readOnlyIfFits = false);

// The longest file ReadWholeFile reads: 1 GiB and 64 KiB, room for the
// largest picture the decoders accept (kMaxImageSide² pixels of 4 bytes) and
// its headers. Pictures come from entrants; one that claims more is refused
// unread rather than taken into memory whole.
constexpr std::uint64_t kMaxWholeFileLength = (std::uint64_t{1} << 30) + (std::uint64_t{1} << 16);

// Reads a whole file into `out`. Returns false when it cannot be opened or
// read, or is longer than kMaxWholeFileLength.
bool ReadWholeFile(const std::string& path, std::string& out);

// Writes `bytes` to `path` through a temporary file in the same folder that is
// flushed, synced and renamed over the target; the folder is synced last. On
// any failure the temporary file is removed and an existing target is left
// exactly as it was. A folder, or anything else but a regular file, under
// the target's name is refused. (On Windows the folder is not synced; the
// rename is made write-through instead, and an existing target is replaced
// keeping its own attributes and security.)
bool WriteFileSafely(const std::string& path, const void* bytes, std::size_t size);
inline bool WriteFileSafely(const std::string& path, const std::string& text) {
  return WriteFileSafely(path, text.data(), text.size());
}

// Whether `path`, with every symbolic link on its way followed, names
// something inside `folder` (resolved as well). False when either cannot be
// resolved: a path that leads nowhere could not be opened anyway. On Windows
// names are compared without regard to case, as the file system does, and
// ".." is taken off the path as written, as the system does. Files an
// entrant sends may carry links; one that leads out of the hotlap folder must
// not bring another file's bytes into the report.
bool ResolvesInside(const std::string& path, const std::string& folder);

// What a path names, with links followed.
enum class PathKind {
  Missing,    // nothing by that name (or a part of the way is missing)
  Folder,
  NotFolder,  // a file, a device, ...
  Unknown,    // it cannot be told (no permission to look, say)
};
PathKind KindOf(const std::string& path);

// `path` made absolute against the working directory; links are not
// followed. Empty when the working directory cannot be had.
std::string AbsolutePath(const std::string& path);

// Whether `a` and `b` name the same existing file or folder once links are
// followed (on Windows without regard to case). False when either cannot be
// resolved.
bool SameFile(const std::string& a, const std::string& b);

// The process's working directory, without a trailing separator guarantee.
std::string WorkingDirectory();

// The program's arguments after its own name, as names: the bytes given on
// Linux; on Windows taken from the wide command line, so that an argument
// in any script arrives whole (main's argv holds the ANSI code page's
// rendering, with '?' for what that page lacks).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
