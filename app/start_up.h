#pragma once

#include <string>

#include "app/run_state.h"

// The map font (kMapFont: Lucida Console 12 pt, else DejaVu Sans Mono) and
// the label font (kLabelFont: Arial bold 10 pt, else Liberation Sans Bold) at
// `dpi`. False, with a message in `error`, when neither family of one of them
// is installed.
bool LoadCheckerFonts(int dpi, std::string& error);

// Start-up after the platform layer is ready: RunState with its tables and
// FileBuffer, StartDirectory, the two fonts and PlaceholderImage. Returns
// false (with a message in `error`) when a font or the placeholder cannot be
// had.
bool StartUp(RunState& s, std::string& error);
// Releases images, fonts, windows and FileBuffer.
void ShutDown(RunState& s);
