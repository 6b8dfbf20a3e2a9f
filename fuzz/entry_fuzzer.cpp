// A whole entry: a hotlap folder with the reference car and one entry folder
// holding a track file and a game file cut from the input, through the Load
// press and RunEntryPipeline on the headless UI (see harness::RunEntryBytes).
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4 + 2 * kTrackDataRoom) return -1;
  RunState& s = harness::TargetRun();
  harness::RunEntryBytes(s, harness::ScratchFolder("entry"), data, size);
  harness::EndInput(s);
  return 0;
}
