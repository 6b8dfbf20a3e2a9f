// The organiser's review: four checks over the facts of a whole run, each a
// warning added to the entries it finds (settings_differ,
// ghost_stretch_copied, ghost_off_line, time_ahead_of_field), so that the
// summary and every later output show them.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <vector>

#include "batch/rules.h"
#include "batch/warnings.h"
#include "state/entry_facts.h"

// A run of consecutive ghost points of one entry that lie off every other
// entry's line: the overlay circles it.
struct OffLineRun {
  std::size_t entry = 0;  // index into facts.entries
  std::size_t first = 0;  // index into the entry's drawnGhost
  std::size_t length = 0;
  double largest = 0;  // the largest distance, map pixels
};

// The settings each entry is judged against: the rules' value, else the
// value more than half of the entries with a game file share; none when
// neither gives one (that setting is not judged). Only game files read as
// far as their track entry count, and are judged.
std::array<std::optional<int>, kRaceSettingCount> ExpectedSettings(const RunFacts& facts,
                                                                   const ReviewRules& rules);

// Runs the four checks and adds their warnings to `warnings` (one vector per
// entry of facts.entries). Returns the off-line runs it found.
std::vector<OffLineRun> ReviewRun(const RunFacts& facts, const ReviewRules& rules,
                                  std::vector<std::vector<Warning>>& warnings);

// The review's findings, one line each, under the heading "Review"; nothing
// when there are none.
void PrintReview(const RunFacts& facts, const std::vector<std::vector<Warning>>& warnings,
                 std::ostream& out);
