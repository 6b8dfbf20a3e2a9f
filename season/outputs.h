// The standings written out: a text table for the terminal, JSON for
// programs, CSV for spreadsheets and one HTML page for people. All UTF-8.
#pragma once

#include <string>

#include "season/points.h"
#include "season/standings.h"

namespace season {

// A round's cell as every output shows it: the points ("25"), "-" for a
// missed round; a dropped one in brackets ("[18]", "[-]").
std::string CellText(const RoundResult& r);
// "up 2", "down 1", "=", "new".
std::string MovementText(const Standing& s);

std::string TextTable(const SeasonTable& table);
std::string JsonText(const SeasonTable& table, const PointsRules& rules);
// With the byte-order mark; records end in CR LF.
std::string CsvText(const SeasonTable& table);
std::string HtmlPage(const SeasonTable& table, const PointsRules& rules);

}  // namespace season
