/*
 * Reads the batch command line with CLI11 and checks it against the hotlap folder before the run
 * starts. ParseBatchOptions fills BatchOptions. PlanHotlapFolder lists the folder into entries,
 * skipped entries and the lower-case names of files End may write. ResolvePenalties and
 * CheckOutputPath test their options against that plan, so they need PlanHotlapFolder to have run
 * first. Each check writes its own message to the error stream and returns false.
 */
#include "batch/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <ostream>
#include <set>

#include "batch/batch.h"
#include "batch/terminal.h"
#include "platform/byte_view.h"
#include "platform/files.h"
#include "state/run_state.h"

namespace {

// Kept as text because the time is typed into the Penalty field as text.
constexpr char kDefaultPenalty[] = "6000";

// Where the file name of `path` starts: just after its last separator.
std::size_t FileNameStart(const std::string& path) {
  // Walks back from the end: "out/run.json" gives 4, "run.json" gives 0, and "out/" gives 4, its
  // full length, leaving an empty name.
  std::size_t cut = path.size();
  while (cut > 0 && !platform::IsPathSeparator(path[cut - 1])) --cut;
  return cut;
}

bool EndsWithLower(const std::string& name, const std::string& suffix) {
  // Only the tail of `name` is lowered, so `suffix` must already be lower case; "Monza.TRK" ends
  // with "trk".
  return name.size() >= suffix.size() &&
         LowerAscii(name.substr(name.size() - suffix.size())) == suffix;
}

// A whole number from -32768 to 32767 written in decimal: an optional minus
// and digits, nothing else.
bool IsPenaltyTime(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  // An empty text or a lone "-" has no digits and is refused.
  if (digits == last) return false;
  // Every character after the optional minus must be a digit, so "+5", " 5" and "5s" are refused.
  for (const char* p = digits; p != last; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // from_chars fails on values beyond int, and the range test keeps the rest to 16 bits: "32768"
  // parses but is refused.
  return error == std::errc() && end == last && value >= INT16_MIN && value <= INT16_MAX;
}

}  // namespace

bool ParseBatchOptions(const std::vector<std::string>& args, BatchOptions& o, std::ostream& out,
                       std::ostream& err, int& status) {
  CLI::App app{"Checks a whole hotlap folder without a window: the same report and chart as "
               "the window, a ranking on stdout, and a summary for programs.",
               kBatchProgram};
  // Each --penalty takes one value, and repeats are all appended to `o.penalties` rather than
  // keeping only the last.
  app.add_option("--penalty", o.penalties,
                 "ENTRY[=TIME]: the Penalty button on the entry folder ENTRY with TIME "
                 "(a whole number from -32768 to 32767; 6000 when left out) in the field; "
                 "repeatable")
      ->type_name("ENTRY[=TIME]")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  std::string json;
  CLI::Option* jsonOption =
      app.add_option("--json", json, "writes a summary for programs (UTF-8 JSON) to FILE, - for stdout")
          ->type_name("FILE|-");
  std::string html, csv;
  CLI::Option* htmlOption =
      app.add_option("--html", html, "writes the results page (one HTML file, offline) to FILE")
          ->type_name("FILE");
  CLI::Option* csvOption =
      app.add_option("--csv", csv, "writes one row per entry (UTF-8 CSV) to FILE")->type_name("FILE");
  app.add_flag("--strict", o.strict, "exit status 3 when the run or any entry has a warning");
  std::string rules, overlay;
  CLI::Option* rulesOption =
      app.add_option("--rules", rules, "the competition's rules for the review (TOML)")
          ->type_name("FILE");
  CLI::Option* overlayOption =
      app.add_option("--overlay", overlay, "draws every entry's ghost on the map into FILE (PNG)")
          ->type_name("FILE");
  app.add_option("HOTLAP_FOLDER", o.folder, "the hotlap folder")->required();
  // CLI11's vector overload consumes arguments from the back, so the list is handed over reversed
  // to keep the given order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    status = kBatchDone;
    return false;
  } catch (const CLI::ParseError& e) {
    err << kBatchProgram << ": " << TerminalText(e.what()) << "\n\n" << app.help();
    status = kBatchBadUsage;
    return false;
  }
  // The optionals are set only when the option appeared, so a given option is told apart from an
  // absent one even when its value is empty.
  if (jsonOption->count() > 0) o.json = json;
  if (rulesOption->count() > 0) o.rules = rules;
  if (overlayOption->count() > 0) o.overlay = overlay;
  if (htmlOption->count() > 0) o.html = html;
  if (csvOption->count() > 0) o.csv = csv;
  return true;
}

bool PlanHotlapFolder(const std::string& given, HotlapPlan& plan, std::ostream& err) {
  switch (platform::KindOf(given)) {
    case platform::PathKind::Missing:
      err << kBatchProgram << ": " << TerminalName(given) << ": no such folder\n";
      return false;
    case platform::PathKind::NotFolder:
      err << kBatchProgram << ": " << TerminalName(given) << ": not a folder\n";
      return false;
    default:
      break;
  }
  plan.folder = platform::AbsolutePath(given);
  // Entry names are appended straight onto `plan.folder`, so it must end in a separator.
  if (plan.folder.empty() || !platform::IsPathSeparator(plan.folder.back())) {
    plan.folder.push_back(platform::kPathSeparator);
  }
  std::vector<platform::FolderEntry> listing;
  if (!platform::ListFolder(plan.folder, listing)) {
    err << kBatchProgram << ": " << TerminalName(given) << ": the folder cannot be listed\n";
    return false;
  }
  // The run's own rule: entry folders in the listing's order, the first
  // kMaxEntries of them checked.
  for (const platform::FolderEntry& entry : listing) {
    // Only top-level ".car" files are recorded among the plain files, lower-cased; other plain
    // files are ignored.
    if (!entry.isFolder) {
      if (EndsWithLower(entry.name, ".car")) plan.ownFiles.push_back(LowerAscii(entry.name));
      continue;
    }
    (plan.entries.size() < kMaxEntries ? plan.entries : plan.skipped).push_back(entry.name);
    // Reports are named after a track file of an entry.
    std::vector<platform::FolderEntry> files;
    // A failed listing of an entry folder is not an error; it just adds no report names.
    platform::ListFolder(plan.folder + entry.name + platform::kPathSeparator, files);
    for (const platform::FolderEntry& file : files) {
      // A name must end in "trk" and be longer than four characters; the last four are cut off, so
      // "Monza.TRK" yields "monza.txt" and "monza.png".
      if (file.isFolder || !EndsWithLower(file.name, "trk") || file.name.size() <= 4) continue;
      const std::string base = LowerAscii(file.name.substr(0, file.name.size() - 4));
      plan.ownFiles.push_back(base + ".txt");
      plan.ownFiles.push_back(base + ".png");
    }
  }
  return true;
}

bool ResolvePenalties(const std::vector<std::string>& given, const HotlapPlan& plan,
                      std::map<std::string, std::string>& penalties, std::ostream& err) {
  const std::set<std::string> entries(plan.entries.begin(), plan.entries.end());
  const std::set<std::string> skipped(plan.skipped.begin(), plan.skipped.end());
  // Skipped folders count as named, so their text is not split at '=' and the past-the-limit
  // message can be given.
  const auto named = [&](const std::string& name) {
    return entries.count(name) > 0 || skipped.count(name) > 0;
  };
  for (const std::string& p : given) {
    std::string entry = p;
    std::string time = kDefaultPenalty;
    const std::size_t eq = p.rfind('=');
    // The whole text wins first: a folder literally named "a=b" takes the default time. Otherwise
    // "a=b=100" splits at the last '=' into entry "a=b" and time "100".
    if (!named(p) && eq != std::string::npos) {
      entry = p.substr(0, eq);
      time = p.substr(eq + 1);
    }
    // Skipped is tested before unknown, so an entry past kMaxEntries gets its own message.
    if (skipped.count(entry) > 0) {
      err << kBatchProgram << ": --penalty " << TerminalName(entry)
          << ": the entry folder is past the " << kMaxEntries
          << "th and is not checked\n";
      return false;
    }
    if (entries.count(entry) == 0) {
      err << kBatchProgram << ": --penalty " << TerminalName(entry)
          << ": no entry folder of that name in " << TerminalName(plan.folder) << "\n";
      return false;
    }
    if (!IsPenaltyTime(time)) {
      // The message quotes the whole option text, not just the time.
      err << kBatchProgram << ": --penalty " << TerminalName(p)
          << ": TIME must be a whole number from -32768 to 32767\n";
      return false;
    }
    // A repeated entry keeps the last time given.
    penalties[entry] = time;
  }
  return true;
}

bool CheckOutputPath(const std::string& option, const std::string& path, const HotlapPlan& plan,
                     std::ostream& err) {
  if (path.empty()) {
    err << kBatchProgram << ": " << option << ": the file name is empty\n";
    return false;
  }
  // "report.json" has no separator, so its folder is "."; "out/report.json" has folder "out/" and
  // name "report.json".
  const std::size_t cut = FileNameStart(path);
  const std::string folder = cut == 0 ? std::string(".") : path.substr(0, cut);
  const std::string name = path.substr(cut);
  std::string why;
  // A path ending in a separator names no file.
  if (name.empty()) {
    why = "names a folder, not a file";
  } else if (platform::ResolvesInside(folder, plan.folder)) {
    why = "lies inside an entry folder";
  } else if (platform::SameFile(folder, plan.folder)) {
    for (const std::string& own : plan.ownFiles) {
      if (own == LowerAscii(name)) why = "would overwrite a file of the hotlap folder";
    }
  }
  if (why.empty()) return true;
  err << kBatchProgram << ": " << option << " " << TerminalName(path) << ": " << why << "\n";
  return false;
}
