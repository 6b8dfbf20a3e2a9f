// The results as a spreadsheet: one CSV row per entry, made from the same
// entry summaries as the JSON, so the two agree value for value.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "batch/warnings.h"
#include "state/entry_facts.h"

// The columns, in order. ghostSeconds is the ghost time in seconds ("44.87");
// penalty the penalty field's text of the entry's last Penalty press; car
// the summary's car verdict; warnings the warning codes joined by spaces.
// A value the summary leaves null is an empty field.
inline constexpr const char* kResultsCsvColumns[] = {
    "number", "folder", "driver", "ghostSeconds", "rank", "penalty", "car",
    "tyres", "consumption", "fuelMass", "damage", "speed", "warnings"};

// The CSV text: UTF-8 with a byte-order mark (spreadsheet programs on
// Windows take a file without one for the ANSI code page), a header row,
// RFC 4180 quoting, CR LF line ends. A folder or driver that begins with
// = + - @ or a tab gets a leading apostrophe, so a spreadsheet shows it as
// text instead of running it as a formula.
std::string ResultsCsv(const RunFacts& facts, const std::vector<std::vector<Warning>>& entryWarnings);

// The CSV written safely to `path`; false with a message on `err`.
bool WriteResultsCsv(const std::string& path, const RunFacts& facts,
                     const std::vector<std::vector<Warning>>& entryWarnings, std::ostream& err);
