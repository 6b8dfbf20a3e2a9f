// What the organiser should look at, read from the facts of a run: one
// warning per finding, with a code for programs, a text in words (UTF-8) and
// the details a program may need (the other entry, a setting, a place).
#pragma once

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>
#include <vector>

#include "state/entry_facts.h"

struct Warning {
  std::string code;
  std::string text;
  nlohmann::ordered_json details = nlohmann::ordered_json::object();
};

// What became of a file, as the summary and the warnings' details name it:
// "used", "not_found", "too_large", "unreadable", "outside_folder",
// "not_a_picture".
const char* FileUseName(FileUse use);

// Ghosts with fewer drawn points than this are not compared: a lap that
// short says nothing about who drove it.
constexpr std::size_t kMinCopiedGhostPoints = 5;

// The warnings of each entry (in the order of facts.entries) that its own
// facts and End's verdicts give: files missing or refused, a refused track
// header, a game file without a track entry, the car, no ghost lap, a track
// no other entry raced.
std::vector<std::vector<Warning>> EntryWarnings(const RunFacts& facts);

// Adds ghost_copied to both entries of every pair whose drawn ghost points
// are equal, point for point (at least kMinCopiedGhostPoints of them), with a
// line on `err` per pair.
void MarkCopiedGhosts(const RunFacts& facts, std::vector<std::vector<Warning>>& warnings,
                      std::ostream& err);

// The warnings of the run as a whole: entry folders left out.
std::vector<Warning> RunWarnings(const RunFacts& facts);
