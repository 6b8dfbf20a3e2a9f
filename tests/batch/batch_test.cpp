// The batch run against the window's own: the same report bytes and chart
// over the sample folder and with penalties; its summary read back; copied
// ghosts; and what it answers to a folder or an option it cannot use.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "tests/batch/batch_fixture.h"
#include "platform/files.h"
#include "tests/app/app_fixture.h"
#include "testfiles/car_file_writer.h"
#include "testfiles/game_file_writer.h"
#include "testfiles/sample_folder.h"
#include "testfiles/temp_dir.h"
#include "testfiles/track_file_writer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using fixtures::Batch;
using fixtures::BatchResult;
using fixtures::InFolder;
// Each test writes this text as google_charts.txt at the root of its temporary folder, and the
// batch run, started there through InFolder, finds it as the chart template.
const std::string& kTemplate = fixtures::kChartTemplate;

// What an organiser does in the window: Load, the Penalty button with
// `penalties[folder]` in the field on the entries named there, Next to End.
void WindowRun(RunState& s, const std::string& hotlap,
               const std::map<std::string, std::string>& penalties) {
  // The chooser answer must be set before the first Step press, because that press is Load and
  // takes the hotlap folder from the chooser.
  fixtures::StartHeadlessRun(s);
  ui::headless::SetChooserAnswer(hotlap);
  PressStepButton(s);
  while (s.EntryNumber != kEndEntryNumber) {
    // Only a cursor inside EntryList names an entry; a negative or past-the-end cursor means the
    // Step is taken with no penalty.
    if (s.EntryCursor >= 0 && static_cast<std::size_t>(s.EntryCursor) < s.EntryList.size()) {
      const auto it = penalties.find(s.EntryList[static_cast<std::size_t>(s.EntryCursor)]);
      if (it != penalties.end()) {
        ui::SetText(kPenaltyField, it->second);
        // The Penalty button is pressed once per entry named in `penalties`, so the summary later
        // counts one press for that entry.
        PressActionButton(s);
      }
    }
    // Each Step press advances the run until it reaches the End entry number, which stops the
    // loop.
    PressStepButton(s);
  }
}

// The sample hotlap folder inside `dir`, or inside its folder `season`.
std::string MakeSample(const fixtures::TempDir& dir, const std::string& season = "") {
  std::string hotlap;
  // With a season, the sample folder goes one level down, but the template stays at the root,
  // where the batch run starts.
  EXPECT_TRUE(fixtures::WriteSampleFolder(dir.path() + season, hotlap));
  dir.WriteFile("google_charts.txt", kTemplate);
  // The trailing separator lets callers append file names directly, as in hotlap + "Lakeside.txt".
  return hotlap + platform::kPathSeparator;
}

// `s`, the run state passed to WindowRun, comes from AppTest.
class BatchRun : public AppTest {};

// For each case the window writes the report and the chart first; the batch run, given the
// matching options, must then write the same text and the same PNG bytes.
TEST_F(BatchRun, WritesTheWindowsReportAndChart) {
  const struct {
    const char* name;
    std::map<std::string, std::string> penalties;
    std::vector<std::string> options;
    // An empty season puts the sample folder directly inside the temporary folder.
    std::string season = "";
  } cases[] = {
      {"the sample folder", {}, {}},
      {"penalties, one at the default time",
       {{"Marco", "5000"}, {"Anna Berg", "6000"}},
       {"--penalty", "Marco=5000", "--penalty", "Anna Berg"}},
      {"a folder named in other scripts",
       {{"Marco", "5000"}},
       {"--penalty", "Marco=5000"},
       "\u0421\u0435\u0437\u043E\u043D J\u00F6rg \u6771\u4EAC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir dir;
    const std::string hotlap = MakeSample(dir, c.season);
    WindowRun(s, hotlap, c.penalties);
    const std::string report = fixtures::ReadText(hotlap + "Lakeside.txt");
    const std::vector<std::uint8_t> chart = fixtures::ReadBytes(hotlap + "Lakeside.png");
    ASSERT_FALSE(report.empty());
    ASSERT_FALSE(chart.empty());
    // Removing the window's files means the comparisons below can only pass if the batch run wrote
    // the files again.
    fs::remove(hotlap + "Lakeside.txt");
    fs::remove(hotlap + "Lakeside.png");

    std::vector<std::string> args = c.options;
    args.push_back(hotlap);
    // `in` is declared after `dir`, so the old working folder is restored before the temporary
    // folder is removed at the end of each case.
    InFolder in(dir.path());
    const BatchResult r = Batch(args);
    EXPECT_EQ(r.status, kBatchDone) << r.err;
    EXPECT_EQ(fixtures::ReadText(hotlap + "Lakeside.txt"), report);
    EXPECT_EQ(fixtures::ReadBytes(hotlap + "Lakeside.png"), chart);
    // The ranking on stdout, as the report begins (in UTF-8).
    EXPECT_EQ(r.out.rfind("1 - ", 0), 0u) << r.out;
    // Progress goes to stderr as index/total, folder, time in seconds and car verdict: a ghost
    // time of 4487 hundredths shows as 44.87.
    EXPECT_NE(r.err.find("1/6 Anna Berg: 44.87, car ok"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("3/6 Kenji_Sato: 46.33, car not found"), std::string::npos) << r.err;
  }
}

TEST_F(BatchRun, SummaryHoldsTheRunAndEveryEntry) {
  fixtures::TempDir dir;
  const std::string hotlap = MakeSample(dir);
  InFolder in(dir.path());
  // "--json -" sends the summary to stdout, which is why the output parses as JSON.
  const BatchResult r = Batch({"--json", "-", "--penalty", "Marco=5000", hotlap});
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  const json j = json::parse(r.out);

  EXPECT_EQ(j["hotlapFolder"], hotlap);
  EXPECT_EQ(j["summaryVersion"], 1);
  EXPECT_EQ(j["referenceCar"], (json{{"name", "Formula.car"}, {"loaded", true}, {"use", "used"}}));
  EXPECT_EQ(j["trackBaseName"], "Lakeside");
  EXPECT_EQ(j["reportFiles"], (json{hotlap + "Lakeside.txt", hotlap + "Lakeside.png"}));
  EXPECT_EQ(j["trackIdentitiesAgree"], false);  // Tom Walker raced another track
  ASSERT_EQ(j["ranking"].size(), 6u);
  // A ranking line holds the time in hundredths and the driver, and `entry` gives the entry number
  // it came from.
  EXPECT_EQ(j["ranking"][0], (json{{"rank", 1}, {"line", "4487 Anna Berg"}, {"entry", 1}}));
  EXPECT_EQ(j["ranking"][1], (json{{"rank", 2}, {"line", "4512 J\u00F6rg Haas"}, {"entry", 2}}));
  EXPECT_EQ(j["chartRequest"].get<std::string>().rfind("https://chart.example/chart?&cht=bhs&", 0),
            0u);

  ASSERT_EQ(j["entries"].size(), 6u);
  const json& anna = j["entries"][0];
  EXPECT_EQ(anna["number"], 1);
  EXPECT_EQ(anna["folder"], "Anna Berg");
  EXPECT_EQ(anna["trackFile"], "Lakeside.trk");
  EXPECT_EQ(anna["gameFile"], "hotlap.gam");
  EXPECT_EQ(anna["screenshotFile"], "screen.jpg");
  EXPECT_EQ(anna["ghostTime"], 4487);
  EXPECT_EQ(anna["ghostDriver"], "Anna Berg");
  EXPECT_EQ(anna["recordTime"], 4352);
  EXPECT_EQ(anna["recordDriver"], "Torvanic");
  EXPECT_EQ(anna["carInReference"], true);
  EXPECT_EQ(anna["ghostLayout"], 120);
  EXPECT_EQ(anna["gameTrackName"], "Lakeside.trk");
  EXPECT_EQ(anna["trackIdentity"].get<std::string>().size(), 48u);
  EXPECT_EQ(anna["settings"], (json{{"tyres", 100}, {"consumption", 100}, {"fuelMass", 40},
                                    {"damage", 100}, {"speed", 100}}));
  // An entry with no penalty has a null penalty, not an empty object.
  EXPECT_EQ(anna["penalty"], nullptr);
  EXPECT_EQ(anna["resultLine"], "4487 Anna Berg");
  EXPECT_EQ(anna["rank"], 1);
  EXPECT_EQ(anna["warnings"], json::array());

  // The lambda collects the warning codes in the order the entry lists them.
  const auto codes = [](const json& e) {
    std::vector<std::string> out;
    for (const json& w : e["warnings"]) out.push_back(w["code"]);
    return out;
  };
  EXPECT_EQ(codes(j["entries"][2]), std::vector<std::string>{"car_not_found"});
  // Index 3 is Marco's entry, number 4. Its 5000 penalty replaces the ghost time in the result
  // line, marked "##", and puts the entry last, at rank 6.
  EXPECT_EQ(j["entries"][3]["penalty"], (json{{"text", "5000"}, {"time", 5000}, {"press", 1}}));
  EXPECT_EQ(j["entries"][3]["resultLine"], "5000 Marco Rossi ##");
  EXPECT_EQ(j["entries"][3]["ghostLayout"], 110);
  EXPECT_EQ(j["entries"][3]["rank"], 6);
  // Pierre raced with damage 0, the others with 100.
  EXPECT_EQ(codes(j["entries"][4]),
            (std::vector<std::string>{"screenshot_missing", "settings_differ"}));
  EXPECT_EQ(codes(j["entries"][5]), std::vector<std::string>{"game_corrupt"});
}

// Two entries with one ghost section were not driven twice: both say so,
// in the summary and on stderr; the report stays as the window writes it.
TEST_F(BatchRun, CopiedGhostsAreReportedForBoth) {
  fixtures::TempDir dir;
  // There is no sample folder here, so the template is written by hand.
  dir.WriteFile("google_charts.txt", kTemplate);
  const std::string hotlap = dir.MakeFolder("hotlap");
  // The car seed 42 is the one every ghost below uses.
  dir.WriteFile("hotlap/Ref.car",
                fixtures::MakeReferenceCarFile(fixtures::MakeCarBlock("Car", 42), 500, 5000));
  const std::vector<fixtures::GhostPointPlan> lap = {{3000, 3000}, {3400, 3300}, {3800, 3500},
                                                 {4200, 3600}, {4600, 3650}, {5000, 3700}};
  const auto entry = [&](const std::string& name, std::int16_t time,
                         std::vector<fixtures::GhostPointPlan> points) {
    fixtures::TrackFilePlan t;
    t.ghostTime = time;
    t.ghostDriver = name;
    t.ghostCarSeed = 42;
    t.ghostPoints = std::move(points);
    dir.WriteFile("hotlap/" + name + "/Oval.trk", fixtures::WriteTrackFile(t));
    dir.WriteFile("hotlap/" + name + "/Oval.gam", fixtures::WriteGameFile({}));
  };
  entry("Anna", 4523, lap);
  entry("Bert", 4410, lap);           // another time, the same points
  entry("Carl", 4601, {lap.begin(), lap.begin() + 4});  // too short to count

  // Dora's lap differs from the shared points only by one unit in the last y, and the test expects
  // that to be enough for her ghost not to count as copied.
  std::vector<fixtures::GhostPointPlan> other = lap;
  other.back().y += 1;
  entry("Dora", 4700, other);

  InFolder in(dir.path());
  const BatchResult r = Batch({"--json", "-", hotlap});
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  const json j = json::parse(r.out);
  const auto copied = [&](std::size_t i) {
    std::vector<std::string> texts;
    for (const json& w : j["entries"][i]["warnings"]) {
      if (w["code"] == "ghost_copied") texts.push_back(w["text"]);
    }
    return texts;
  };
  // Each of the two entries names the other in its own warning.
  EXPECT_EQ(copied(0), std::vector<std::string>{"the same ghost points as Bert"});
  EXPECT_EQ(copied(1), std::vector<std::string>{"the same ghost points as Anna"});
  EXPECT_TRUE(copied(2).empty());
  EXPECT_TRUE(copied(3).empty());
  EXPECT_NE(r.err.find("ghost copied: Anna and Bert"), std::string::npos) << r.err;
  // The warning appears only in the summary and on stderr, never in the report text.
  EXPECT_EQ(fixtures::ReadText(hotlap + "Oval.txt").find("copied"), std::string::npos);

  // --strict: a warning makes the run's status 3.
  EXPECT_EQ(Batch({"--strict", hotlap}).status, kBatchWarnings);
}

// A report that cannot be written (its name taken by a folder) fails the
// run with a message; the other report is still written. (The folder counts
// as one more entry folder, one without files.)
TEST_F(BatchRun, AReportThatCannotBeWrittenFailsTheRun) {
  fixtures::TempDir dir;
  const std::string hotlap = MakeSample(dir);
  // Writing a file inside "Lakeside.txt" makes that name a folder, so the report cannot be written
  // under it.
  dir.WriteFile("hotlap/Lakeside.txt/keep", std::string("old"));
  InFolder in(dir.path());
  const BatchResult r = Batch({"--json", "-", hotlap});
  EXPECT_EQ(r.status, kBatchFailed);
  EXPECT_NE(r.err.find(hotlap + "Lakeside.txt could not be written"), std::string::npos) << r.err;
  EXPECT_EQ(fixtures::ReadText(hotlap + "Lakeside.txt/keep"), "old");
  // reportFiles lists only the files that were actually written, here just the chart.
  EXPECT_EQ(json::parse(r.out)["reportFiles"], (json{hotlap + "Lakeside.png"}));
}

TEST_F(BatchRun, RefusesWhatItCannotUseAndWritesNothing) {
  fixtures::TempDir dir;
  const std::string hotlap = MakeSample(dir);
  // This is a plain file, passed below where a folder is expected.
  dir.WriteFile("a file", std::string("x"));
  InFolder in(dir.path());
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{dir.path() + "missing"}, kBatchFailed, "no such folder"},
      {{dir.path() + "a file"}, kBatchFailed, "not a folder"},
      {{"--fast", hotlap}, kBatchBadUsage, "--fast"},
      {{}, kBatchBadUsage, "HOTLAP_FOLDER"},
      {{"--penalty", "Nobody=5000", hotlap}, kBatchBadUsage, "--penalty Nobody: no entry folder"},
      {{"--json", dir.path() + "out.json", "--penalty", "Marco=1=2", hotlap},
       kBatchBadUsage, "--penalty Marco=1: no entry folder"},
  };
  // In the last case the entry name runs up to the last '=': "Marco=1=2" is read as entry
  // "Marco=1", which no folder matches, with 2 as the time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const BatchResult r = Batch(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A refused run leaves nothing behind: neither report file exists, and neither does the --json
    // target.
    EXPECT_FALSE(fs::exists(hotlap + "Lakeside.txt"));
    EXPECT_FALSE(fs::exists(hotlap + "Lakeside.png"));
    EXPECT_FALSE(fs::exists(dir.path() + "out.json"));
  }
  // --help needs no folder, ends with the success status and prints the usage text on stdout.
  const BatchResult help = Batch({"--help"});
  EXPECT_EQ(help.status, kBatchDone);
  EXPECT_NE(help.out.find("--penalty ENTRY[=TIME]"), std::string::npos) << help.out;
}

}  // namespace
