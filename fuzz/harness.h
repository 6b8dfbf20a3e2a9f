// The roads by which an entrant's bytes reach the checker, shared by the fuzz
// targets (fuzz/*_fuzzer.cpp) and the tests that replay the inputs kept in
// tests/bad/ (tests/hostile/): a kept input goes through exactly the road on
// which the fuzzer found it.
//
// Each road starts from the program's own start-up over the headless UI.
// While an input runs, the bytes of FileBuffer that its files did not fill
// are poisoned under AddressSanitizer (FileBufferGuard): FileBuffer is one
// block, so a read past a file's end but inside the block would otherwise go
// unseen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "state/run_state.h"

namespace harness {

// For its lifetime, poisons what lies after the first `trackBytes` of
// TrackData, after the first `carBytes` of CarBuffer, and after the map
// bitmap (its 1,078-byte header and 512 × 560 pixels). Without
// AddressSanitizer it does nothing.
class FileBufferGuard {
 public:
  FileBufferGuard(RunState& s, std::size_t trackBytes, std::size_t carBytes);
  ~FileBufferGuard();
  FileBufferGuard(const FileBufferGuard&) = delete;
  FileBufferGuard& operator=(const FileBufferGuard&) = delete;

 private:
  struct Region {
    const std::uint8_t* begin;
    std::size_t size;
  };
  Region regions_[3];
};

// The headless UI and every image forgotten, then the one start-up in "/" at
// 96 dpi: RunState, the fonts, the placeholder and the main window.
void StartHeadless(RunState& s);

// Lets go of everything the input took (pictures, fonts, windows, RunState
// with FileBuffer). A fuzz target calls it after each input, so that an input
// frees as much as it takes: libFuzzer runs an input a second time, looking
// for a leak, whenever it took more than it freed. The replay tests do not
// call it: they look at the state an input left.
void EndInput(RunState& s);

// A fresh folder named after `purpose` (on the memory file system when there
// is one), ending in a separator; removed when the process ends.
const std::string& ScratchFolder(const std::string& purpose);

// The track road: the bytes (at most kTrackDataRoom, the loader refuses
// more) in TrackData with a reference car in CarBuffer, then the pipeline's
// track steps: DecodeTrackFile and, for an accepted header, the map.
void RunTrackBytes(RunState& s, const std::uint8_t* data, std::size_t size);

// The game road: the bytes written to "Fuzz.gam" in `entryFolder` (an
// existing folder ending in a separator, taken as the hotlap folder), then
// ReportGameFile reads it by its path as the program does.
void RunGameBytes(RunState& s, const std::string& entryFolder, const std::uint8_t* data,
                  std::size_t size);

// The picture loaders. Each returns false when the loaders contradict each
// other (a fault of its own, which the fuzz targets turn into a crash).
bool RunBmpBytes(const std::uint8_t* data, std::size_t size);
bool RunJpegBytes(const std::uint8_t* data, std::size_t size);

// The whole entry. An input is a 4-byte little-endian length L, the track
// file (the next L bytes, or all that is left), then the game file (the
// rest). Lays out `hotlapFolder` (an existing folder ending in a separator):
// "Ref.car", and the entry folder "Fuzz Entry" with "Fuzz.trk" and "Fuzz.gam"
// from the input; then presses Load, which chooses the folder, loads the
// reference car and runs RunEntryPipeline on the one entry.
void RunEntryBytes(RunState& s, const std::string& hotlapFolder, const std::uint8_t* data,
                   std::size_t size);

}  // namespace harness
