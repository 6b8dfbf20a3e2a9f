// Windows: the console's process list, its wide output, and the shell's file
// associations.
#include "platform/console.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

#include "platform/console_win32.h"
#include "platform/files_win32.h"

namespace platform {

namespace {

// The length of the UTF-8 sequence cut short at the end of `bytes` (its
// lead byte and the continuation bytes after it), 0 when the last sequence
// is whole or no sequence at all.
std::size_t CutTail(const std::string& bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
    std::size_t length = 1;
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    if (b >= 0xE0 && b <= 0xEF) length = 3;
    if (b >= 0xF0 && b <= 0xF4) length = 4;
    return length > back ? back : 0;
  }
  return 0;
}

// The UTF-16 of `size` bytes of UTF-8; the system's conversion gives U+FFFD
// for a byte outside a sequence.
std::u16string Utf16Of(const char* utf8, std::size_t size) {
  std::u16string out;
  if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) return out;
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(size), nullptr, 0);
  if (length <= 0) return out;
  out.resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(size),
                      reinterpret_cast<wchar_t*>(out.data()), length);
  return out;
}

// A stream's bytes to a console, as characters through WriteConsoleW. The
// bytes wait in the put area until it is full or the stream is flushed
// (std::cerr flushes after every output, and std::cout when std::cin reads or
// std::cerr writes); a sequence cut at the end waits for its rest.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {
    setp(bytes_, bytes_ + sizeof bytes_);
  }
  ~ConsoleBuffer() override {
    Drain();
    Write(Utf16Of(pending_.data(), pending_.size()));
  }
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Writes the put area after what waited, up to a sequence cut at its end.
  bool Drain() {
    pending_.append(pbase(), pptr());
    setp(bytes_, bytes_ + sizeof bytes_);
    std::size_t used = 0;
    const std::u16string text = win32::ConsoleUtf16(pending_, used);
    pending_.erase(0, used);
    return Write(text);
  }

  bool Write(const std::u16string& text) {
    const auto* at = reinterpret_cast<const wchar_t*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
      DWORD put = 0;
      const auto want = static_cast<DWORD>(std::min<std::size_t>(left, 4096));
      if (!WriteConsoleW(console_, at, want, &put, nullptr) || put == 0) return false;
      at += put;
      left -= put;
    }
    return true;
  }

  HANDLE console_;
  char bytes_[1024];
  std::string pending_;
};

// A console buffer for the standard handle `which` when that is a console;
// a file, a pipe or the NUL device fails GetConsoleMode.
std::unique_ptr<std::streambuf> ConsoleBufferFor(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  DWORD mode = 0;
  if (h == nullptr || h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) return nullptr;
  return std::make_unique<ConsoleBuffer>(h);
}

}  // namespace

namespace win32 {

std::u16string ConsoleUtf16(const std::string& utf8, std::size_t& used) {
  used = utf8.size() - CutTail(utf8);
  return Utf16Of(utf8.data(), used);
}

}  // namespace win32

ConsoleText::ConsoleText()
    : out_{ConsoleBufferFor(STD_OUTPUT_HANDLE), nullptr},
      err_{ConsoleBufferFor(STD_ERROR_HANDLE), nullptr} {
  if (out_.buffer) out_.old = std::cout.rdbuf(out_.buffer.get());
  if (err_.buffer) err_.old = std::cerr.rdbuf(err_.buffer.get());
}

// The buffers go after the streams are back on their own; each writes what
// still waited.
ConsoleText::~ConsoleText() {
  if (out_.buffer) {
    std::cout.flush();
    std::cout.rdbuf(out_.old);
  }
  if (err_.buffer) {
    std::cerr.flush();
    std::cerr.rdbuf(err_.old);
  }
}

bool ConsoleIsOwnedAlone() {
  // Explorer starts a console program in a new console that holds only it;
  // cmd.exe, PowerShell or a parent program share theirs, so the list holds
  // two or more. Zero means no console at all.
  DWORD ids[2] = {};
  if (GetConsoleProcessList(ids, 2) != 1) return false;
  // A program started by another without a console gets a new one too, but
  // its input or output is then mostly a pipe or a file: waiting for Enter
  // there would hang the caller.
  return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR &&
         GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR;
}

bool OpenInBrowser(const std::string& path) {
  const std::wstring file = win32::NameToWide(path);
  // Asked first, so that a machine without a program for the page gives the
  // caller its say instead of the shell's "choose a program" dialog.
  wchar_t program[MAX_PATH] = L"";
  DWORD length = MAX_PATH;
  if (FAILED(AssocQueryStringW(ASSOCF_NOTRUNCATE | ASSOCF_INIT_IGNOREUNKNOWN,
                               ASSOCSTR_EXECUTABLE, L".html", L"open", program, &length))) {
    return false;
  }
  // ShellExecute tells success by a value above 32.
  const HINSTANCE done =
      ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(done) > 32;
}

void WaitForEnter() {
  std::string line;
  std::getline(std::cin, line);
}

}  // namespace platform
