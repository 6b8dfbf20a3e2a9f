#include "app/start_up.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "state/placeholder_image.h"
#include "platform/files.h"
#include "platform/raster.h"
#include "platform/ui.h"

namespace {

// The three regions tile FileBuffer, so zeroing each whole zeroes it all.
static_assert(kTrackDataOffset == 0 && kTrackDataOffset + kTrackDataRoom == kMapBitmapOffset &&
              kMapBitmapOffset + kMapBitmapRoom == kCarBufferOffset &&
              kCarBufferOffset + kCarBufferRoom == kFileBufferSize);

// The start-up's steps after the fonts: the placeholder and the main window.
bool MakePlaceholderAndWindow(RunState& s, std::string& error) {
  const auto& placeholder = PlaceholderBmp();
  if (!platform::CreateImageFromBmp(kPlaceholderImage, placeholder.data(), placeholder.size())) {
    error = "the placeholder picture could not be made";
    return false;
  }
  OpenMainWindow(s);
  return true;
}

// RunState as InitRunState makes it for `workingDirectory`, but without
// FileBuffer's block. Made once and kept: InitRunState obtains and zeroes
// the block, which is what a reset avoids.
const RunState& FreshState(const std::string& workingDirectory) {
  static RunState fresh;
  static std::string madeFor;
  static bool made = false;
  if (!made || madeFor != workingDirectory) {
    InitRunState(fresh, workingDirectory);
    fresh.FileBuffer = {};
    madeFor = workingDirectory;
    made = true;
  }
  return fresh;
}

void ZeroUsedBytes(std::vector<std::uint8_t>& buffer, const FileBufferUse& used) {
  if (buffer.size() != kFileBufferSize) {
    buffer.assign(kFileBufferSize, 0);
    return;
  }
  std::memset(buffer.data() + kTrackDataOffset, 0, std::min(used.trackBytes, kTrackDataRoom));
  std::memset(buffer.data() + kMapBitmapOffset, 0, std::min(used.mapBytes, kMapBitmapRoom));
  std::memset(buffer.data() + kCarBufferOffset, 0, std::min(used.carBytes, kCarBufferRoom));
}

}  // namespace

bool LoadCheckerFonts(int dpi, std::string& error) {
  if (!platform::LoadFont(kMapFont, platform::Face::Mono, 12, dpi)) {
    error = "neither Lucida Console nor DejaVu Sans Mono is installed "
            "(Debian package fonts-dejavu-core)";
    return false;
  }
  if (!platform::LoadFont(kLabelFont, platform::Face::SansBold, 10, dpi)) {
    error = "neither Arial Bold nor Liberation Sans Bold is installed "
            "(Debian package fonts-liberation)";
    return false;
  }
  return true;
}

bool StartUp(RunState& s, const std::string& workingDirectory, int dpi, std::string& error) {
  InitRunState(s, workingDirectory);
  if (!LoadCheckerFonts(dpi, error)) return false;
  return MakePlaceholderAndWindow(s, error);
}

bool ResetToStartUp(RunState& s, const std::string& workingDirectory, std::string& error,
                    const FileBufferUse& used) {
  ui::CloseWindow(kViewerWindow);
  ui::CloseWindow(kMainWindow);
  platform::Image placeholder = platform::TakeImage(kPlaceholderImage);
  platform::DeleteAllImages();
  // Every field comes from the fresh state but FileBuffer's block. The old
  // state is destroyed rather than assigned over: a string assigned over
  // keeps its block, while a fuzz target's input must free as much as it
  // took; and destroying and copying touches each field twice, not three
  // times as moving it out first would (the reset is timed against the
  // smallest fuzz input).
  std::vector<std::uint8_t> buffer = std::move(s.FileBuffer);
  ZeroUsedBytes(buffer, used);
  s.~RunState();
  ::new (static_cast<void*>(&s)) RunState(FreshState(workingDirectory));
  s.FileBuffer = std::move(buffer);
  if (placeholder.rgb.empty() ||
      !platform::CreateImageFrom(kPlaceholderImage, std::move(placeholder))) {
    return MakePlaceholderAndWindow(s, error);
  }
  OpenMainWindow(s);
  return true;
}

void ReleaseStartUp(RunState& s) {
  ui::CloseWindow(kViewerWindow);
  ui::CloseWindow(kMainWindow);
  platform::DeleteAllImages();
  platform::DeleteAllFonts();
  s.FileBuffer.clear();
  s.FileBuffer.shrink_to_fit();
}
