// The console the program runs in, and the user's default browser: what a
// program started by dropping a folder on it needs to show its results.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace platform {

// While it lives, the UTF-8 text the program writes to std::cout and
// std::cerr (the batch and season programs' terminal texts, JSON) shows as
// its characters in a Windows console: written there through the console's
// wide API, since the console's code page would show the bytes of an
// accented name as other characters. Output to a file or a pipe, and all
// output on Linux, stays the very bytes written. One per program, made first
// in main.
class ConsoleText {
 public:
  ConsoleText();
  ~ConsoleText();
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

 private:
  // A stream's console buffer while it is in use (none for a stream that
  // is not a console), and the buffer it stands in for.
  struct Swap {
    std::unique_ptr<std::streambuf> buffer;
    std::streambuf* old = nullptr;
  };
  Swap out_, err_;
};

// Whether the console of the program is its own alone: Windows made it for
// this process (a folder dropped on the program in Explorer, a double
// click), so it closes as soon as the program ends, and its input and
// output are that console. False on Linux, and on Windows when the program
// runs in a console that a shell or another program shares with it, or its
// input or output is redirected.
bool ConsoleIsOwnedAlone();

// Opens the file `path` (a name, absolute) in the program the user chose
// for its kind (a page in the default browser). False when no program is
// registered for it or it cannot be started; on Linux always false.
bool OpenInBrowser(const std::string& path);

// Waits until a line (Enter) or the end of input arrives on standard input.
void WaitForEnter();

}  // namespace platform
