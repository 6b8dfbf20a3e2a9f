#pragma once

#include <cstddef>
#include <string>

#include "state/run_state.h"

// The map font (kMapFont: Lucida Console 12 pt, else DejaVu Sans Mono) and
// the label font (kLabelFont: Arial bold 10 pt, else Liberation Sans Bold) at
// `dpi`. False, with a message in `error`, when neither family of one of them
// is installed.
bool LoadCheckerFonts(int dpi, std::string& error);

// The one start-up, after the platform layer is ready (the program, the
// tests, the fuzz targets and the benchmarks all start through it): RunState
// with its tables and FileBuffer, StartDirectory from `workingDirectory`, the
// two fonts at `dpi`, PlaceholderImage, and the main window with its
// controls. Returns false (with a message in `error`) when a font or the
// placeholder cannot be had; the window is then not opened.
bool StartUp(RunState& s, const std::string& workingDirectory, int dpi, std::string& error);

// The bytes of FileBuffer that may hold anything but zeros, by region: the
// first `trackBytes` of TrackData, `mapBytes` of MapBitmap and `carBytes` of
// CarBuffer (each cut to its region's room). The default is every byte.
struct FileBufferUse {
  std::size_t trackBytes = kTrackDataRoom;
  std::size_t mapBytes = kMapBitmapRoom;
  std::size_t carBytes = kCarBufferRoom;
};

// Puts a run that StartUp(s, workingDirectory, ...) began back to the state
// the start-up left, whatever happened since: RunState exactly as
// InitRunState makes it, with FileBuffer's block kept and the bytes `used`
// names zeroed (a fuzz target resets after every input, and obtaining the
// block again costs more than most inputs); every image deleted but the
// placeholder; both windows closed and the main window opened again with its
// controls. The fonts and the placeholder stay: nothing after the start-up
// loads or changes one or draws on the other. Returns false (with a message
// in `error`) when the placeholder cannot be had.
bool ResetToStartUp(RunState& s, const std::string& workingDirectory, std::string& error,
                    const FileBufferUse& used = {});

// Releases images, fonts, windows and FileBuffer.
void ReleaseStartUp(RunState& s);
