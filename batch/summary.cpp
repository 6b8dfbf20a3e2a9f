/*
 * Builds the JSON summary from a run's facts and warnings, using nlohmann's ordered_json so that
 * keys come out in the order they are set. The to_json overloads let the library convert warnings,
 * file facts, game facts, ranked lines and report writes directly, including inside vectors.
 * RunSummary builds the whole run and calls EntrySummary for each entry with the warnings vector
 * at the same index. OS names pass through NameUtf8 and game texts through Cp1252ToUtf8, so every
 * string written is UTF-8. A missing value is written as null rather than left out, so every entry
 * carries the same keys.
 */
#include "batch/summary.h"

#include <charconv>

#include "platform/codepage.h"

namespace {

using json = nlohmann::ordered_json;

json NameOrNull(const std::optional<std::string>& name) {
  return name ? json(platform::NameUtf8(*name)) : json(nullptr);
}

json TextOrNull(const std::optional<std::string>& text) {
  return text ? json(platform::Cp1252ToUtf8(*text)) : json(nullptr);
}

json CarJson(CarVerdict car) {
  switch (car) {
    case CarVerdict::NotChecked:
      // An entry whose car was not checked gets null, and so does any value outside the
      // enumerators, through the return after the switch.
      return nullptr;
    case CarVerdict::Found:
      return "found";
    case CarVerdict::NotFound:
      return "not_found";
    case CarVerdict::NoReferenceCar:
      return "no_reference_car";
    case CarVerdict::BlockOutsideFile:
      return "block_outside_file";
  }
  return nullptr;
}

// The penalty field's text of the entry's last Penalty press, with its value
// when it is a whole number.
json PenaltyJson(const std::vector<PenaltyPress>& presses) {
  if (presses.empty()) return nullptr;
  const PenaltyPress& last = presses.back();
  json time = nullptr;
  int value = 0;
  const char* first = last.fieldText.data();
  const char* end = first + last.fieldText.size();
  // Only a field that is wholly a number gets a time: "30" gives 30 and "-5" gives -5. In "30s"
  // parsing stops at 's', and an empty or space-led field fails, so all of these keep time null
  // while the text is still written.
  const auto [stop, error] = std::from_chars(first, end, value);
  if (error == std::errc() && stop == end) time = value;
  return {{"text", platform::Cp1252ToUtf8(last.fieldText)}, {"time", time}, {"press", last.press}};
}

}  // namespace

void to_json(json& j, const Warning& w) {
  j = {{"code", w.code}, {"text", w.text}};
  // Each key of details becomes a key of the warning's own object, next to code and text.
  for (const auto& [key, value] : w.details.items()) j[key] = value;
}

void to_json(json& j, const FileFacts& f) {
  j = {{"name", NameOrNull(f.name)}, {"use", FileUseName(f.use)}};
  // The length is written only for a file refused as too large, where it explains the refusal.
  if (f.use == FileUse::TooLarge) j["length"] = f.length;
}

void to_json(json& j, const GameFacts& g) {
  j = {{"layout", g.layout},
       {"trackName", TextOrNull(g.trackName)},
       {"trackIdentity", TextOrNull(g.trackIdentity)},
       {"settings",
        {{"tyres", g.settings[kTyres]},
         {"consumption", g.settings[kConsumption]},
         {"fuelMass", g.settings[kFuelMass]},
         {"damage", g.settings[kDamage]},
         {"speed", g.settings[kSpeed]}}}};
}

void to_json(json& j, const RankedLine& r) {
  j = {{"rank", r.rank}, {"line", platform::Cp1252ToUtf8(r.line)}};
}

void to_json(json& j, const ReportWrite& r) {
  j = {{"path", platform::NameUtf8(r.path)}, {"written", r.written}};
}

json EntrySummary(const EntryFacts& e, const std::vector<Warning>& warnings) {
  // When the track header was not accepted, every field read from the lap is written as null
  // instead of whatever the facts hold.
  const bool lap = e.trackHeaderAccepted;
  const std::optional<GameFacts>& game = e.gameFile;
  json j;
  j["number"] = e.number;
  j["folder"] = platform::NameUtf8(e.folder);
  j["trackFile"] = NameOrNull(e.track.name);
  j["gameFile"] = NameOrNull(e.game.name);
  j["screenshotFile"] = NameOrNull(e.screenshot.name);
  j["files"] = {{"track", e.track}, {"game", e.game}, {"screenshot", e.screenshot}};
  j["trackHeaderAccepted"] = lap;
  j["ghostTime"] = lap ? json(e.ghostTime) : json(nullptr);
  j["ghostDriver"] = lap ? json(platform::Cp1252ToUtf8(e.ghostDriver)) : json(nullptr);
  j["recordTime"] = lap ? json(e.recordTime) : json(nullptr);
  j["recordDriver"] = lap ? json(platform::Cp1252ToUtf8(e.recordDriver)) : json(nullptr);
  j["ghostCar"] = lap ? json(platform::Cp1252ToUtf8(e.ghostCarName)) : json(nullptr);
  j["car"] = CarJson(e.car);
  j["carInReference"] = lap ? json(e.car == CarVerdict::Found) : json(nullptr);
  // The ghost layout, drawn points and game fields depend on their own facts, not on whether the
  // header was accepted.
  j["ghostLayout"] = e.ghostLayout ? json(*e.ghostLayout) : json(nullptr);
  j["ghostPointCount"] = lap ? json(e.ghostPointCount) : json(nullptr);
  j["drawnGhostPoints"] = e.drawnGhost.size();
  j["gameLayout"] = game ? json(game->layout) : json(nullptr);
  j["gameTrackName"] = game ? TextOrNull(game->trackName) : json(nullptr);
  j["trackIdentity"] = game ? TextOrNull(game->trackIdentity) : json(nullptr);
  // Building the whole GameFacts object and taking its settings member keeps the settings keys in
  // the order to_json(GameFacts) gives them.
  j["settings"] = game ? json(*game).at("settings") : json(nullptr);
  j["racedByNoOtherEntry"] =
      e.racedByNoOtherEntry ? json(*e.racedByNoOtherEntry) : json(nullptr);
  j["penalty"] = PenaltyJson(e.penalties);
  // Only the entry's first result supplies its rank and its line.
  j["rank"] = e.results.empty() ? json(nullptr) : json(e.results.front().rank);
  j["resultLine"] = e.results.empty() ? json(nullptr)
                                      : json(platform::Cp1252ToUtf8(e.results.front().line));
  j["warnings"] = warnings;
  return j;
}

// entryWarnings must hold one vector per entry, in facts.entries order, because it is indexed by
// the entry's position without a bounds check.
json RunSummary(const RunFacts& facts, const SummaryContext& context,
                const std::vector<Warning>& runWarnings,
                const std::vector<std::vector<Warning>>& entryWarnings) {
  json j;
  j["summaryVersion"] = kSummaryVersion;
  j["runDate"] = context.runDate;
  j["hotlapFolder"] = platform::NameUtf8(context.hotlapFolder);
  j["referenceCar"] = {{"name", NameOrNull(facts.referenceCar.name)},
                       {"loaded", facts.referenceCar.use == FileUse::Used},
                       {"use", FileUseName(facts.referenceCar.use)}};
  j["trackBaseName"] = platform::NameUtf8(context.trackBaseName);
  // reportFiles lists only the paths that were written, while reports lists every attempt along
  // with its written flag.
  j["reportFiles"] = json::array();
  for (const ReportWrite& r : facts.reports) {
    if (r.written) j["reportFiles"].push_back(platform::NameUtf8(r.path));
  }
  j["reports"] = facts.reports;
  j["trackIdentitiesAgree"] = facts.trackIdentitiesAgree;
  j["ranking"] = json::array();
  for (const RankedLine& r : facts.ranking) {
    json line = r;
    line["entry"] = nullptr;
    // This links each ranked line to the entry whose own results share its rank. If ranking has
    // rank 3 and entry 7's results include rank 3, entry is 7. When several entries match, the
    // last one wins; when none does, entry stays null.
    for (const EntryFacts& e : facts.entries) {
      for (const RankedLine& own : e.results) {
        if (own.rank == r.rank) line["entry"] = e.number;
      }
    }
    j["ranking"].push_back(line);
  }
  j["chartRequest"] = TextOrNull(context.chartRequest);
  j["skippedFolders"] = json::array();
  for (const std::string& name : facts.skippedFolders) {
    j["skippedFolders"].push_back(platform::NameUtf8(name));
  }
  j["warnings"] = runWarnings;
  j["entries"] = json::array();
  for (std::size_t i = 0; i < facts.entries.size(); ++i) {
    j["entries"].push_back(EntrySummary(facts.entries[i], entryWarnings[i]));
  }
  return j;
}
