// The season program: options, every input read and checked, then the
// outputs. Nothing is written before every input has been accepted.
#include "season/season.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <ostream>

#include "batch/terminal.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "season/outputs.h"
#include "season/points.h"
#include "season/standings.h"
#include "season/summary.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "torvanic-hotlap-season";

struct Options {
  std::string points;  // empty: the default rules
  std::string json;    // a file, "-" for stdout, empty for none
  std::string html;
  std::string csv;
  std::vector<std::string> rounds;
};

// A name for messages on a terminal.
std::string Shown(const std::string& path) { return TerminalName(path); }

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::ostream& out,
                  std::ostream& err, int& status) {
  // kProgram serves as the application name in CLI11's help and in every message.
  CLI::App app{"Standings over the rounds of a season from the batch program's summaries "
               "(torvanic-hotlap-batch --json), in the order of the season.",
               kProgram};
  app.add_option("--points", o.points,
                 "the season's rules (TOML): points, drop_worst, no_points_for, [aliases]")
      ->type_name("FILE");
  app.add_option("--json", o.json, "writes the standings for programs (UTF-8 JSON) to FILE, - for stdout")
      ->type_name("FILE|-");
  app.add_option("--html", o.html, "writes the standings as one HTML page")->type_name("FILE");
  app.add_option("--csv", o.csv, "writes the standings as CSV (UTF-8 with byte-order mark)")
      ->type_name("FILE");
  app.add_option("ROUND", o.rounds, "a batch summary, one per round, in the order of the season")
      ->required();
  // CLI11's vector overload of parse expects the arguments in reverse order, last one first, so
  // they are reversed before parsing.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Help is a normal finish: it goes to out with status 0. Returning false still tells the
    // caller to stop.
    out << app.help();
    status = kSeasonDone;
    return false;
  } catch (const CLI::ParseError& e) {
    err << kProgram << ": " << e.what() << "\n\n" << app.help();
    status = kSeasonBadUsage;
    return false;
  }
  return true;
}

fs::path PathOf(const std::string& name) {
  // A name that is valid UTF-8 is built from a u8string so it is read as UTF-8 even where narrow
  // paths use another encoding. Other names are kept as raw bytes.
  return platform::IsValidUtf8(name) ? fs::path(std::u8string(name.begin(), name.end()))
                                     : fs::path(name);
}

// Whether two paths name one file: the same file when both exist, else the
// same path once made absolute.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // equivalent needs both files to exist. When it cannot decide, for example for an output not yet
  // created, the absolute normalised paths are compared instead.
  if (fs::equivalent(PathOf(a), PathOf(b), ec) && !ec) return true;
  const fs::path x = fs::absolute(PathOf(a), ec).lexically_normal();
  const fs::path y = fs::absolute(PathOf(b), ec).lexically_normal();
  // If making either path absolute fails, the two are treated as different files.
  return !ec && x == y;
}

}  // namespace

int RunSeason(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  int status = kSeasonDone;
  if (!ParseOptions(args, o, out, err, status)) return status;

  // Usage first: a round given twice, an output over an input.
  for (std::size_t i = 0; i < o.rounds.size(); ++i) {
    // Each round is compared with every earlier one, so the first duplicate found is reported with
    // 1-based numbers, e.g. "rounds 1 and 3".
    for (std::size_t k = 0; k < i; ++k) {
      if (SameFile(o.rounds[k], o.rounds[i])) {
        err << kProgram << ": rounds " << k + 1 << " and " << i + 1 << " are the same file ("
            << Shown(o.rounds[i]) << "); each round is given once\n";
        return kSeasonBadUsage;
      }
    }
  }
  for (const std::string* file : {&o.csv, &o.html}) {
    if (*file == "-") {
      // The option is named by comparing pointers, since both strings hold "-" here.
      err << kProgram << ": " << (file == &o.csv ? "--csv" : "--html")
          << " takes a file; only --json writes to stdout (-)\n";
      return kSeasonBadUsage;
    }
  }
  // The points file counts as an input too, so no output may overwrite it.
  std::vector<std::string> inputs = o.rounds;
  if (!o.points.empty()) inputs.push_back(o.points);
  for (const auto& [option, file] : {std::pair<const char*, const std::string*>{"--json", &o.json},
                                     {"--html", &o.html},
                                     {"--csv", &o.csv}}) {
    // "--json -" means stdout, not a file, so there is nothing to collide with. "-" for csv or
    // html was already refused above.
    if (file->empty() || (*file == "-" && std::string(option) == "--json")) continue;
    for (const std::string& input : inputs) {
      if (SameFile(*file, input)) {
        err << kProgram << ": " << option << " " << Shown(*file)
            << " would overwrite an input file\n";
        return kSeasonBadUsage;
      }
    }
  }

  season::PointsRules rules;
  if (!o.points.empty()) {
    std::string error;
    const season::PointsRead read = season::ReadPointsFile(o.points, rules, error);
    if (read != season::PointsRead::kOk) {
      err << kProgram << ": " << TerminalText(error) << "\n";
      // A file that cannot be read is a failure (1). A file that is read but refused counts as bad
      // usage (2).
      return read == season::PointsRead::kUnreadable ? kSeasonFailed : kSeasonBadUsage;
    }
  }

  std::vector<season::Round> rounds;
  for (std::size_t i = 0; i < o.rounds.size(); ++i) {
    season::Round round;
    round.file = o.rounds[i];
    std::string error;
    if (season::ReadSummary(o.rounds[i], round.summary, error) != season::SummaryRead::kOk) {
      err << kProgram << ": round " << i + 1 << ", " << Shown(o.rounds[i]) << ": "
          << TerminalText(error) << "\n";
      status = kSeasonFailed;
      continue;  // every unreadable round is named, then nothing is written
    }
    rounds.push_back(std::move(round));
  }
  // Every round has been read at this point, so table.rounds lines up index for index with
  // o.rounds, as the next loop relies on.
  if (status != kSeasonDone) return status;

  const season::SeasonTable table = season::ComputeStandings(rounds, rules);
  for (std::size_t i = 0; i < table.rounds.size(); ++i) {
    // A round with no ranked entry only warns. It still counts, and every driver scores 0 in it.
    if (table.rounds[i].rankedEntries == 0) {
      err << kProgram << ": round " << i + 1 << ", " << Shown(o.rounds[i])
          << ": no ranked entry; the round counts and every driver scores 0 in it\n";
    }
  }

  // When the JSON goes to stdout the text table is left out, so stdout holds nothing but JSON.
  if (o.json != "-") out << season::TextTable(table);
  // Every output text is built before any file is written. An output not asked for gets an empty
  // string and is never generated.
  const std::pair<const std::string*, std::string> files[] = {
      {&o.json, o.json.empty() ? "" : season::JsonText(table, rules)},
      {&o.csv, o.csv.empty() ? "" : season::CsvText(table)},
      {&o.html, o.html.empty() ? "" : season::HtmlPage(table, rules)},
  };
  for (const auto& [file, text] : files) {
    if (file->empty()) continue;
    if (file == &o.json && *file == "-") {
      out << text;
    } else if (!platform::WriteFileSafely(*file, text)) {
      err << kProgram << ": " << Shown(*file) << " could not be written\n";
      status = kSeasonFailed;
    }
  }
  return status;
}
