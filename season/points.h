// The season's rules: points by rank, dropped rounds, warnings that score
// nothing, and other spellings of drivers' names. Read from a TOML file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace season {

struct PointsRules {
  std::vector<int> points = {25, 18, 15, 12, 10, 8, 6, 4, 2, 1};  // by rank; beyond: 0
  int dropWorst = 0;  // a driver's worst rounds that do not count
  std::vector<std::string> noPointsFor = {"car_not_found", "game_corrupt"};
  // Other spelling -> the driver's name, in the file's order.
  std::vector<std::pair<std::string, std::string>> aliases;
};

enum class PointsRead { kOk, kUnreadable, kInvalid };

// Reads the points file `path` over the defaults in `rules`. On failure
// `error` says why, beginning with the file's name and, for a file that is
// read but not accepted, the line and column: "points.toml:3:14: ...".
PointsRead ReadPointsFile(const std::string& path, PointsRules& rules, std::string& error);

}  // namespace season
