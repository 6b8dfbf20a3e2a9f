// A track file through DecodeTrackFile and the four drawing steps, as
// RunEntryPipeline runs them once LoadEntryFiles has put the file into
// TrackData.
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // LoadEntryFiles refuses a longer track file.
  if (size > kTrackDataRoom) return -1;
  RunState& s = harness::TargetRun();
  harness::RunTrackBytes(s, data, size);
  harness::EndInput(s);
  return 0;
}
