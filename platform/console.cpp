// Linux: a program there always runs in a terminal that a shell owns, and a
// results page is opened by whoever asked for it.
#include "platform/console.h"

#include <iostream>
#include <streambuf>

namespace platform {

// A terminal there takes UTF-8 as it is.
ConsoleText::ConsoleText() = default;
ConsoleText::~ConsoleText() = default;

bool ConsoleIsOwnedAlone() { return false; }

bool OpenInBrowser(const std::string&) { return false; }

void WaitForEnter() {
  std::string line;
  std::getline(std::cin, line);
}

}  // namespace platform
