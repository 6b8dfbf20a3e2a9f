/*
 * Reads a TOML points file over a copy of the given rules and checks each top-level key. Faults go
 * into one collector that keeps the earliest by source position, so the reported error is the
 * first one in the file even though the table is walked by key. The caller's rules are replaced
 * only when the file parses and no fault was noted. Keys the file leaves out keep the values
 * already in the rules, and an unknown key is a fault.
 */
#include "season/points.h"

#include <toml++/toml.h>

#include <sstream>

#include "platform/codepage.h"
#include "platform/files.h"

namespace season {

namespace {

// Builds the "file:line:column: " prefix from the start of the region, matching the prefix that
// content faults get further down.
std::string At(const std::string& file, const toml::source_region& where) {
  return file + ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column) +
         ": ";
}

// The first fault in the file's own order (a table iterates by key).
struct Fault {
  // Holds the position of the earliest fault seen so far; it means nothing until found is true.
  toml::source_position at{};
  std::string text;
  bool found = false;

  void Note(const toml::source_region& where, std::string message) {
    // The strict comparison keeps the first message when two faults start at the same position.
    if (!found || where.begin < at) {
      at = where.begin;
      text = std::move(message);
      found = true;
    }
  }
};

// A whole number 0 or more that fits an int.
bool Count(const toml::node& node, int& out) {
  const auto* value = node.as_integer();
  // The upper bound keeps the cast below within int. For example, 3000000000 is refused rather
  // than wrapped, and so is -1.
  if (value == nullptr || value->get() < 0 || value->get() > 1'000'000'000) return false;
  // On refusal out is left unchanged, so drop_worst keeps its previous value.
  out = static_cast<int>(value->get());
  return true;
}

}  // namespace

PointsRead ReadPointsFile(const std::string& path, PointsRules& rules, std::string& error) {
  const std::string file = platform::NameUtf8(path);
  std::string text;
  if (!platform::ReadWholeFile(path, text)) {
    error = file + ": cannot be read (no such file, or not a readable file)";
    return PointsRead::kUnreadable;
  }
  toml::table table;
  try {
    // Passing the file name as the source path makes parse_error positions carry it.
    table = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    error = At(file, e.source()) + std::string(e.description());
    return PointsRead::kInvalid;
  }
  // Work on a copy so that a file refused halfway leaves the caller's rules untouched.
  PointsRules read = rules;
  Fault fault;
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    if (name == "points") {
      const toml::array* list = node.as_array();
      if (list == nullptr) {
        fault.Note(node.source(), "points must be a list of whole numbers 0 or more, like [25, 18, 15]");
        continue;
      }
      // A given list replaces the defaults entirely. With an empty list every rank scores 0.
      read.points.clear();
      for (const toml::node& value : *list) {
        int points = 0;
        if (!Count(value, points)) {
          fault.Note(value.source(), "points must be whole numbers 0 or more");
        }
        // A refused element is still pushed as 0. The fault already refuses the whole file, so the
        // value is never used.
        read.points.push_back(points);
      }
    } else if (name == "drop_worst") {
      if (!Count(node, read.dropWorst)) {
        fault.Note(node.source(), "drop_worst must be a whole number 0 or more");
      }
    } else if (name == "no_points_for") {
      const toml::array* list = node.as_array();
      if (list == nullptr) {
        fault.Note(node.source(),
                   "no_points_for must be a list of warning codes, like [\"car_not_found\"]");
        continue;
      }
      // As with points, a given list replaces the default codes rather than adding to them.
      read.noPointsFor.clear();
      for (const toml::node& value : *list) {
        if (!value.is_string()) {
          fault.Note(value.source(), "no_points_for must hold warning codes as text");
          continue;
        }
        read.noPointsFor.push_back(value.as_string()->get());
      }
    } else if (name == "aliases") {
      const toml::table* aliases = node.as_table();
      if (aliases == nullptr) {
        fault.Note(node.source(), "aliases must be a table: [aliases], then \"other spelling\" = \"name\"");
        continue;
      }
      for (const auto& [other, value] : *aliases) {
        if (!value.is_string()) {
          fault.Note(value.source(),
                     "the alias \"" + std::string(other.str()) + "\" must name a driver as text");
          continue;
        }
        // Aliases are appended to any already in the rules instead of replacing them.
        read.aliases.emplace_back(std::string(other.str()), value.as_string()->get());
      }
    } else {
      // The fault points at the key itself, not at its value.
      fault.Note(key.source(), "unknown key \"" + name +
                                   "\" (the keys are points, drop_worst, no_points_for and [aliases])");
    }
  }
  if (fault.found) {
    error = file + ":" + std::to_string(fault.at.line) + ":" + std::to_string(fault.at.column) +
            ": " + fault.text;
    return PointsRead::kInvalid;
  }
  // The rules are committed only here, after every key has passed.
  rules = read;
  return PointsRead::kOk;
}

}  // namespace season
