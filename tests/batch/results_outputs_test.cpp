// The results page and CSV: made from facts written by hand (markup and
// Windows-1252 in names, a ranking line from no entry, missing pictures),
// and written by the batch run over the sample folder; outputs the run
// refuses; the start by a folder dropped on the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/drop_start.h"
#include "batch/results_csv.h"
#include "batch/results_page.h"
#include "platform/files.h"
#include "tests/app/app_fixture.h"
#include "testfiles/sample_folder.h"
#include "testfiles/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// Two entries and a ranking of three lines: Alice's (a hostile name, with a
// penalty), Bob's (in Windows-1252) and a line an organiser typed into the
// log outside any entry.
RunFacts HandFacts() {
  RunFacts f;
  f.referenceCar = {"Ref & <Car>.car", FileUse::Used, 0};
  EntryFacts a;
  a.number = 1;
  a.folder = "Alice\x01";
  a.track = {"a.trk", FileUse::Used, 0};
  a.game = {"a.gam", FileUse::Used, 0};
  a.trackHeaderAccepted = true;
  a.ghostTime = 4523;
  a.ghostDriver = "<script>alert(1)</script>";
  a.car = CarVerdict::NotFound;
  a.gameFile = GameFacts{120, "a.trk", std::nullopt, {100, 50, 40, -3, 250}};
  a.penalties = {{"5000", 1}};
  a.left = true;
  a.log = "1.: 5000 <script>alert(1)</script> ##\r\nT/C\tF\r\nJ\xF6rg </pre>\r\n";
  a.results = {{"5000 <script>alert(1)</script> ##", 3}};
  EntryFacts b;
  b.number = 2;
  b.folder = "=Bob, \"B\"";
  b.trackHeaderAccepted = true;
  b.ghostTime = 4410;
  b.ghostDriver = "J\xF6rg";
  b.car = CarVerdict::Found;
  b.left = true;
  b.results = {{"4410 J\xF6rg", 1}};
  f.entries = {a, b};
  f.ended = true;
  f.ranking = {{"4410 J\xF6rg", 1}, {"4500 Typed In", 2}, {"5000 <script>alert(1)</script> ##", 3}};
  return f;
}

TEST(ResultsPage, ShowsTheRunWithEveryTextEscaped) {
  const RunFacts facts = HandFacts();
  const SummaryContext context{"/h/", "Lake<side>", "2026-12-13", std::nullopt};
  const std::vector<Warning> runWarnings = {{"folders_skipped", "2 folders past the 98th"}};
  const std::vector<std::vector<Warning>> warnings = {
      {{"car_not_found", "the ghost's car is not \"the\" reference car"}}, {}};
  platform::Image tiny{2, 1, {255, 0, 0, 0, 0, 255}};
  std::map<int, EntryPictures> pictures;
  ASSERT_TRUE(platform::EncodePng(tiny, pictures[1].trackMap));
  const ResultsPageInput in{facts, context, runWarnings, warnings, pictures, &tiny, &tiny};
  const std::string page = ResultsPage(in);

  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(Count(page, "</pre>"), 2u) << "the log closed its <pre>";
  EXPECT_EQ(page.find('\x01'), std::string::npos);
  for (const char* part : {
           "<title>Lake&lt;side&gt; results, 2026-12-13</title>",
           "<h1>Lake&lt;side&gt;</h1>",
           "2 entries",
           "<code>Ref &amp; &lt;Car&gt;.car</code>",
           "title=\"2 folders past the 98th\">folders skipped</span>",
           // Rank, driver linked to its section, time, gap, penalty mark, car, warning.
           "<td class=\"num\">1</td><td class=\"driver\"><a href=\"#entry-2\">J\xC3\xB6rg</a></td>"
           "<td class=\"num\">44.10</td><td class=\"num gap\"></td>",
           "<td class=\"driver\">Typed In</td><td class=\"num\">45.00</td>"
           "<td class=\"num gap\">+0.90</td><td></td><td></td><td></td>",
           "<a href=\"#entry-1\">&lt;script&gt;alert(1)&lt;/script&gt;</a></td><td class=\"num\">"
           "50.00</td><td class=\"num gap\">+5.90</td><td><span class=\"badge warn\"",
           "title=\"the ghost&#39;s car is not &quot;the&quot; reference car\">car not found</span>",
           "<section class=\"entry\" id=\"entry-1\">\n<h2>1. Alice\\x01 <span class=\"muted\">rank 3",
           "<section class=\"entry\" id=\"entry-2\">\n<h2>2. =Bob, &quot;B&quot;",
           "<h2>Ghost overlay</h2>",
           // The log: lines end in LF, tabs stay, the text converts from Windows-1252.
           "<pre class=\"log\">1.: 5000 &lt;script&gt;alert(1)&lt;/script&gt; ##\nT/C\tF\n"
           "J\xC3\xB6rg &lt;/pre&gt;\n</pre>",
           // Bars: clamped to the track; values as stated.
           "width: 50%\"></div></div></td><td class=\"num\">50 %",
           "width: 0%\"></div></div></td><td class=\"num\">-3 %",
           "width: 100%\"></div></div></td><td class=\"num\">250 %",
           // Entry 2 has no game file and no pictures captured.
           "No game file read.",
       }) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  // The chart, the overlay and Alice's map; Alice's screenshot and Bob's
  // two pictures are missing.
  EXPECT_EQ(Count(page, "src=\"data:image/png;base64,"), 3u);
  EXPECT_EQ(Count(page, "No picture."), 3u);
  EXPECT_NE(page.find("width=\"2\" height=\"1\" alt=\"Track map\""), std::string::npos);
}

TEST(ResultsCsv, OneQuotedRowPerEntryAfterTheHeader) {
  const RunFacts facts = HandFacts();
  const std::string csv = ResultsCsv(facts, {{{"car_not_found", "x"}, {"ghost_copied", "y"}}, {}});
  EXPECT_EQ(csv,
            "\xEF\xBB\xBFnumber,folder,driver,ghostSeconds,rank,penalty,car,tyres,consumption,"
            "fuelMass,damage,speed,warnings\r\n"
            "1,Alice\x01,<script>alert(1)</script>,45.23,3,5000,not_found,100,50,40,-3,250,"
            "car_not_found ghost_copied\r\n"
            // A folder that would be a formula gets an apostrophe.
            "2,\"'=Bob, \"\"B\"\"\",J\xC3\xB6rg,44.10,1,,found,,,,,,\r\n");
}

class ResultsRun : public AppTest {};

std::string Sample(const fixtures::TempDir& dir) {
  std::string hotlap;
  EXPECT_TRUE(fixtures::WriteSampleFolder(dir.path(), hotlap));
  return hotlap + platform::kPathSeparator;
}

// The page of the sample run holds each entry's pictures as the window
// showed them: the map, the screenshot at 480 × 360 (the placeholder where
// it is missing, as the window shows it), and the chart after End.
TEST_F(ResultsRun, ThePageHoldsThePicturesTheWindowShowed) {
  fixtures::TempDir dir;
  const std::string hotlap = Sample(dir);
  std::ostringstream out, err;
  ASSERT_EQ(RunBatch({"--html", dir.path() + "r.html", "--csv", dir.path() + "r.csv", hotlap},
                     out, err),
            kBatchDone)
      << err.str();
  const std::string page = fixtures::ReadText(dir.path() + "r.html");
  EXPECT_EQ(Count(page, "<section class=\"entry\""), 6u);
  EXPECT_EQ(Count(page, "width=\"480\" height=\"360\" alt=\"Screenshot\""), 5u);
  // Pierre's screenshot is missing: the window showed the placeholder.
  const std::size_t pierre = page.find("id=\"entry-5\"");
  EXPECT_NE(page.find("width=\"32\" height=\"32\" alt=\"Screenshot\"", pierre), std::string::npos);
  EXPECT_EQ(Count(page, "width=\"512\" height=\"560\" alt=\"Track map\""), 6u);
  EXPECT_EQ(Count(page, "alt=\"Results chart\""), 1u);
  EXPECT_EQ(page.find("No picture."), std::string::npos);
  EXPECT_NE(page.find("Ghost overlay"), std::string::npos);
  EXPECT_EQ(Count(fixtures::ReadText(dir.path() + "r.csv"), "\r\n"), 7u);
}

TEST_F(ResultsRun, RefusesOutputsOntoTheFilesOfTheRun) {
  fixtures::TempDir dir;
  const std::string hotlap = Sample(dir);
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--html", hotlap + "Lakeside.txt"}, "--html"},
      {{"--csv", hotlap + "lakeside.PNG"}, "--csv"},
      {{"--html", hotlap + "Marco/r.html"}, "inside an entry folder"},
      {{"--csv", ""}, "the file name is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = c.args;
    args.push_back(hotlap);
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch(args, out, err), kBatchBadUsage);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(fixtures::Utf8Path(hotlap + "Lakeside.txt")));
    EXPECT_FALSE(fs::exists(fixtures::Utf8Path(hotlap + "Marco/r.html")));
  }
}

TEST_F(ResultsRun, ADroppedFolderIsOneFolderArgumentInAConsoleOfItsOwn) {
  fixtures::TempDir dir;
  const std::string hotlap = Sample(dir);
  const std::string file = dir.WriteFile("a file", std::string("x"));
  EXPECT_TRUE(IsDropStart({hotlap}, true));
  EXPECT_FALSE(IsDropStart({hotlap}, false));  // a shell's console, or Linux
  EXPECT_FALSE(IsDropStart({hotlap, hotlap}, true));
  EXPECT_FALSE(IsDropStart({"--json", hotlap}, true));
  EXPECT_FALSE(IsDropStart({file}, true));
  EXPECT_FALSE(IsDropStart({dir.path() + "missing"}, true));
  EXPECT_FALSE(IsDropStart({}, true));
}

TEST_F(ResultsRun, ADroppedFolderGetsThePageAndTheCsvAndWaitsForEnter) {
  for (const bool browser : {true, false}) {
    SCOPED_TRACE(browser ? "a browser" : "no browser");
    fixtures::TempDir dir;
    const std::string hotlap = Sample(dir);
    std::vector<std::string> opened;
    int waits = 0;
    const DropStartActions actions{[&](const std::string& page) {
                                     opened.push_back(page);
                                     return browser;
                                   },
                                   [&] { ++waits; }};
    std::ostringstream out, err;
    // Without the separator, as Explorer gives it.
    EXPECT_EQ(RunDropStart(hotlap.substr(0, hotlap.size() - 1), out, err, actions), kBatchDone)
        << err.str();
    EXPECT_EQ(opened, std::vector<std::string>{hotlap + "results.html"});
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(fixtures::ReadText(hotlap + "results.html").empty());
    EXPECT_FALSE(fixtures::ReadText(hotlap + "results.csv").empty());
    EXPECT_FALSE(fixtures::ReadText(hotlap + "Lakeside.txt").empty());
    const std::string said = out.str();
    EXPECT_EQ(said.find("the results page is at " + hotlap + "results.html") != std::string::npos,
              !browser)
        << said;
    EXPECT_NE(said.rfind("Press Enter to close this window."), std::string::npos) << said;
  }

  // A run that fails still waits, so that its messages can be read.
  fixtures::TempDir dir;
  const std::string hotlap = Sample(dir);
  dir.WriteFile("hotlap/Lakeside.txt/keep", std::string("old"));
  int opened = 0, waits = 0;
  std::ostringstream out, err;
  EXPECT_EQ(RunDropStart(hotlap, out, err, {[&](const std::string&) { return ++opened, true; },
                                            [&] { ++waits; }}),
            kBatchFailed);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(waits, 1);
  EXPECT_NE(out.str().find("did not finish"), std::string::npos) << out.str();
}

}  // namespace
