#include <algorithm>

#include "game/game.h"

namespace {

// Entry numbers run from 1; the tables have slots up to 101, so never more
// entries than that are compared, whatever EntryList holds.
std::size_t ComparedEntries(const RunState& s) {
  return std::min(s.EntryList.size(), s.TrackIdTable.size() - 1);
}

}  // namespace

bool RacedByNoOtherEntry(const RunState& s, std::size_t i) {
  const std::size_t n = ComparedEntries(s);
  if (i < 1 || i > n) return false;
  std::size_t differing = 0;
  for (std::size_t j = 1; j <= n; ++j) {
    if (s.TrackIdTable[j] != s.TrackIdTable[i]) ++differing;
  }
  // n - 1 differing: no other entry raced this track.
  return differing == n - 1;
}

void CheckTrackIdentities(RunState& s) {
  const std::size_t n = ComparedEntries(s);
  bool anyReported = false;
  for (std::size_t i = 1; i <= n; ++i) {
    // Each warning goes in front of the previous one, so they read in
    // decreasing entry order.
    const bool alone = RacedByNoOtherEntry(s, i);
    if (EntryFacts* facts = EntryFactsOf(s, static_cast<int>(i))) facts->racedByNoOtherEntry = alone;
    if (alone) {
      anyReported = true;
      s.RunLog = s.LineBreak + "WARNING: " + s.DriverTable[i] + " Game corrupt !!!!" + s.RunLog;
    }
  }
  if (!anyReported) s.RunLog = s.LineBreak + "Track><Games: ok" + s.RunLog;
  s.Facts.trackIdentitiesAgree = !anyReported;
}
