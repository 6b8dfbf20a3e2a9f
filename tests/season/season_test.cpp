// The season program through RunSeason, as a user runs it: rounds written
// as the batch program writes its summaries, the standings read back from
// its outputs; and what it answers to inputs it cannot use.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "season/season.h"
#include "testfiles/temp_dir.h"

namespace {

using nlohmann::json;

// Exit status and both streams of one RunSeason call; the status stays -1 until a run sets it.
struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the program in-process with string streams in place of stdout and stderr, so each test can
// check what went to which stream.
Result Season(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Result r;
  r.status = RunSeason(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// One entry of a round: the ghost driver's name, its rank (0: not ranked),
// its warning codes, and a penalty time (0: none).
struct Entry {
  // The warnings and the penalty have defaults, so most entries are written as just a name and a
  // rank.
  Entry(std::string d, int r, std::vector<std::string> w = {}, int p = 0)
      : driver(std::move(d)), rank(r), warnings(std::move(w)), penalty(p) {}
  std::string driver;
  int rank = 0;
  std::vector<std::string> warnings;
  int penalty = 0;
};

// A summary as torvanic-hotlap-batch --json writes it.
json Summary(const std::string& track, const std::vector<Entry>& entries,
             std::optional<std::string> date = std::nullopt) {
  json j;
  j["summaryVersion"] = 1;
  j["hotlapFolder"] = "/league/" + track + "/";
  j["trackBaseName"] = track;
  if (date) j["runDate"] = *date;
  j["ranking"] = json::array();
  j["entries"] = json::array();
  // Entries are numbered from 1 in the order given.
  int number = 0;
  for (const Entry& e : entries) {
    json entry;
    entry["number"] = ++number;
    entry["folder"] = e.driver + " folder";
    entry["ghostDriver"] = e.driver;
    // The ghost time is 4400 plus the rank, so rank 2 gives 4402 and an unranked entry gives 4400.
    entry["ghostTime"] = 4400 + e.rank;
    // A penalty object is written only for a non-zero penalty; otherwise the field is null.
    entry["penalty"] = e.penalty ? json{{"time", e.penalty}, {"press", 1}} : json(nullptr);
    // Rank 0 becomes JSON null, and so does resultLine below.
    entry["rank"] = e.rank ? json(e.rank) : json(nullptr);
    const std::string line = std::to_string(4400 + e.rank) + " " + e.driver;
    entry["resultLine"] = e.rank ? json(line) : json(nullptr);
    entry["warnings"] = json::array();
    for (const std::string& code : e.warnings) {
      entry["warnings"].push_back({{"code", code}, {"text", "about " + code}});
    }
    // The ranking list holds only the ranked entries, in the order they were given, not sorted by
    // rank.
    if (e.rank) j["ranking"].push_back({{"rank", e.rank}, {"line", line}});
    j["entries"].push_back(entry);
  }
  return j;
}

// The rows of a CSV file without the byte-order mark, each split at commas
// (the names of these tests hold none).
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  // rfind at position 0 tests for a prefix. This is EXPECT, not ASSERT, so reading goes on from
  // byte 3 even when the mark is missing.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  std::vector<std::vector<std::string>> rows;
  // Starts past the three bytes of the mark.
  std::size_t from = 3;
  while (from < text.size()) {
    const std::size_t end = text.find("\r\n", from);
    // A last record without CR LF is reported and dropped, and reading stops there.
    EXPECT_NE(end, std::string::npos) << "a record does not end in CR LF";
    if (end == std::string::npos) break;
    std::vector<std::string> fields;
    std::stringstream line(text.substr(from, end - from));
    std::string field;
    while (std::getline(line, field, ',')) fields.push_back(field);
    rows.push_back(fields);
    // Steps over the two bytes of CR LF.
    from = end + 2;
  }
  return rows;
}

// The inverse of the comma split, so rows can be compared as single strings.
std::string Joined(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  return out;
}

// Each test gets its own TempDir, and every file a test writes or names lies inside it.
class SeasonRun : public ::testing::Test {
 protected:
  // Writes the rounds and the points file; returns the arguments that name
  // them.
  std::vector<std::string> Inputs(const std::vector<json>& rounds, const std::string& points) {
    std::vector<std::string> args;
    // --points is passed only for a non-empty points text; an empty one leaves the program's own
    // points in force.
    if (!points.empty()) args = {"--points", dir_.WriteFile("points.toml", points)};
    // Rounds are written as round1.json, round2.json and so on, in argument order; round2.json
    // reappears as the date of a round that has no runDate.
    for (std::size_t i = 0; i < rounds.size(); ++i) {
      args.push_back(dir_.WriteFile("round" + std::to_string(i + 1) + ".json", rounds[i].dump(2)));
    }
    return args;
  }
  // Appends the name directly, so it relies on dir_.path() ending in a separator.
  std::string Path(const std::string& name) const { return dir_.path() + name; }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(fixtures::Utf8Path(Path(name)));
  }

  fixtures::TempDir dir_;
};

// Each case: rounds, a points file, and the standings as CSV rows
// (position, driver, total, each round's cell, movement).
struct StandingsCase {
  std::string name;
  std::vector<json> rounds;
  std::string points;
  std::vector<std::string> rows;
};

TEST_F(SeasonRun, StandingsOverTheRounds) {
  // In the first case the points are 25, 18, 15. The rounds 1 and 3 winner totals 25 + 18 + 25 =
  // 68, and the third-placed driver 15 + 15 + 18 = 48. The round 2 winner totals 18 + 25 with no
  // round 3, so 43. After two rounds the top two were level at 43, and the tie went to the round 2
  // winner. The movements are therefore "up 1" from 2 to 1, "up 1" from 3 to 2, and "down 2" from
  // 1 to 3.
  const std::vector<StandingsCase> cases = {
      {"three rounds, one missed; after two the tie went to the latest round",
       {Summary("Lakeside", {{"Anna Berg", 1}, {"Jörg Haas", 2}, {"Kenji Sato", 3}}),
        Summary("Desert", {{"Anna Berg", 2}, {"Jörg Haas", 1}, {"Kenji Sato", 3}}),
        Summary("Harbour", {{"Anna Berg", 1}, {"Kenji Sato", 2}})},
       "",
       {"1,Anna Berg,68,25,18,25,up 1", "2,Kenji Sato,48,15,15,18,up 1",
        "3,Jörg Haas,43,18,25,-,down 2"}},
      {"count-back: places, first to last, come before the latest round",
       {Summary("Lakeside", {{"Anna Berg", 1}, {"Jörg Haas", 2}}),
        Summary("Desert", {{"Carla Diaz", 1}, {"Jörg Haas", 2}, {"Anna Berg", 3}})},
       "points = [10, 5]\n",
       {"1,Anna Berg,10,10,0,=", "2,Carla Diaz,10,-,10,new", "3,Jörg Haas,10,5,5,down 1"}},
      {"the latest round both drove parts equal count-backs",
       {Summary("Lakeside", {{"Anna Berg", 1}, {"Jörg Haas", 2}}),
        Summary("Desert", {{"Jörg Haas", 1}, {"Anna Berg", 2}})},
       "",
       {"1,Jörg Haas,43,18,25,up 1", "2,Anna Berg,43,25,18,down 1"}},
      {"drop_worst = 1: a missed round goes first, else the earlier of the worst; "
       "after two rounds Marco and Anna shared first place",
       {Summary("Lakeside", {{"Anna Berg", 1}, {"Jörg Haas", 2}}),
        Summary("Desert", {{"Jörg Haas", 2}, {"Marco Rossi", 1}}),
        Summary("Harbour", {{"Anna Berg", 3}, {"Jörg Haas", 2}, {"Marco Rossi", 1}})},
       "drop_worst = 1\n",
       {"1,Marco Rossi,50,[-],25,25,=", "2,Anna Berg,40,25,[-],15,down 1",
        "3,Jörg Haas,36,[18],18,18,="}},
      {"aliases, case and spaces make one driver, shown as the latest round spells them",
       {Summary("Lakeside", {{"Joerg Haas", 1}, {" ANNA BERG", 2}}),
        Summary("Desert", {{"Anna Berg ", 1}, {"JOERG HAAS", 2}})},
       "[aliases]\n\"Joerg Haas\" = \"Jörg Haas\"\n",
       {"1,Anna Berg,43,18,25,up 1", "2,Jörg Haas,43,25,18,down 1"}},
      {"no_points_for: the warned entry keeps its rank and scores 0; the rest keep theirs",
       {Summary("Lakeside", {{"Kenji Sato", 1, {"screenshot_missing", "car_not_found"}},
                             {"Anna Berg", 2},
                             {"Marco Rossi", 3, {"game_corrupt"}},
                             {"Jörg Haas", 4, {"screenshot_missing"}}})},
       "",
       {"1,Anna Berg,18,18,new", "2,Jörg Haas,12,12,new", "3,Kenji Sato,0,0,new",
        "3,Marco Rossi,0,0,new"}},
      {"no_points_for = [] gives every rank its points; ranks past the list 0",
       {Summary("Lakeside", {{"Kenji Sato", 1, {"car_not_found"}}, {"Anna Berg", 2}, {"Jörg Haas", 3}})},
       "points = [3, 1]\nno_points_for = []\n",
       {"1,Kenji Sato,3,3,new", "2,Anna Berg,1,1,new", "3,Jörg Haas,0,0,new"}},
      {"a penalised entry scores by the rank it was given",
       {Summary("Lakeside", {{"Anna Berg", 1}, {"Marco Rossi", 2, {}, 6000}})},
       "",
       {"1,Anna Berg,25,25,new", "2,Marco Rossi,18,18,new"}},
      {"a round with no ranked entry counts: everyone scores 0 in it",
       {Summary("Lakeside", {{"Anna Berg", 1}, {"Jörg Haas", 2}}),
        Summary("Desert", {{"Anna Berg", 0}, {"Jörg Haas", 0}})},
       "drop_worst = 1\n",
       {"1,Anna Berg,25,25,[0],=", "2,Jörg Haas,18,18,[0],="}},
      {"drivers who never met and score alike share the place",
       {Summary("Lakeside", {{"Anna Berg", 1}}), Summary("Desert", {{"Jörg Haas", 1}})},
       "",
       {"1,Anna Berg,25,25,-,=", "1,Jörg Haas,25,-,25,new"}},
  };
  // All cases share one fixture, so each case rewrites the same round files and season.csv.
  for (const StandingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = Inputs(c.rounds, c.points);
    // The output option goes before the points option and the rounds.
    args.insert(args.begin(), {"--csv", Path("season.csv")});
    const Result r = Season(args);
    // ASSERT ends the whole test at the first failing case, not just that case.
    ASSERT_EQ(r.status, kSeasonDone) << r.err;
    const auto rows = CsvRows(fixtures::ReadText(Path("season.csv")));
    // One more row than expected, for the header.
    ASSERT_EQ(rows.size(), c.rows.size() + 1);
    // rows[i + 1] skips the header.
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Joined(rows[i + 1]), c.rows[i]);
  }
}

TEST_F(SeasonRun, RoundWithoutRankedEntryIsNamedOnStderr) {
  const Result r = Season(Inputs({Summary("Lakeside", {{"Anna Berg", 1}}),
                                  Summary("Desert", {{"Anna Berg", 0}})},
                                 ""));
  // A round with no ranked entry is only warned about; the run still ends with kSeasonDone.
  EXPECT_EQ(r.status, kSeasonDone);
  EXPECT_NE(r.err.find("round 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no ranked entry"), std::string::npos) << r.err;
}

// The text table, the JSON and the CSV of one run say the same.
TEST_F(SeasonRun, TextJsonAndCsvAgree) {
  // This setup uses drop_worst 1 with an alias. The first driver scores 25, 15 and 18, drops the
  // 15 and totals 43. The aliased driver scores 18, 25 and misses round 3; the missed round is
  // dropped, so the total is 43. The third-ranked entry with car_not_found scores 0 and then 25,
  // and drops the missed round for 25. The penalised second place keeps 18, adds 15 and totals 33.
  // That makes four standings.
  std::vector<std::string> args = Inputs(
      {Summary("Lakeside", {{"Anna Berg", 1}, {"Joerg Haas", 2}, {"Kenji Sato", 3, {"car_not_found"}}},
               "2026-10-04"),
       Summary("Desert", {{"Jörg Haas", 1}, {"Marco Rossi", 2, {}, 6000}, {"Anna Berg", 3}}),
       Summary("Harbour", {{"Kenji Sato", 1}, {"Anna Berg", 2}, {"Marco Rossi", 3}}, "2026-12-13")},
      "drop_worst = 1\n[aliases]\n\"Joerg Haas\" = \"Jörg Haas\"\n");
  // --json is inserted at the front, so its path is args[1], which is replaced further down.
  args.insert(args.begin(), {"--json", Path("season.json"), "--csv", Path("season.csv")});
  const Result r = Season(args);
  ASSERT_EQ(r.status, kSeasonDone) << r.err;

  const json j = json::parse(fixtures::ReadText(Path("season.json")));
  const auto csv = CsvRows(fixtures::ReadText(Path("season.csv")));
  // Each round column is headed "R", the round number and the summary's trackBaseName.
  EXPECT_EQ(Joined(csv[0]), "Position,Driver,Total,R1 Lakeside,R2 Desert,R3 Harbour,Movement");
  ASSERT_EQ(j["rounds"].size(), 3u);
  EXPECT_EQ(j["rounds"][0]["date"], "2026-10-04");
  EXPECT_EQ(j["rounds"][1]["date"], "round2.json");  // no run date: the file's name

  // The text table's rows: columns apart by two spaces or more.
  std::vector<std::vector<std::string>> text;
  std::istringstream lines(r.out);
  std::string line;
  // The table starts after the line that begins with "Pos" and ends at the first empty line after
  // it.
  bool inTable = false;
  while (std::getline(lines, line)) {
    if (line.rfind("Pos", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.empty()) break;
    // Splits at leading spaces or at runs of two or more spaces, so single spaces inside a name or
    // in "up 1" stay. The empty token from a leading match is dropped below.
    static const std::regex gap("^ +| {2,}");
    std::vector<std::string> fields;
    for (std::sregex_token_iterator it(line.begin(), line.end(), gap, -1), end; it != end; ++it) {
      if (it->length() > 0) fields.push_back(*it);
    }
    text.push_back(fields);
  }

  const json& standings = j["standings"];
  ASSERT_EQ(standings.size(), 4u);
  // Five CSV rows: the header and four drivers.
  ASSERT_EQ(csv.size(), 5u);
  ASSERT_EQ(text.size(), 4u) << r.out;
  for (std::size_t i = 0; i < standings.size(); ++i) {
    const json& s = standings[i];
    // Rebuilds each row from the JSON in the CSV's own notation: "-" for a round not driven and
    // brackets for a dropped round.
    std::vector<std::string> fromJson = {std::to_string(s["position"].get<int>()),
                                         s["driver"].get<std::string>(),
                                         std::to_string(s["total"].get<int>())};
    int counted = 0;
    for (const json& round : s["rounds"]) {
      const std::string points =
          round["drove"].get<bool>() ? std::to_string(round["points"].get<int>()) : "-";
      fromJson.push_back(round["dropped"].get<bool>() ? "[" + points + "]" : points);
      // The total must equal the sum of the rounds that were not dropped.
      if (!round["dropped"].get<bool>()) counted += round["points"].get<int>();
    }
    EXPECT_EQ(counted, s["total"]) << s.dump();
    const std::string move = s["movement"];
    // "same" maps to "="; up or down takes the distance between the previous and current
    // positions, so previous 2 and now 1 gives "up 1".
    fromJson.push_back(move == "new" ? "new" : move == "same" ? "=" :
                       move + " " + std::to_string(std::abs(s["previousPosition"].get<int>() -
                                                            s["position"].get<int>())));
    EXPECT_EQ(csv[i + 1], fromJson);
    EXPECT_EQ(text[i], fromJson);
  }
  // Anna and Jörg tie at 43: each has a first and a second place, Anna a
  // third besides.
  EXPECT_EQ(Joined(csv[1]), "1,Anna Berg,43,25,[15],18,up 1");
  EXPECT_EQ(Joined(csv[2]), "2,Jörg Haas,43,18,25,[-],down 1");

  // Why each driver got their points.
  const auto resultOf = [&](const std::string& driver, std::size_t round) {
    for (const json& s : standings) {
      if (s["driver"] == driver) return s["rounds"][round];
    }
    // Gives an empty json when no standing has that driver.
    return json();
  };
  const json kenji = resultOf("Kenji Sato", 0);
  EXPECT_EQ(kenji["rank"], 3);
  // The warned entry keeps rank 3 but scores 0, and the warning code is reported with the result.
  EXPECT_EQ(kenji["points"], 0);
  EXPECT_EQ(kenji["warning"], "car_not_found");
  const json marco = resultOf("Marco Rossi", 1);
  EXPECT_EQ(marco["penalty"]["time"], 6000);
  // The 6000 penalty does not change the points; rank 2 still scores 18.
  EXPECT_EQ(marco["points"], 18);
  EXPECT_EQ(resultOf("Jörg Haas", 0)["ghostDriver"], "Jörg Haas");
  // ghostDriver is shown as the alias target, while folder keeps the name from the summary.
  EXPECT_EQ(resultOf("Jörg Haas", 0)["folder"], "Joerg Haas folder");
  EXPECT_EQ(resultOf("Marco Rossi", 0)["drove"], false);
  // A round not driven counts as the dropped one.
  EXPECT_EQ(resultOf("Marco Rossi", 0)["dropped"], true);

  // With "--json -" stdout holds the JSON alone.
  args[1] = "-";
  const Result piped = Season(args);
  EXPECT_EQ(json::parse(piped.out), j);
}

// Names are text to every output, never markup or terminal commands.
TEST_F(SeasonRun, NamesAreEscapedForThePageAndTheTerminal) {
  // The names hold HTML metacharacters, quotes and a raw ESC control sequence.
  std::vector<std::string> args =
      Inputs({Summary("<Lake & \"Side\">", {{"<b>Anna</b> 'A&B'", 1}, {"Marco \x1B[2J", 2}})}, "");
  args.insert(args.begin(), {"--html", Path("season.html")});
  const Result r = Season(args);
  ASSERT_EQ(r.status, kSeasonDone) << r.err;
  const std::string page = fixtures::ReadText(Path("season.html"));
  EXPECT_NE(page.find("&lt;b&gt;Anna&lt;/b&gt; &#39;A&amp;B&#39;"), std::string::npos);
  EXPECT_NE(page.find("&lt;Lake &amp; &quot;Side&quot;&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // On the terminal the ESC byte appears as the literal text "\x1B", and the raw byte never
  // appears.
  EXPECT_NE(r.out.find("Marco \\x1B[2J"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
}

// Each bad input: its exit status, its message, and nothing written.
TEST_F(SeasonRun, RefusesWhatItCannotUse) {
  // Checked at the end to be unchanged, since one case names it as the CSV output.
  const std::string good = dir_.WriteFile("good.json", Summary("Lakeside", {{"Anna Berg", 1}}).dump());
  json v2 = Summary("Lakeside", {{"Anna Berg", 1}});
  v2["summaryVersion"] = 2;
  json v0 = v2;
  v0.erase("summaryVersion");
  json badName = Summary("Lakeside", {{"Anna Berg", 1}});
  // A number where a string is required.
  badName["entries"][0]["ghostDriver"] = 5;
  json hugeRank = Summary("Lakeside", {{"Anna Berg", 1}});
  // 1e300 is a floating value and no whole number.
  hugeRank["entries"][0]["rank"] = 1e300;
  const std::string other = dir_.WriteFile("v2.json", v2.dump());
  const std::string huge = dir_.WriteFile("huge.json", hugeRank.dump());
  const std::string old = dir_.WriteFile("old.json", v0.dump());
  const std::string wrongType = dir_.WriteFile("name.json", badName.dump());
  const std::string broken = dir_.WriteFile("broken.json", "{\n  \"summaryVersion\": 1,\n  oops\n}");
  // An unclosed array, so the file is not TOML.
  const std::string noToml = dir_.WriteFile("a.toml", "points = [25, 18\n");
  const std::string unknownKey = dir_.WriteFile("b.toml", "drop_worst = 1\npionts = [1]\n");
  // The quoted "18" starts at column 15.
  const std::string wrongValue = dir_.WriteFile("c.toml", "points = [25, \"18\"]\n");
  // The minus sign is at column 14.
  const std::string negative = dir_.WriteFile("d.toml", "drop_worst = -1\n");
  const std::string aliasType = dir_.WriteFile("e.toml", "[aliases]\nJoe = 3\n");
  // A folder given where a round file is expected.
  dir_.MakeFolder("a folder");

  struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Bad arguments and invalid points files give kSeasonBadUsage. Unreadable or invalid summaries,
  // and a missing points file, give kSeasonFailed. "./good.json" names the same file as good.
  const std::vector<Case> cases = {
      {"summary of another version", {good, other}, kSeasonFailed,
       "round 2, " + other + ": summaryVersion 2 is not one this program reads"},
      {"summary without a version", {old}, kSeasonFailed, "it has no summaryVersion"},
      {"summary with a wrong type", {wrongType}, kSeasonFailed, "entries[0]: type must be string"},
      {"summary with a rank that is no whole number", {huge}, kSeasonFailed,
       "entries[0]: rank must be a whole number"},
      {"not JSON", {broken}, kSeasonFailed, "not JSON: parse error at line 3, column 3"},
      {"missing summary", {Path("nowhere.json")}, kSeasonFailed, "nowhere.json: cannot be read"},
      {"a folder for a summary", {Path("a folder")}, kSeasonFailed, "cannot be read"},
      {"the same round twice", {good, Path("./good.json")}, kSeasonBadUsage,
       "rounds 1 and 2 are the same file"},
      {"no round", {}, kSeasonBadUsage, "ROUND is required"},
      {"unknown option", {"--colour", good}, kSeasonBadUsage, "--colour"},
      {"points file not TOML", {"--points", noToml, good}, kSeasonBadUsage, "a.toml:1:"},
      {"points file with an unknown key", {"--points", unknownKey, good}, kSeasonBadUsage,
       "b.toml:2:1: unknown key \"pionts\""},
      {"points of the wrong type", {"--points", wrongValue, good}, kSeasonBadUsage,
       "c.toml:1:15: points must be whole numbers"},
      {"negative drop_worst", {"--points", negative, good}, kSeasonBadUsage,
       "d.toml:1:14: drop_worst must be a whole number 0 or more"},
      {"alias of the wrong type", {"--points", aliasType, good}, kSeasonBadUsage,
       "e.toml:2:7: the alias \"Joe\""},
      {"missing points file", {"--points", Path("none.toml"), good}, kSeasonFailed,
       "none.toml: cannot be read"},
      {"an output over a round", {"--csv", good, good}, kSeasonBadUsage,
       "would overwrite an input file"},
      {"the table to stdout as CSV", {"--csv", "-", good}, kSeasonBadUsage, "only --json writes to stdout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case also asks for JSON and HTML outputs, so the test can check that a refused run
    // writes neither.
    std::vector<std::string> args = {"--json", Path("out.json"), "--html", Path("out.html")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Season(args);
    // EXPECT lets every case run even after one fails.
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists("out.json"));
    EXPECT_FALSE(Exists("out.html"));
  }
  EXPECT_EQ(fixtures::ReadText(good), Summary("Lakeside", {{"Anna Berg", 1}}).dump());
}

TEST_F(SeasonRun, HelpNamesTheOptions) {
  // --help counts as a finished run and writes its text to stdout.
  const Result r = Season({"--help"});
  EXPECT_EQ(r.status, kSeasonDone);
  for (const char* word : {"--points", "--json", "--html", "--csv", "ROUND"}) {
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
