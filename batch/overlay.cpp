#include "batch/overlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "platform/codepage.h"
#include "platform/files.h"
#include "state/run_state.h"

const std::vector<platform::Colour> kOverlayColours = {
    platform::Rgb(255, 0, 255), platform::Rgb(255, 128, 0),   platform::Rgb(128, 0, 255),
    platform::Rgb(0, 200, 255), platform::Rgb(120, 60, 0),    platform::Rgb(255, 200, 0),
    platform::Rgb(200, 0, 120), platform::Rgb(0, 140, 140),   platform::Rgb(255, 120, 180),
    platform::Rgb(90, 0, 90),   platform::Rgb(180, 120, 255), platform::Rgb(0, 70, 200),
};

namespace {

constexpr platform::Colour kCircle = platform::Rgb(255, 0, 0);
constexpr platform::Colour kLegendBack = platform::Rgb(255, 255, 255);
constexpr platform::Colour kLegendText = platform::Rgb(0, 0, 0);
constexpr platform::Colour kLeftOutText = platform::Rgb(110, 110, 110);
constexpr int kLegendColumns = 2;
constexpr int kSwatch = 12;
constexpr int kPad = 4;

platform::Colour ColourOf(const EntryFacts& e) {
  return kOverlayColours[static_cast<std::size_t>(e.number - 1) % kOverlayColours.size()];
}

// Whether `e` raced another track than the map's, by the game files'
// track identities (an entry or a map without one is not told apart).
bool OtherTrack(const EntryFacts& e, const EntryFacts& mapEntry) {
  const auto identity = [](const EntryFacts& f) {
    return f.gameFile ? f.gameFile->trackIdentity : std::nullopt;
  };
  return identity(e) && identity(mapEntry) && *identity(e) != *identity(mapEntry);
}

// A red ring, two pixels wide, round the run's points.
void CircleRun(const std::vector<DrawnGhostPoint>& ghost, const OffLineRun& run) {
  double cx = 0, cy = 0;
  for (std::size_t k = run.first; k < run.first + run.length; ++k) {
    cx += ghost[k].x;
    cy += ghost[k].y;
  }
  cx /= static_cast<double>(run.length);
  cy /= static_cast<double>(run.length);
  double radius = 0;
  for (std::size_t k = run.first; k < run.first + run.length; ++k) {
    radius = std::max(radius, std::hypot(ghost[k].x - cx, ghost[k].y - cy));
  }
  radius = std::max(radius + 6, 8.0);
  const int reach = static_cast<int>(radius) + 2;
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const double d = std::hypot(dx, dy);
      if (d >= radius - 1 && d < radius + 1) {
        platform::Plot(static_cast<int>(std::lround(cx)) + dx,
                       static_cast<int>(std::lround(cy)) + dy, kCircle);
      }
    }
  }
}

enum class Swatch { kColour, kOtherTrack, kNoGhost };

// A legend's box: the entry's colour, or a grey outline (crossed for an
// entry that raced another track).
void DrawSwatch(int x, int y, Swatch swatch, platform::Colour colour) {
  if (swatch == Swatch::kColour) {
    platform::DrawBox(x, y, kSwatch, kSwatch, colour);
    return;
  }
  const int far = kSwatch - 1;
  platform::DrawLine(x, y, x + far, y, kLeftOutText);
  platform::DrawLine(x + far, y, x + far, y + far, kLeftOutText);
  platform::DrawLine(x + far, y + far, x, y + far, kLeftOutText);
  platform::DrawLine(x, y + far, x, y, kLeftOutText);
  if (swatch == Swatch::kOtherTrack) {
    platform::DrawLine(x, y, x + far, y + far, kLeftOutText);
    platform::DrawLine(x + far, y, x, y + far, kLeftOutText);
  }
}

// `text` cut at the end, character by character, until it fits `width`.
std::string Fitted(std::string text, int width) {
  while (!text.empty() && platform::TextWidth(text) > width) text.pop_back();
  return text;
}

}  // namespace

void KeepOverlayMap(const EntryFacts& e, OverlayMap& kept) {
  if (kept.map || !e.trackHeaderAccepted) return;
  if (const platform::Image* map = platform::FindImage(kMapImage)) {
    kept.map = *map;
    kept.number = e.number;
  }
}

namespace {

// Draws the overlay as image kOverlayImage; false when no map was kept.
bool DrawOverlay(const OverlayMap& kept, const RunFacts& facts,
                 const std::vector<OffLineRun>& runs) {
  const std::vector<EntryFacts>& entries = facts.entries;
  const auto mapIt = std::find_if(entries.begin(), entries.end(),
                                  [&](const EntryFacts& e) { return e.number == kept.number; });
  if (!kept.map || mapIt == entries.end()) return false;
  const EntryFacts& mapEntry = *mapIt;
  const int width = kept.map->width;
  const int mapHeight = kept.map->height;
  const int row = std::max(platform::FontCellHeight(kMapFont), kSwatch) + kPad;
  const int rows = static_cast<int>((entries.size() + kLegendColumns - 1) / kLegendColumns);
  // One more row for the key of the grey boxes.
  const int height = mapHeight + 2 * kPad + (rows + 1) * row;

  // The map on top, the legend's white below it.
  platform::Image picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0xFF);
  std::copy(kept.map->rgb.begin(), kept.map->rgb.end(), picture.rgb.begin());
  // The window's 3 × 3 dot for every point, entry after entry; the map's own
  // ghost lies under its entry's dots. An entry's points on one pixel are
  // one dot.
  std::vector<int> drawnBy(static_cast<std::size_t>(width) * mapHeight, -1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryFacts& e = entries[i];
    if (OtherTrack(e, mapEntry)) continue;
    const platform::Colour colour = ColourOf(e);
    for (const DrawnGhostPoint& p : e.drawnGhost) {
      if (p.x < 1 || p.y < 1 || p.x > width - 2 || p.y > mapHeight - 2) continue;
      int& last = drawnBy[static_cast<std::size_t>(p.y) * width + p.x];
      if (last == static_cast<int>(i)) continue;
      last = static_cast<int>(i);
      for (int y = p.y - 1; y <= p.y + 1; ++y) {
        std::uint8_t* px = picture.rgb.data() + (static_cast<std::size_t>(y) * width + p.x - 1) * 3;
        for (int x = 0; x < 3; ++x, px += 3) {
          px[0] = static_cast<std::uint8_t>(platform::RedOf(colour));
          px[1] = static_cast<std::uint8_t>(platform::GreenOf(colour));
          px[2] = static_cast<std::uint8_t>(platform::BlueOf(colour));
        }
      }
    }
  }
  if (!platform::CreateImageFrom(kOverlayImage, std::move(picture))) return false;

  platform::BeginDrawing(kOverlayImage);
  for (const OffLineRun& run : runs) {
    if (run.entry < entries.size() && !OtherTrack(entries[run.entry], mapEntry)) {
      CircleRun(entries[run.entry].drawnGhost, run);
    }
  }

  // The legend: colour, entry number, driver; two columns. An entry left
  // out of the map has a crossed grey box, one without a ghost an empty
  // one; the last line says which is which.
  platform::ChooseFont(kMapFont);
  const int column = width / kLegendColumns;
  bool otherTrack = false, noGhost = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryFacts& e = entries[i];
    const int x = static_cast<int>(i % kLegendColumns) * column + kPad;
    const int y = mapHeight + kPad + static_cast<int>(i / kLegendColumns) * row;
    const std::string driver = e.trackHeaderAccepted && !e.ghostDriver.empty()
                                   ? e.ghostDriver
                                   : platform::NameText(e.folder);
    Swatch swatch = Swatch::kColour;
    if (OtherTrack(e, mapEntry)) {
      swatch = Swatch::kOtherTrack;
      otherTrack = true;
    } else if (e.drawnGhost.empty()) {
      swatch = Swatch::kNoGhost;
      noGhost = true;
    }
    DrawSwatch(x, y + (row - kPad - kSwatch) / 2, swatch, ColourOf(e));
    const int textX = x + kSwatch + kPad;
    const std::string text = std::to_string(e.number) + " " + driver;
    platform::DrawText(textX, y, Fitted(text, column - (textX - x) - kPad),
                       swatch == Swatch::kColour ? kLegendText : kLeftOutText, kLegendBack);
  }
  int x = kPad;
  const int y = mapHeight + kPad + rows * row;
  for (const auto& [shown, swatch, text] :
       {std::tuple(otherTrack, Swatch::kOtherTrack, "other track, not drawn"),
        std::tuple(noGhost, Swatch::kNoGhost, "no ghost")}) {
    if (!shown) continue;
    DrawSwatch(x, y + (row - kPad - kSwatch) / 2, swatch, 0);
    platform::DrawText(x + kSwatch + kPad, y, text, kLeftOutText, kLegendBack);
    x += kSwatch + 2 * kPad + platform::TextWidth(text) + 3 * kPad;
  }
  platform::EndDrawing();
  return true;
}

}  // namespace

std::optional<platform::Image> OverlayPicture(const OverlayMap& kept, const RunFacts& facts,
                                              const std::vector<OffLineRun>& runs) {
  std::optional<platform::Image> picture;
  if (DrawOverlay(kept, facts, runs)) {
    if (const platform::Image* drawn = platform::FindImage(kOverlayImage)) picture = *drawn;
  }
  platform::DeleteImage(kOverlayImage);
  return picture;
}

bool WriteOverlay(const std::string& path, const platform::Image& picture) {
  std::vector<std::uint8_t> png;
  return platform::EncodePng(picture, png) && platform::WriteFileSafely(path, png.data(), png.size());
}
