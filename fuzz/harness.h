// The roads by which an entrant's bytes reach the checker, shared by the fuzz
// targets (fuzz/*_fuzzer.cpp) and the tests that replay the inputs kept in
// tests/bad/ (tests/hostile/): a kept input goes through exactly the road on
// which the fuzzer found it.
//
// A process starts the program once (StartHeadless: the program's own
// start-up over the headless UI); each road takes the run as the start-up
// left it, and EndInput puts it back there after the input. While an input
// runs, the bytes of FileBuffer that its files did not fill are poisoned
// under AddressSanitizer (FileBufferGuard): FileBuffer is one block, so a
// read past a file's end but inside the block would otherwise go unseen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/run_state.h"

namespace harness {

// The bytes of MapBitmap the map drawing writes: the bitmap's header and
// 512 × 560 pixels of one byte.
constexpr std::size_t kMapBitmapUsed = 1078 + 512 * 560;

// For its lifetime, poisons what lies after the first `trackBytes` of
// TrackData, after the first `carBytes` of CarBuffer, and after the first
// `mapBytes` of MapBitmap (by default the map bitmap's 1,078-byte header and
// 512 × 560 pixels; 0 for a road that draws no map). Without
// AddressSanitizer it does nothing.
//
// What it leaves open is also all an input can write to FileBuffer (a write
// to a poisoned byte is a fault too), so the next EndInput zeroes only that:
// the open bytes of every guard made since the last EndInput.
class FileBufferGuard {
 public:
  FileBufferGuard(RunState& s, std::size_t trackBytes, std::size_t carBytes,
                  std::size_t mapBytes = kMapBitmapUsed);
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

// The run a fuzz target keeps for its process: started by StartHeadless on
// the first call, put back by EndInput after every input.
RunState& TargetRun();

// Puts the run back to the state StartHeadless left (ResetToStartUp after
// the headless UI is forgotten), FileBuffer zeroed where the guards since the
// last call left it open, or whole when none was made. Only the map picture
// is kept, for its storage: the map drawing replaces it before it is read. A fuzz target calls it
// after each input: the input then frees as much as it took, and libFuzzer
// only runs an input a second time, looking for a leak, when it took more
// than it freed. The replay tests call it after looking at the state an
// input left.
void EndInput(RunState& s);

// A fresh folder named after `purpose` (on the memory file system when there
// is one), ending in a separator; removed when the process ends.
const std::string& ScratchFolder(const std::string& purpose);

// Each road below takes `s` as StartHeadless or EndInput left it.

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

// An entry road's input: the track file's length, the track file, the game
// file. Inline, so that the seed writer, which links no road, makes it too.
inline std::vector<std::uint8_t> EntryInput(const std::vector<std::uint8_t>& track,
                                            const std::vector<std::uint8_t>& game) {
  std::vector<std::uint8_t> in;
  in.reserve(4 + track.size() + game.size());
  for (int i = 0; i < 4; ++i) in.push_back(static_cast<std::uint8_t>(track.size() >> (8 * i)));
  in.insert(in.end(), track.begin(), track.end());
  in.insert(in.end(), game.begin(), game.end());
  return in;
}

}  // namespace harness
