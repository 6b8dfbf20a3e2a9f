// torvanic-hotlap-season [--points FILE] [--json FILE|-] [--html FILE] [--csv FILE] ROUND...
#include <iostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "season/season.h"

int main(int argc, char** argv) {
  const platform::ConsoleText console;
  const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
  return RunSeason(args, std::cout, std::cerr);
}
