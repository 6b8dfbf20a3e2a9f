#pragma once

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
// Releases images, fonts, windows and FileBuffer.
void ShutDown(RunState& s);
