// The rules of a competition as the organiser states them (--rules FILE, a
// TOML file): the race settings every entry must have raced with, and the
// review's thresholds. sample/rules.toml shows every key with its default.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string>

#include "state/entry_facts.h"

struct ReviewRules {
  // [settings]: as the checker reads the game file's bytes (signed, 200 is
  // -56). A setting left out is expected at the value most entries with a
  // game file share (see ExpectedSettings).
  std::array<std::optional<int>, kRaceSettingCount> settings{};
  // [review]
  int copiedStretch = 50;     // identical consecutive ghost points shared by two entries
  int offLinePixels = 12;     // map pixels from every other entry's ghost ...
  int offLinePoints = 10;     // ... for this many consecutive points
  double aheadPercent = 3.0;  // the best time ahead of the next best by more than this
};

// The settings' keys in [settings], in RaceSettingIndex order, and their
// names in the summary and in words.
extern const std::array<const char*, kRaceSettingCount> kSettingKeys;
extern const std::array<const char*, kRaceSettingCount> kSettingJsonNames;
extern const std::array<const char*, kRaceSettingCount> kSettingWords;

// Reads the rules file `path` (an OS name) into `rules`. False with a message
// on `err` naming the file, the line and the column when it cannot be read,
// is not valid TOML, holds an unknown key or a value of the wrong type or
// out of range.
bool ReadReviewRules(const std::string& path, ReviewRules& rules, std::ostream& err);
