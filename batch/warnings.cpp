/*
 * Turns a run's facts into warnings, each with a code, a text and details for the summary.
 * EntryWarnings builds one vector per entry, in facts.entries order, through WarningsOf, which
 * looks at the track, screenshot, game file, car and ghost lap facts. MarkCopiedGhosts then
 * appends to those same vectors, so it must run after EntryWarnings and receive their result.
 * RunWarnings gives the warnings that belong to the run rather than to an entry. FileUseName
 * supplies the codes that serve as the reason in warnings and as the use in the summary.
 */
#include "batch/warnings.h"

#include <ostream>

#include "batch/terminal.h"
#include "platform/codepage.h"
#include "state/run_state.h"

namespace {

std::string Name(const std::optional<std::string>& name) {
  return name ? platform::NameUtf8(*name) : std::string();
}

// Why a file found was not used, in words.
std::string Refusal(const FileFacts& f) {
  switch (f.use) {
    case FileUse::TooLarge:
      return Name(f.name) + " is too large (" + std::to_string(f.length) + " bytes)";
    case FileUse::Unreadable:
      return Name(f.name) + " cannot be read";
    case FileUse::OutsideFolder:
      return Name(f.name) + " leads out of the hotlap folder";
    case FileUse::NotAPicture:
      return Name(f.name) + " is not a picture the checker reads";
    // NotFound and Used are not refusals, so only the name is given for them.
    default:
      return Name(f.name);
  }
}

Warning Refused(const char* code, const FileFacts& f) {
  return {code, Refusal(f), {{"file", Name(f.name)}, {"reason", FileUseName(f.use)}}};
}

std::vector<Warning> WarningsOf(const EntryFacts& e) {
  std::vector<Warning> w;
  // At most one track warning is given, and the header is judged only when the file was used.
  if (e.track.use == FileUse::NotFound) {
    w.push_back({"track_file_missing", "no track file"});
  } else if (e.track.use != FileUse::Used) {
    w.push_back(Refused("track_file_refused", e.track));
  } else if (!e.trackHeaderAccepted) {
    w.push_back({"track_header_refused",
                 Name(e.track.name) + " is not a track file of a known version",
                 {{"file", Name(e.track.name)}}});
  }
  if (e.screenshot.use == FileUse::NotFound) {
    w.push_back({"screenshot_missing", "no screenshot"});
  } else if (e.screenshot.use != FileUse::Used) {
    w.push_back(Refused("screenshot_unreadable", e.screenshot));
  }
  if (e.game.use == FileUse::NotFound) {
    w.push_back({"game_file_missing", "no game file"});
  } else if (e.game.use != FileUse::Used) {
    w.push_back(Refused("game_file_refused", e.game));
  }
  // This is checked apart from the game file's use: a game file may be read but hold no track
  // entry.
  if (e.gameFile && !e.gameFile->trackName) {
    w.push_back({"game_track_missing", Name(e.game.name) + " holds no track entry",
                 {{"file", Name(e.game.name)}}});
  }
  // Three verdicts share the code car_not_found and differ only in text; Found and NotChecked give
  // no warning.
  switch (e.car) {
    case CarVerdict::NotFound:
      w.push_back({"car_not_found", "the ghost's car is not the reference car"});
      break;
    case CarVerdict::NoReferenceCar:
      w.push_back({"car_not_found", "no reference car file to compare the ghost's car with"});
      break;
    case CarVerdict::BlockOutsideFile:
      w.push_back({"car_not_found", "the ghost's car block is not wholly inside the track file"});
      break;
    default:
      break;
  }
  if (e.noGhostLap) w.push_back({"no_ghost_lap", "the track file holds no ghost lap"});
  // An unknown answer counts as false, so it raises no warning.
  if (e.racedByNoOtherEntry.value_or(false)) {
    w.push_back({"game_corrupt", "no other entry's game file raced this track"});
  }
  return w;
}

}  // namespace

const char* FileUseName(FileUse use) {
  switch (use) {
    case FileUse::NotFound:
      return "not_found";
    case FileUse::Used:
      return "used";
    case FileUse::TooLarge:
      return "too_large";
    case FileUse::Unreadable:
      return "unreadable";
    case FileUse::OutsideFolder:
      return "outside_folder";
    case FileUse::NotAPicture:
      return "not_a_picture";
  }
  return "";
}

std::vector<std::vector<Warning>> EntryWarnings(const RunFacts& facts) {
  std::vector<std::vector<Warning>> warnings;
  for (const EntryFacts& e : facts.entries) warnings.push_back(WarningsOf(e));
  return warnings;
}

void MarkCopiedGhosts(const RunFacts& facts, std::vector<std::vector<Warning>>& warnings,
                      std::ostream& err) {
  const std::vector<EntryFacts>& entries = facts.entries;
  for (std::size_t a = 0; a < entries.size(); ++a) {
    // Ghosts shorter than kMinCopiedGhostPoints are skipped, so short or empty ghosts never match
    // one another. The size of b need not be tested, because equal vectors have equal sizes.
    if (entries[a].drawnGhost.size() < kMinCopiedGhostPoints) continue;
    // Starting b at a + 1 tests each pair once; three identical ghosts form three pairs, so each
    // of the three entries gets two warnings.
    for (std::size_t b = a + 1; b < entries.size(); ++b) {
      if (entries[a].drawnGhost != entries[b].drawnGhost) continue;
      const std::string nameA = platform::NameUtf8(entries[a].folder);
      const std::string nameB = platform::NameUtf8(entries[b].folder);
      warnings[a].push_back({"ghost_copied", "the same ghost points as " + nameB,
                             {{"entry", entries[b].number}}});
      warnings[b].push_back({"ghost_copied", "the same ghost points as " + nameA,
                             {{"entry", entries[a].number}}});
      err << "ghost copied: " << TerminalText(nameA) << " and " << TerminalText(nameB)
          << " share " << entries[a].drawnGhost.size() << " ghost points\n";
    }
  }
}

std::vector<Warning> RunWarnings(const RunFacts& facts) {
  std::vector<Warning> w;
  if (!facts.skippedFolders.empty()) {
    // Skipped folder names go into details as UTF-8, in the order facts.skippedFolders holds them.
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const std::string& name : facts.skippedFolders) names.push_back(platform::NameUtf8(name));
    w.push_back({"entries_skipped",
                 std::to_string(facts.skippedFolders.size()) + " entry folders past the " +
                     std::to_string(kMaxEntries) + "th are not checked",
                 {{"folders", names}}});
  }
  return w;
}
