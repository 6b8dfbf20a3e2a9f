// One regular file open for reading, the part of the file services each
// system does its own way (files.cpp on POSIX, files_win32.cpp on Windows).
// What is read of it, and how much at most, is decided once for both in
// file_reads.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::internal {

class ReadableFile {
 public:
  // Opens `path` when it is a regular file: not a folder, FIFO, device or
  // pipe, nor a file another program holds without sharing. open() tells.
  explicit ReadableFile(const std::string& path);
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  bool open() const { return handle_ != kClosed; }
  // The file's length in bytes when it was opened.
  std::int64_t length() const { return length_; }
  // Reads up to `size` bytes into `dest`, going on after short reads; the
  // number read (fewer when the file got shorter meanwhile), or -1 on an
  // error.
  std::int64_t ReadFully(std::uint8_t* dest, std::size_t size);

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;  // a descriptor, or a HANDLE's value
  std::int64_t length_ = 0;
};

}  // namespace platform::internal
