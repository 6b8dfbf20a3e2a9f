// A game file through ReportGameFile, read from a real file in an entry
// folder as the program reads it (see harness::RunGameBytes).
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunState& s = harness::TargetRun();
  harness::RunGameBytes(s, harness::ScratchFolder("game"), data, size);
  harness::EndInput(s);
  return 0;
}
