// A round of the season: the batch program's summary of one hotlap folder,
// read back. Only what the standings need is taken; other fields are left.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace season {

// The summary layout this program reads ("summaryVersion").
constexpr int kSummaryVersion = 1;

struct SummaryPenalty {
  std::optional<int> time;   // hundredths of a second, as typed into the Penalty field
  std::optional<int> press;  // which press of Penalty
};

struct SummaryWarning {
  std::string code;
  std::string text;
};

struct SummaryEntry {
  int number = 0;
  std::string folder;
  std::optional<std::string> ghostDriver;  // decoded, without the penalty mark
  std::optional<int> rank;                 // none: not ranked
  std::optional<SummaryPenalty> penalty;
  std::vector<SummaryWarning> warnings;
};

struct Summary {
  int summaryVersion = 0;
  std::string trackBaseName;
  std::optional<std::string> runDate;
  std::vector<SummaryEntry> entries;
};

void from_json(const nlohmann::json& j, SummaryPenalty& p);
void from_json(const nlohmann::json& j, SummaryWarning& w);
void from_json(const nlohmann::json& j, SummaryEntry& e);
void from_json(const nlohmann::json& j, Summary& s);

// How reading a summary ended.
enum class SummaryRead { kOk, kUnreadable, kNotJson, kRefused };

// Reads the summary file `path` into `out`. On failure `error` says why,
// without the file's name: "not JSON: parse error at line 3, column 7: ...",
// "no summaryVersion: ...".
SummaryRead ReadSummary(const std::string& path, Summary& out, std::string& error);

}  // namespace season
