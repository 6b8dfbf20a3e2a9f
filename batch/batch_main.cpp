// torvanic-hotlap-batch [--penalty ENTRY[=TIME]]... [--json FILE|-] [--html FILE] [--csv FILE]
//                       [--strict] HOTLAP_FOLDER
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/drop_start.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
  const platform::ConsoleText console;
  if (!ui::Init(argc, argv)) return kBatchFailed;
  const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
  // A folder dropped on the program in Explorer: a console of its own.
  const int status = IsDropStart(args, platform::ConsoleIsOwnedAlone())
                         ? RunDropStart(args.front(), std::cout, std::cerr, ConsoleDropStartActions())
                         : RunBatch(args, std::cout, std::cerr);
  ui::Shutdown();
  return status;
}
