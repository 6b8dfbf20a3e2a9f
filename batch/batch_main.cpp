// torvanic-hotlap-batch [--penalty ENTRY[=TIME]]... [--json FILE|-] [--strict] HOTLAP_FOLDER
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "platform/files.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
  if (!ui::Init(argc, argv)) return kBatchFailed;
  const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
  const int status = RunBatch(args, std::cout, std::cerr);
  ui::Shutdown();
  return status;
}
