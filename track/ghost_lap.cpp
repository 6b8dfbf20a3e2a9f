#include <cmath>

#include "platform/raster.h"
#include "platform/ui.h"
#include "track/track.h"
#include "track/track_file.h"

namespace {

using namespace track;

constexpr platform::Colour kGhostDot = platform::Rgb(0, 0, 255);

// A ghost coordinate in map pixels: the quotient in double, rounded to the
// nearest integer with ties to even (the default rounding mode).
int GhostPixel(std::uint16_t c, float k) {
  return static_cast<int>(std::nearbyint(static_cast<double>(c) / static_cast<double>(k)));
}

}  // namespace

void DrawGhostLap(RunState& s) {
  EntryFacts* facts = CurrentEntryFacts(s);
  if (s.GhostTime >= kNoLapTime) {
    ui::AppendLine(kLogEditor, "kein Ghost!");
    if (facts != nullptr) facts->noGhostLap = true;
    return;
  }
  platform::BeginDrawing(kMapImage);
  if (facts != nullptr) facts->drawnGhost.clear();

  const ByteView v = TrackBytes(s);
  const std::int64_t section = s.TrackLayout.GhostSectionOffset;
  // k = Scale × 29.5 ÷ 100, rounded to single precision (29.5 at Scale 100).
  const float k = static_cast<float>(s.TrackLayout.Scale * 29.5 / 100.0);

  // Layout 120 leaves bytes 2, 6 and 10 of the first point zero.
  bool is120 = true;
  for (std::int64_t probe : kLayoutProbe) is120 = is120 && v.S16(section + probe) == 0;
  const std::int64_t stride = is120 ? kStride120 : kStride110;
  const std::int64_t yAt = is120 ? kY120 : kY110;

  // Points j = 0 … M (M + 1 of them), none starting past the loaded bytes:
  // such a point reads X = 0 and is skipped anyway. A negative M gives none.
  // With Scale 0 there is no pixel position for any point; none is drawn.
  if (k != 0.0f) {
    const std::int64_t m = s.TrackLayout.GhostPointCount;
    for (std::int64_t j = 0; j <= m; ++j) {
      const std::int64_t at = section + kGhostPoints + j * stride;
      if (at >= v.size) break;
      const std::uint16_t unitsX = v.U16(at);
      const std::uint16_t unitsY = v.U16(at + yAt);
      const int x = GhostPixel(unitsX, k);
      const int y = 511 - GhostPixel(unitsY, k);
      if (x < 1 || x > 510 || y < 1 || y > 510) continue;
      // The 3 × 3 dot centred on the point.
      platform::DrawBox(x - 1, y - 1, 3, 3, kGhostDot);
      if (facts != nullptr) {
        facts->drawnGhost.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                     unitsX, unitsY});
      }
    }
  }

  platform::EndDrawing();
  ui::ShowImage(kTrackMapView, kMapImage);
  ui::AppendLine(kLogEditor, is120 ? "Ghost = 120" : "Ghost = 110");
  if (facts != nullptr) facts->ghostLayout = is120 ? 120 : 110;
}
