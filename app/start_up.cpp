#include "app/start_up.h"

#include "app/main_window.h"
#include "state/placeholder_image.h"
#include "platform/files.h"
#include "platform/raster.h"
#include "platform/ui.h"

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
  const auto& placeholder = PlaceholderBmp();
  if (!platform::CreateImageFromBmp(kPlaceholderImage, placeholder.data(), placeholder.size())) {
    error = "the placeholder picture could not be made";
    return false;
  }
  OpenMainWindow(s);
  return true;
}

void ShutDown(RunState& s) {
  ui::CloseWindow(kViewerWindow);
  ui::CloseWindow(kMainWindow);
  platform::DeleteAllImages();
  platform::DeleteAllFonts();
  s.FileBuffer.clear();
  s.FileBuffer.shrink_to_fit();
}
