// The batch program's command line, checked against the hotlap folder before
// anything runs: a mistake is a usage message and nothing is written.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct BatchOptions {
  std::vector<std::string> penalties;  // ENTRY[=TIME] as given
  std::optional<std::string> json;     // a file, "-" for stdout
  std::optional<std::string> html, csv;  // the results page, the CSV
  bool strict = false;
  std::optional<std::string> rules, overlay;  // the review's rules file, its picture
  std::string folder;  // as given
};

// Parses `args`. Returns false with `status` set when the program is done
// (--help: usage on `out`) or the line is wrong (a message and the usage on
// `err`).
bool ParseBatchOptions(const std::vector<std::string>& args, BatchOptions& o, std::ostream& out,
                       std::ostream& err, int& status);

// The hotlap folder as the run will find it: its entry folders in the run's
// order, those past the last one checked, and the names of the files End may
// write there.
struct HotlapPlan {
  std::string folder;  // absolute, ending in a separator
  std::vector<std::string> entries;
  std::vector<std::string> skipped;
  std::vector<std::string> ownFiles;  // reference car files, report names (lower case)
};

// Lists the hotlap folder. False with a message on `err` when it is missing,
// not a folder or cannot be listed.
bool PlanHotlapFolder(const std::string& given, HotlapPlan& plan, std::ostream& err);

// Resolves each --penalty ENTRY[=TIME] against the entry folders: the whole
// text when it names an entry folder, else split at the last '='. TIME is a
// whole number from -32768 to 32767 in decimal (6000 when left out). False
// with a message on `err` for an entry that is no entry folder, one past the
// last checked, or a TIME that is not such a number.
bool ResolvePenalties(const std::vector<std::string>& given, const HotlapPlan& plan,
                      std::map<std::string, std::string>& penalties, std::ostream& err);

// Whether `path` may take an output of the run (the summary, say): not an
// empty name, not a file of an entry, not a report or reference car file of
// the hotlap folder. False with a message on `err` naming `option`.
bool CheckOutputPath(const std::string& option, const std::string& path, const HotlapPlan& plan,
                     std::ostream& err);

constexpr char kBatchProgram[] = "torvanic-hotlap-batch";
