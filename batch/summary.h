// The summary for programs (UTF-8 JSON), built from the facts of a run and
// the warnings read from them. Programs that read it check summaryVersion.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "batch/warnings.h"
#include "state/entry_facts.h"

constexpr int kSummaryVersion = 1;

void to_json(nlohmann::ordered_json& j, const Warning& w);
void to_json(nlohmann::ordered_json& j, const FileFacts& f);
void to_json(nlohmann::ordered_json& j, const GameFacts& g);
void to_json(nlohmann::ordered_json& j, const RankedLine& r);
void to_json(nlohmann::ordered_json& j, const ReportWrite& r);

// What the summary says of a run beyond its facts.
struct SummaryContext {
  std::string hotlapFolder;   // an OS path
  std::string trackBaseName;  // an OS name
  std::string runDate;        // "2026-12-13"
  std::optional<std::string> chartRequest;  // Windows-1252, as copied
};

nlohmann::ordered_json EntrySummary(const EntryFacts& e, const std::vector<Warning>& warnings);

nlohmann::ordered_json RunSummary(const RunFacts& facts, const SummaryContext& context,
                                  const std::vector<Warning>& runWarnings,
                                  const std::vector<std::vector<Warning>>& entryWarnings);
