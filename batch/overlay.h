// The ghost overlay picture (--overlay FILE, PNG): the map of the first entry
// whose track header was accepted, as the window drew it, with every entry's
// drawn ghost points in a colour of its own, each ghost_off_line run circled
// in red, and a legend below the map in the map's own font.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/review.h"
#include "platform/raster.h"
#include "state/entry_facts.h"

// The image number the overlay is drawn on.
constexpr int kOverlayImage = 40;

// The colours of the entries' ghosts: apart from each other and from the
// map's greens, greys and blues, and from the red of the circles. Entry n
// takes colour (n − 1) mod 12.
extern const std::vector<platform::Colour> kOverlayColours;

// The map the overlay is drawn on, kept while its entry was shown.
struct OverlayMap {
  std::optional<platform::Image> map;
  int number = 0;  // its entry's number
};

// Keeps a copy of the map picture (image kMapImage) when `e` is the first
// entry shown whose track header was accepted. Called while `e` is shown.
void KeepOverlayMap(const EntryFacts& e, OverlayMap& kept);

// The overlay as a picture (for the results page); none when no map was kept.
std::optional<platform::Image> OverlayPicture(const OverlayMap& kept, const RunFacts& facts,
                                              const std::vector<OffLineRun>& runs);

// Writes the overlay picture to `path` as PNG, safely; false when it cannot.
bool WriteOverlay(const std::string& path, const platform::Image& picture);
