// The standings over the rounds of a season: who is who, each driver's points
// per round and why, dropped rounds, positions with count-back, movement.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "season/points.h"
#include "season/summary.h"

namespace season {

// A round as given on the command line.
struct Round {
  std::string file;  // the path as given (the OS's bytes)
  Summary summary;
};

struct RoundInfo {
  std::string name;  // the track base name
  std::string date;  // the run date, or the file's name when the summary has none
  std::string file;  // the path as given, UTF-8
  int rankedEntries = 0;
};

// One driver's outcome in one round.
struct RoundResult {
  bool drove = false;                  // an entry of theirs is in the round
  std::string spelling;                // the name as that round decoded it (after aliases)
  std::string folder;                  // the entry's folder
  std::optional<int> rank;             // none: not ranked
  std::optional<SummaryPenalty> penalty;
  std::optional<std::string> warning;  // the no_points_for code that cost the points
  int points = 0;
  bool dropped = false;
};

enum class Movement { kNew, kUp, kDown, kSame };

struct Standing {
  int position = 0;  // equal for drivers that count-back and the latest round cannot part
  std::string name;  // the spelling of the latest round they drove
  int total = 0;
  std::vector<RoundResult> results;  // one per round
  std::optional<int> previousPosition;  // in the standings after the round before
  Movement movement = Movement::kNew;
};

struct SeasonTable {
  std::vector<RoundInfo> rounds;
  std::vector<Standing> standings;  // by position, then by name
};

// Whom `name` (decoded) stands for: trimmed of spaces at either end, ASCII
// letters in lower case. Two names are one driver when their keys are equal.
std::string DriverKey(const std::string& name);

// The standings after every round of `rounds`, with each driver's movement
// against the standings after all but the last.
SeasonTable ComputeStandings(const std::vector<Round>& rounds, const PointsRules& rules);

}  // namespace season
