// torvanic-hotlap-season: the standings of a season from the batch
// program's summaries of its rounds.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses.
constexpr int kSeasonDone = 0;
constexpr int kSeasonFailed = 1;    // a round or the points file cannot be read or is no summary, an output not written
constexpr int kSeasonBadUsage = 2;  // bad options, a round given twice, a points file refused

// Runs the season program on `args` (without the program name). The table
// goes to `out` (or the JSON with "--json -"), messages to `err`. Nothing is
// written unless every input was accepted.
int RunSeason(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
