// The batch run: Load on the hotlap folder, every entry in the window's
// order, End, then Google and Clip for the chart request, all through the
// window's own presses on the headless backend, so the report and the chart
// are the bytes the window writes. What the window only shows (the entry's
// log) is read back from the log editor when the entry is left, as the
// window's RunLog takes it.
#include "app/batch.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/start_up.h"
#include "game/game.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_headless.h"
#include "reports/reports.h"
#include "state/run_state.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

constexpr char kProgram[] = "torvanic-hotlap-batch";
constexpr char kDefaultPenalty[] = "6000";

struct Options {
  std::vector<std::string> penalties;  // ENTRY[=TIME] as given
  std::string json;                    // a file, "-" for stdout, empty for none
  bool strict = false;
  std::string folder;
};

struct Warning {
  std::string code;
  std::string text;
};

// What one entry showed when it was left.
struct EntryRecord {
  int number = 0;
  std::string folder;  // the OS name
  std::optional<std::string> trackFile, gameFile, screenshotFile;
  bool trackDecoded = false;  // a track file whose header was accepted
  std::int16_t ghostTime = 0, recordTime = 0;
  std::string ghostDriver, recordDriver;
  std::optional<bool> carInReference;
  std::optional<int> ghostLayout;
  std::optional<std::string> gameTrackName, trackIdentity;
  std::optional<std::array<int, 5>> settings;  // T/C/F/D/S
  std::optional<std::string> penalty;          // the TIME given for it
  std::vector<std::string> resultLines;        // as the ranking takes them
  std::string ghostPoints;                     // the bytes of the drawn points
  int ghostPointCount = 0;
  std::vector<Warning> warnings;
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t at = text.find(kLineBreak, from);
    lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + kLineBreak.size();
  }
  return lines;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Utf8(const std::string& text) { return platform::Cp1252ToUtf8(text); }

json NameOrNull(const std::optional<std::string>& name) {
  return name ? json(platform::NameUtf8(*name)) : json(nullptr);
}

// 4523 → "45.23".
std::string Seconds(int hundredths) {
  const int whole = hundredths / 100;
  const int part = hundredths % 100 < 0 ? -(hundredths % 100) : hundredths % 100;
  return (hundredths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." +
         (part < 10 ? "0" : "") + std::to_string(part);
}

// --- reading an entry back ------------------------------------------------------

// The fields of the entry log lines the steps write.
void ReadEntryLog(const std::string& log, EntryRecord& e) {
  for (const std::string& line : LinesOf(log)) {
    if (line == "Track fehlt in:") {
      e.warnings.push_back({"track_file_missing", "no readable track file"});
    } else if (line == "Screen fehlt") {
      e.warnings.push_back({"screenshot_missing", "no screenshot"});
    } else if (line == "Game fehlt") {
      e.warnings.push_back({"game_file_missing", "no game file"});
    } else if (line == "kein Ghost!") {
      e.warnings.push_back({"no_ghost_lap", "the track file holds no ghost lap"});
    } else if (StartsWith(line, "Car 1:")) {
      e.carInReference = EndsWith(line, " ok");
      if (!*e.carInReference) {
        e.warnings.push_back({"car_not_found", "the ghost's car is not the reference car"});
      }
    } else if (StartsWith(line, "Ghost = ")) {
      e.ghostLayout = line == "Ghost = 110" ? 110 : 120;
    } else if (StartsWith(line, "Trackname in gam (")) {
      const std::size_t colon = line.find("): ");
      if (colon != std::string::npos) e.gameTrackName = line.substr(colon + 3);
    } else if (StartsWith(line, "T/C/F/D/S:  ")) {
      std::array<int, 5> values{};
      std::size_t at = 12;
      bool ok = true;
      for (int i = 0; i < 5 && ok; ++i) {
        std::size_t used = 0;
        try {
          values[i] = std::stoi(line.substr(at), &used);
        } catch (...) {
          ok = false;
        }
        at += used + 3;  // " / "
      }
      if (ok) e.settings = values;
    }
  }
  e.resultLines = CollectResultLines(log + kLineBreak);
}

// The bytes of the ghost points the map draws, read again from the track
// file (TrackData holds the game file by now). Empty when there are too few.
void ReadGhostPoints(const RunState& s, EntryRecord& e) {
  if (!e.trackDecoded || !e.ghostLayout || !s.TrackFileName) return;
  const int count = s.TrackLayout.GhostPointCount;
  if (count < kMinCopiedGhostPoints) return;
  const std::string path = s.EntryFolderPath + *s.TrackFileName;
  std::string bytes;
  if (!InHotlapFolder(s, path) || !platform::ReadWholeFile(path, bytes)) return;
  const std::size_t stride = *e.ghostLayout == 110 ? 12 : 20;
  const std::size_t from = static_cast<std::size_t>(s.TrackLayout.GhostSectionOffset) + 2;
  if (from >= bytes.size()) return;
  e.ghostPoints = bytes.substr(from, static_cast<std::size_t>(count) * stride);
  e.ghostPointCount = static_cast<int>(e.ghostPoints.size() / stride);
  if (e.ghostPointCount < kMinCopiedGhostPoints) e.ghostPoints.clear();
}

EntryRecord RecordEntry(const RunState& s, const std::string& log) {
  EntryRecord e;
  e.number = s.EntryNumber;
  e.folder = s.EntryList[static_cast<std::size_t>(s.EntryCursor)];
  e.trackFile = s.TrackFileName;
  e.gameFile = s.GameFileName;
  e.screenshotFile = s.ScreenshotFileName;
  // A track file that was read went through DecodeTrackFile in this entry,
  // so the lap fields are this entry's.
  e.trackDecoded = s.TrackFileName.has_value() && !s.TrackHeaderInvalid;
  if (e.trackDecoded) {
    e.ghostTime = s.GhostTime;
    e.ghostDriver = s.GhostDriver;
    e.recordTime = s.RecordTime;
    e.recordDriver = s.RecordDriver;
  }
  const std::string& identity = s.TrackIdTable[static_cast<std::size_t>(s.EntryNumber)];
  if (!identity.empty()) e.trackIdentity = identity;
  ReadEntryLog(log, e);
  ReadGhostPoints(s, e);
  return e;
}

// Entries whose drawn ghost points are byte for byte another entry's.
void MarkCopiedGhosts(std::vector<EntryRecord>& entries, std::ostream& err) {
  for (std::size_t a = 0; a < entries.size(); ++a) {
    for (std::size_t b = a + 1; b < entries.size(); ++b) {
      if (entries[a].ghostPoints.empty() || entries[a].ghostPoints != entries[b].ghostPoints) {
        continue;
      }
      const std::string nameA = platform::NameUtf8(entries[a].folder);
      const std::string nameB = platform::NameUtf8(entries[b].folder);
      entries[a].warnings.push_back({"ghost_copied", "the same ghost points as " + nameB});
      entries[b].warnings.push_back({"ghost_copied", "the same ghost points as " + nameA});
      err << "ghost copied: " << nameA << " and " << nameB << " share "
          << entries[a].ghostPointCount << " ghost points\n";
    }
  }
}

std::string ProgressLine(const EntryRecord& e, std::size_t total) {
  std::string line = std::to_string(e.number) + "/" + std::to_string(total) + " " +
                     platform::NameUtf8(e.folder) + ": ";
  if (!e.trackDecoded) return line + "no track file";
  line += e.ghostTime < kNoLapTime ? Seconds(e.ghostTime) : std::string("no lap");
  if (e.carInReference) line += *e.carInReference ? ", car ok" : ", car not found";
  if (e.penalty) line += ", penalty " + Utf8(*e.penalty);
  return line;
}

// --- the run ------------------------------------------------------------------------

struct RankLine {
  int rank = 0;
  std::string line;  // "4523 Alice"
};

// The ranking WriteResultsReport put in front of RunLog: "N - line" lines up
// to the first empty one.
std::vector<RankLine> RankingOf(const std::string& runLog) {
  std::vector<RankLine> ranking;
  for (const std::string& line : LinesOf(runLog)) {
    const std::size_t dash = line.find(" - ");
    if (line.empty() || dash == std::string::npos) break;
    try {
      ranking.push_back({std::stoi(line.substr(0, dash)), line.substr(dash + 3)});
    } catch (...) {
      break;
    }
  }
  return ranking;
}

// Splits ENTRY[=TIME]: the whole text when it names an entry folder, else at
// the last '='.
bool ResolvePenalties(const std::vector<std::string>& given,
                      const std::vector<std::string>& entries,
                      std::map<std::string, std::string>& penalties, std::string& unknown) {
  const std::set<std::string> names(entries.begin(), entries.end());
  for (const std::string& p : given) {
    std::string entry = p;
    std::string time = kDefaultPenalty;
    const std::size_t eq = p.rfind('=');
    if (!names.count(p) && eq != std::string::npos) {
      entry = p.substr(0, eq);
      time = p.substr(eq + 1);
    }
    if (!names.count(entry)) {
      unknown = entry;
      return false;
    }
    penalties[entry] = time;
  }
  return true;
}

// Whether End wrote `path`: a regular file written at or after `since` (the
// safe write renames a new file over the old one, so a report that was not
// written keeps its older time) and, when `bytes` are given, holding them.
// Names are UTF-8 inside the program on Windows; a std::string would be
// taken in the system's ANSI code page there. (On Linux both are the bytes.)
fs::path PathOf(const std::string& name) {
  return platform::IsValidUtf8(name) ? fs::path(std::u8string(name.begin(), name.end()))
                                     : fs::path(name);
}

std::string NameOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool Written(const std::string& name, fs::file_time_type since, const std::string* bytes) {
  const fs::path path = PathOf(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const fs::file_time_type t = fs::last_write_time(path, ec);
  if (ec || t < since) return false;
  std::string stored;
  return bytes == nullptr || (platform::ReadWholeFile(name, stored) && stored == *bytes);
}

json WarningsJson(const std::vector<Warning>& warnings) {
  json out = json::array();
  for (const Warning& w : warnings) out.push_back({{"code", w.code}, {"text", w.text}});
  return out;
}

json EntryJson(const EntryRecord& e, const std::vector<RankLine>& ranking,
               std::set<std::size_t>& rankTaken) {
  json j;
  j["number"] = e.number;
  j["folder"] = platform::NameUtf8(e.folder);
  j["trackFile"] = NameOrNull(e.trackFile);
  j["gameFile"] = NameOrNull(e.gameFile);
  j["screenshotFile"] = NameOrNull(e.screenshotFile);
  j["ghostTime"] = e.trackDecoded ? json(e.ghostTime) : json(nullptr);
  j["ghostDriver"] = e.trackDecoded ? json(Utf8(e.ghostDriver)) : json(nullptr);
  j["recordTime"] = e.trackDecoded ? json(e.recordTime) : json(nullptr);
  j["recordDriver"] = e.trackDecoded ? json(Utf8(e.recordDriver)) : json(nullptr);
  j["carInReference"] = e.carInReference ? json(*e.carInReference) : json(nullptr);
  j["ghostLayout"] = e.ghostLayout ? json(*e.ghostLayout) : json(nullptr);
  j["gameTrackName"] = e.gameTrackName ? json(Utf8(*e.gameTrackName)) : json(nullptr);
  j["trackIdentity"] = e.trackIdentity ? json(Utf8(*e.trackIdentity)) : json(nullptr);
  if (e.settings) {
    const auto& v = *e.settings;
    j["settings"] = {{"tyres", v[0]}, {"consumption", v[1]}, {"fuelMass", v[2]},
                     {"damage", v[3]}, {"speed", v[4]}};
  } else {
    j["settings"] = nullptr;
  }
  j["penalty"] = e.penalty ? json(Utf8(*e.penalty)) : json(nullptr);
  // The entry's rank: the first ranking line not yet given to an entry that
  // equals its result line.
  j["rank"] = nullptr;
  j["resultLine"] = e.resultLines.empty() ? json(nullptr) : json(Utf8(e.resultLines.front()));
  if (!e.resultLines.empty()) {
    for (std::size_t i = 0; i < ranking.size(); ++i) {
      if (!rankTaken.count(i) && ranking[i].line == e.resultLines.front()) {
        rankTaken.insert(i);
        j["rank"] = ranking[i].rank;
        break;
      }
    }
  }
  j["warnings"] = WarningsJson(e.warnings);
  return j;
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::ostream& out,
                  std::ostream& err, int& status) {
  CLI::App app{"Checks a whole hotlap folder without a window: the same report and chart as "
               "the window, a ranking on stdout, and a summary for programs.",
               kProgram};
  app.add_option("--penalty", o.penalties,
                 "ENTRY[=TIME]: the Penalty button on the entry folder ENTRY with TIME "
                 "(6000 when left out) in the field; repeatable")
      ->type_name("ENTRY[=TIME]")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--json", o.json, "writes a summary for programs (UTF-8 JSON) to FILE, - for stdout")
      ->type_name("FILE|-");
  app.add_flag("--strict", o.strict, "exit status 3 when any entry has a warning");
  app.add_option("HOTLAP_FOLDER", o.folder, "the hotlap folder")->required();
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    status = kBatchDone;
    return false;
  } catch (const CLI::ParseError& e) {
    err << kProgram << ": " << e.what() << "\n\n" << app.help();
    status = kBatchBadUsage;
    return false;
  }
  return true;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  int status = kBatchDone;
  if (!ParseOptions(args, o, out, err, status)) return status;

  std::error_code ec;
  const fs::file_status st = fs::status(PathOf(o.folder), ec);
  if (!fs::exists(st)) {
    err << kProgram << ": " << o.folder << ": no such folder\n";
    return kBatchFailed;
  }
  if (!fs::is_directory(st)) {
    err << kProgram << ": " << o.folder << ": not a folder\n";
    return kBatchFailed;
  }
  std::string folder = NameOf(fs::absolute(PathOf(o.folder), ec));
  if (folder.empty() || !platform::IsPathSeparator(folder.back())) {
    folder.push_back(platform::kPathSeparator);
  }
  std::vector<platform::FolderEntry> listing;
  if (!platform::ListFolder(folder, listing)) {
    err << kProgram << ": " << o.folder << ": the folder cannot be listed\n";
    return kBatchFailed;
  }

  RunState s;
  std::string error;
  ui::headless::Reset();
  if (!StartUp(s, platform::WorkingDirectory(), ui::ScreenDpi(), error)) {
    err << kProgram << ": " << error << "\n";
    return kBatchFailed;
  }

  // Load.
  ui::headless::SetChooserAnswer(folder);
  PressStepButton(s);
  std::map<std::string, std::string> penalties;
  std::string unknown;
  if (!ResolvePenalties(o.penalties, s.EntryList, penalties, unknown)) {
    err << kProgram << ": --penalty " << unknown << ": no entry folder of that name in "
        << o.folder << "\n";
    ShutDown(s);
    return kBatchBadUsage;
  }
  std::optional<std::string> carName;
  for (const std::string& line : LinesOf(s.RunLog)) {
    if (StartsWith(line, "Car: ")) carName = line.substr(5);
  }

  // Every entry in the window's order; each is read back as it is left.
  std::vector<EntryRecord> entries;
  auto lastPress = fs::file_time_type::clock::now();
  while (s.EntryNumber != kEndEntryNumber) {
    const bool shown = s.EntryCursor >= 0 && s.EntryCursor == s.EntryNumber - 1 &&
                       static_cast<std::size_t>(s.EntryCursor) < s.EntryList.size();
    if (shown) {
      const std::string& name = s.EntryList[static_cast<std::size_t>(s.EntryCursor)];
      std::optional<std::string> penalty;
      if (const auto it = penalties.find(name); it != penalties.end()) {
        ui::SetText(kPenaltyField, it->second);
        PressActionButton(s);
        penalty = it->second;
      }
      entries.push_back(RecordEntry(s, ui::Text(kLogEditor)));
      entries.back().penalty = penalty;
      err << ProgressLine(entries.back(), s.EntryList.size()) << "\n";
    }
    lastPress = fs::file_time_type::clock::now();
    PressStepButton(s);  // Next, or End after the last entry
  }

  // End wrote the reports; each must be this run's. File times may be as
  // coarse as two seconds (FAT; the C library of Windows counts whole
  // seconds): that much slack. The text report must hold this run's log
  // besides.
  std::vector<std::string> written;
  for (const char* ext : {".txt", ".png"}) {
    const std::string path = s.HotlapFolder + s.TrackBaseName + ext;
    const std::string* bytes = std::string(ext) == ".txt" ? &s.RunLog : nullptr;
    if (Written(path, lastPress - std::chrono::seconds(2), bytes)) {
      written.push_back(path);
    } else {
      err << kProgram << ": " << platform::NameUtf8(path) << " could not be written\n";
      status = kBatchFailed;
    }
  }
  for (EntryRecord& e : entries) {
    if (RacedByNoOtherEntry(s, static_cast<std::size_t>(e.number))) {
      e.warnings.push_back({"game_corrupt", "no other entry's game file raced this track"});
    }
  }
  MarkCopiedGhosts(entries, err);

  // Google, then Clip: the chart request as one line.
  PressActionButton(s);
  std::optional<std::string> chartRequest;
  if (!s.ChartText.empty()) {
    PressActionButton(s);
    chartRequest = ui::ClipboardText();
  }

  const std::vector<RankLine> ranking = RankingOf(s.RunLog);
  if (o.json != "-") {
    for (const RankLine& r : ranking) out << r.rank << " - " << Utf8(r.line) << "\n";
  }
  if (!o.json.empty()) {
    json j;
    j["hotlapFolder"] = platform::NameUtf8(s.HotlapFolder);
    j["referenceCar"] = {{"name", carName ? json(Utf8(*carName)) : json(nullptr)},
                         {"loaded", s.ReferenceCarLoaded}};
    j["trackBaseName"] = platform::NameUtf8(s.TrackBaseName);
    j["reportFiles"] = json::array();
    for (const std::string& path : written) j["reportFiles"].push_back(platform::NameUtf8(path));
    j["trackIdentitiesAgree"] = s.RunLog.find("Track><Games: ok") != std::string::npos;
    j["ranking"] = json::array();
    for (const RankLine& r : ranking) {
      j["ranking"].push_back({{"rank", r.rank}, {"line", Utf8(r.line)}});
    }
    j["chartRequest"] = chartRequest ? json(Utf8(*chartRequest)) : json(nullptr);
    j["entries"] = json::array();
    std::set<std::size_t> rankTaken;
    for (const EntryRecord& e : entries) j["entries"].push_back(EntryJson(e, ranking, rankTaken));
    const std::string text = j.dump(2) + "\n";
    if (o.json == "-") {
      out << text;
    } else if (!platform::WriteFileSafely(o.json, text)) {
      err << kProgram << ": " << o.json << " could not be written\n";
      status = kBatchFailed;
    }
  }

  ShutDown(s);
  if (status != kBatchDone) return status;
  if (o.strict) {
    for (const EntryRecord& e : entries) {
      if (!e.warnings.empty()) return kBatchWarnings;
    }
  }
  return kBatchDone;
}
