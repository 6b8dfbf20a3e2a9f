// The organiser's review through the batch program: each check's hit, its
// near miss just under the threshold, a clean field of independent laps that
// raises nothing, the rules file and the overlay picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "tests/batch/batch_fixture.h"
#include "batch/overlay.h"
#include "platform/files.h"
#include "testfiles/car_file_writer.h"
#include "testfiles/game_file_writer.h"
#include "testfiles/sample_folder.h"
#include "testfiles/screenshot_writer.h"
#include "testfiles/temp_dir.h"
#include "testfiles/track_file_writer.h"
#include "tests/app/app_fixture.h"
#include "tests/fixtures/png_reader.h"

namespace {

namespace fs = std::filesystem;
using fixtures::GhostPointPlan;
using nlohmann::json;

using fixtures::Batch;
using fixtures::BatchResult;
using fixtures::InFolder;
const std::string& kTemplate = fixtures::kChartTemplate;

// The ghost point the map draws on pixel (x, y); `units` moves it inside
// the pixel, so that two entries' points on one pixel are not identical.
GhostPointPlan AtPixel(int x, int y, int units = 0) {
  // Pixels are 29.5 units apart and the y axis is flipped, so row 0 gets the largest coordinate;
  // pixel (40, 256) gives (1180, 7523) before `units` is added, since lround rounds 7522.5 up.
  return {static_cast<std::uint16_t>(std::lround(x * 29.5) + units),
          static_cast<std::uint16_t>(std::lround((511 - y) * 29.5) + units)};
}

// A lap along the row y = 256 from x = 40 to 470, one point a pixel.
std::vector<GhostPointPlan> Straight(int units) {
  std::vector<GhostPointPlan> points;
  // That gives 431 points, and point k is drawn at x = 40 + k; the tests rely on this when they
  // expect "x" to be 40 + first and take point 160 to sit at x = 200.
  for (int x = 40; x <= 470; ++x) points.push_back(AtPixel(x, 256, units));
  return points;
}

// An independent lap round one circle: its own start on it, its own few
// pixels of scatter, its own place inside each pixel.
std::vector<GhostPointPlan> Round(int seed) {
  std::vector<GhostPointPlan> points;
  // Each lap gets its own linear congruential sequence, so the same seed always rebuilds the same
  // lap.
  std::uint32_t state = 12345u + 977u * static_cast<std::uint32_t>(seed);
  const auto next = [&](int spread) {
    state = state * 1664525u + 1013904223u;
    // The upper bits are folded into 0 … 2·spread and shifted down; with spread 2 the value is one
    // of −2 … 2.
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(2 * spread + 1)) - spread;
  };
  constexpr int kPoints = 1200;
  for (int k = 0; k < kPoints; ++k) {
    // The 0.37·seed point offset starts each lap at its own place on the radius-150 circle round
    // (256, 256), before ±2 pixels of scatter and ±8 units inside the pixel.
    const double a = 2 * 3.14159265358979 * (k + 0.37 * seed) / kPoints;
    const int x = 256 + static_cast<int>(std::lround(150 * std::cos(a))) + next(2);
    const int y = 256 + static_cast<int>(std::lround(150 * std::sin(a))) + next(2);
    points.push_back(AtPixel(x, y, next(8)));
  }
  return points;
}

// The name serves both as the entry's folder and as the ghost's driver; the game plan stays
// default-built unless a test sets settings.
struct Lap {
  std::string name;
  std::int16_t time = 4500;
  std::vector<GhostPointPlan> ghost;
  fixtures::GameFilePlan game = {};
};

// A hotlap folder of `laps` on one track, each with its game file and a
// screenshot, under `dir`/hotlap/: nothing to warn of but what the review finds.
std::string WriteField(const fixtures::TempDir& dir, const std::vector<Lap>& laps) {
  // The chart template goes to the root of `dir`; the reference car uses seed 42, as each ghost
  // does below.
  dir.WriteFile("google_charts.txt", kTemplate);
  // The returned path ends in a separator, so callers append file names straight to it, as in
  // hotlap + "Oval.txt".
  const std::string hotlap = dir.MakeFolder("hotlap") + platform::kPathSeparator;
  dir.WriteFile("hotlap/Ref.car",
                fixtures::MakeReferenceCarFile(fixtures::MakeCarBlock("Car", 42), 500, 5000));
  // Each entry folder gets a track file, a game file and a solid 64 × 48 BMP screenshot, so the
  // screenshot-missing warning stays away.
  for (const Lap& lap : laps) {
    fixtures::TrackFilePlan t;
    t.ghostTime = lap.time;
    t.ghostDriver = lap.name;
    t.ghostCarSeed = 42;
    t.ghostPoints = lap.ghost;
    dir.WriteFile("hotlap/" + lap.name + "/Oval.trk", fixtures::WriteTrackFile(t));
    dir.WriteFile("hotlap/" + lap.name + "/Oval.gam", fixtures::WriteGameFile(lap.game));
    dir.WriteFile("hotlap/" + lap.name + "/shot.bmp", fixtures::EncodeBmp24(fixtures::SolidPicture(
                                                          64, 48, platform::Rgb(90, 140, 60))));
  }
  return hotlap;
}

// Five drivers on the straight, each in a place of its own inside the pixels.
std::vector<Lap> StraightField() {
  std::vector<Lap> laps;
  const char* names[] = {"Anna", "Bert", "Carl", "Dora", "Emil"};
  for (int i = 0; i < 5; ++i)
    laps.push_back({names[i], std::int16_t(4500 + 20 * i), Straight(i - 2)});
  return laps;
}

// The summary of a batch run over `hotlap` with `options`.
json Summary(const std::string& hotlap, std::vector<std::string> options = {}) {
  // "--json -" sends the summary to standard output, and the hotlap folder goes last, after any
  // extra options.
  options.insert(options.begin(), {"--json", "-"});
  options.push_back(hotlap);
  const BatchResult r = Batch(options);
  // This is EXPECT rather than ASSERT, so a failed run still gets parsed; parse without exceptions
  // returns a discarded value for output that is not JSON.
  EXPECT_EQ(r.status, kBatchDone) << r.err;
  return json::parse(r.out, nullptr, false);
}

// The warnings of entry `i` with `code`.
std::vector<json> Found(const json& summary, std::size_t i, const std::string& code) {
  std::vector<json> out;
  // The index follows the summary's entry order, which these tests take as listing order: Anna is
  // 0 and Bert is 1.
  for (const json& w : summary["entries"][i]["warnings"]) {
    if (w["code"] == code) out.push_back(w);
  }
  return out;
}

// ghost_copied is left out on purpose; the whole-copy case expects it to be raised while
// ReviewFindings stays empty.
const char* const kReviewCodes[] = {"settings_differ", "ghost_stretch_copied", "ghost_off_line",
                                    "time_ahead_of_field"};

// Every review warning of the run, as "entry code".
std::vector<std::string> ReviewFindings(const json& summary) {
  std::vector<std::string> out;
  for (const json& e : summary["entries"]) {
    for (const json& w : e["warnings"]) {
      for (const char* code : kReviewCodes) {
        // One string is added per matching warning, in entry order and then warning order, so two
        // hits of one code on one entry appear twice.
        if (w["code"] == code) out.push_back(e["folder"].get<std::string>() + " " + code);
      }
    }
  }
  return out;
}

class Review : public AppTest {};

TEST_F(Review, ACleanFieldOfIndependentLapsRaisesNothing) {
  fixtures::TempDir dir;
  std::vector<Lap> laps;
  const char* names[] = {"Anna", "Bert", "Carl", "Dora", "Emil", "Fynn"};
  const std::int16_t times[] = {4500, 4512, 4530, 4555, 4570, 4600};
  for (int i = 0; i < 6; ++i) laps.push_back({names[i], times[i], Round(i)});
  const std::string hotlap = WriteField(dir, laps);
  InFolder in(dir.path());
  const json j = Summary(hotlap);
  // The times differ by at most 100 and the laps share no points and no common off-line stretch,
  // so none of the four review codes may appear.
  EXPECT_EQ(ReviewFindings(j), std::vector<std::string>{});
  // A strict run is used because, as the settings test shows, strict turns warnings into
  // kBatchWarnings; done status and no "Review" heading in the text output mean nothing was
  // raised.
  const BatchResult r = Batch({"--strict", hotlap});
  EXPECT_EQ(r.status, kBatchDone) << r.err;
  EXPECT_EQ(r.out.find("Review"), std::string::npos) << r.out;
}

TEST_F(Review, SettingsAreJudgedByTheRulesOrByMostEntries) {
  const auto with = [](int damage, int speed) {
    fixtures::GameFilePlan g;
    g.damage = damage;
    g.speed = speed;
    return g;
  };
  const struct {
    const char* name;
    std::vector<fixtures::GameFilePlan> games;  // for Anna … Emil
    std::string rules;
    std::vector<std::string> found;
  } cases[] = {
      {"one entry off the rest",
       {with(100, 100), with(0, 100), with(100, 100), with(100, 100), with(100, 100)},
       "",
       {"Bert settings_differ"}},
      {"no value shared by more than half: not judged",
       {with(100, 100), with(0, 100), with(100, 100), with(0, 100), with(50, 100)},
       "",
       {}},
      {"the rules over most entries",
       {with(100, 100), with(0, 100), with(100, 90), with(100, 100), with(100, 100)},
       "[settings]\nspeed = 90\n",
       {"Anna settings_differ", "Bert settings_differ", "Dora settings_differ",
        "Emil settings_differ"}},
      // The checker reads the byte signed: 200 is -56 in the summary.
      {"a byte above 127 in the rules",
       {with(100, 200), with(100, 200), with(100, 200), with(100, 200), with(100, 100)},
       "[settings]\nspeed = 200\n", {"Emil settings_differ"}},
  };
  // Each case gets a fresh TempDir, so a rules file or a folder from one case never reaches the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir dir;
    std::vector<Lap> laps = StraightField();
    // games[i] is paired with StraightField's order, Anna to Emil.
    for (std::size_t i = 0; i < laps.size(); ++i) laps[i].game = c.games[i];
    const std::string hotlap = WriteField(dir, laps);
    std::vector<std::string> options;
    // WriteFile returns the written path, so the rules path is absolute here.
    if (!c.rules.empty()) options = {"--rules", dir.WriteFile("rules.toml", c.rules)};
    InFolder in(dir.path());
    const json j = Summary(hotlap, options);
    // In the third case the rules fix speed at 90, so only Carl passes speed, while damage is
    // still judged by the majority 100, which flags Bert as well.
    EXPECT_EQ(ReviewFindings(j), c.found);
  }

  // What the summary says of a differing entry.
  fixtures::TempDir dir;
  std::vector<Lap> laps = StraightField();
  // Both of Bert's values differ from the majority 100, so one warning lists two settings, damage
  // before speed.
  laps[1].game = with(0, 90);
  const std::string hotlap = WriteField(dir, laps);
  InFolder in(dir.path());
  const json j = Summary(hotlap);
  const std::vector<json> w = Found(j, 1, "settings_differ");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["settings"], (json{{{"setting", "damage"}, {"value", 0}, {"expected", 100}},
                                    {{"setting", "speed"}, {"value", 90}, {"expected", 100}}}));
  EXPECT_EQ(w[0]["text"], "raced with damage 0 (expected 100), speed 90 (expected 100)");
  const BatchResult r = Batch({"--strict", hotlap});
  EXPECT_EQ(r.status, kBatchWarnings);
  // The text report names the entry by its 1-based number and folder, here 2 Bert.
  EXPECT_NE(r.out.find("Review\n  2 Bert: settings_differ: raced with damage 0"), std::string::npos)
      << r.out;
}

TEST_F(Review, ACopiedStretchIsFoundWhereverItStands) {
  const struct {
    const char* name;
    std::size_t length, fromAnna, toBert;
    std::string rules;
    bool found;
  } cases[] = {
      {"49 points shared", 49, 100, 100, "", false},
      {"50 points shared", 50, 100, 100, "", true},
      {"50 points at other places in each", 50, 60, 300, "", true},
      {"the whole lap but its last point", 430, 0, 0, "", true},
      {"a shorter stretch by the rules", 20, 200, 20, "[review]\ncopied_stretch = 20\n", true},
      {"just under it by the rules", 19, 200, 20, "[review]\ncopied_stretch = 20\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir dir;
    std::vector<Lap> laps = StraightField();
    // The copied points become exactly Anna's, because Bert's own points carry units −1 and Anna's
    // carry −2.
    std::copy_n(laps[0].ghost.begin() + static_cast<long>(c.fromAnna), c.length,
                laps[1].ghost.begin() + static_cast<long>(c.toBert));
    const std::string hotlap = WriteField(dir, laps);
    std::vector<std::string> options;
    if (!c.rules.empty()) options = {"--rules", dir.WriteFile("rules.toml", c.rules)};
    InFolder in(dir.path());
    const json j = Summary(hotlap, options);
    const std::vector<json> anna = Found(j, 0, "ghost_stretch_copied");
    const std::vector<json> bert = Found(j, 1, "ghost_stretch_copied");
    // A found stretch is reported on both entries, so it counts twice; by these cases the default
    // threshold is 50 points and the rules can lower it.
    EXPECT_EQ(ReviewFindings(j).size(), c.found ? 2u : 0u);
    if (!c.found) continue;
    ASSERT_EQ(anna.size(), 1u);
    ASSERT_EQ(bert.size(), 1u);
    // "entry" is the 1-based number of the other entry, and "first" / "otherFirst" are the
    // stretch's starting indices in this ghost and in the other.
    EXPECT_EQ(anna[0]["entry"], 2);
    EXPECT_EQ(anna[0]["length"], c.length);
    EXPECT_EQ(anna[0]["first"], c.fromAnna);
    EXPECT_EQ(anna[0]["otherFirst"], c.toBert);
    // Straight puts point k at x = 40 + k, so the stretch's reported x is where Anna's copy
    // starts.
    EXPECT_EQ(anna[0]["x"], 40 + static_cast<int>(c.fromAnna));
    EXPECT_EQ(bert[0]["entry"], 1);
    EXPECT_EQ(bert[0]["first"], c.toBert);
    EXPECT_EQ(bert[0]["otherFirst"], c.fromAnna);
  }

  // Ghosts equal as a whole are ghost_copied, and that alone.
  fixtures::TempDir dir;
  std::vector<Lap> laps = StraightField();
  // A full copy, unlike the 430-point case, makes the two ghosts equal as a whole.
  laps[1].ghost = laps[0].ghost;
  const std::string hotlap = WriteField(dir, laps);
  InFolder in(dir.path());
  const json j = Summary(hotlap);
  EXPECT_EQ(Found(j, 0, "ghost_copied").size(), 1u);
  EXPECT_EQ(Found(j, 1, "ghost_copied").size(), 1u);
  EXPECT_EQ(ReviewFindings(j), std::vector<std::string>{});
}

TEST_F(Review, ALapOffEveryOtherLineIsFound) {
  const struct {
    const char* name;
    int points, away, entries;
    std::string rules;
    bool found;
  } cases[] = {
      {"10 points 13 pixels away", 10, 13, 5, "", true},
      {"9 points 13 pixels away", 9, 13, 5, "", false},
      {"10 points 12 pixels away", 10, 12, 5, "", false},
      {"two entries only", 40, 60, 2, "", false},
      {"three entries", 40, 60, 3, "", true},
      {"6 points 5 pixels away by the rules", 6, 5, 5,
       "[review]\noff_line_pixels = 4\noff_line_points = 6\n", true},
      {"5 points 5 pixels away by the rules", 5, 5, 5,
       "[review]\noff_line_pixels = 4\noff_line_points = 6\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir dir;
    std::vector<Lap> laps = StraightField();
    // Keeps the first `entries` drivers; the cases show that two entries are not judged and three
    // are.
    laps.resize(static_cast<std::size_t>(c.entries));
    // The last entry leaves the line at x = 200 (drawn point 160).
    std::vector<GhostPointPlan>& last = laps.back().ghost;
    // Points 160 onwards keep their x of 200 + k but move `away` rows up, so the distance to the
    // others is exactly `away` pixels; by the cases, 13 pixels over 10 points counts while 12 or 9
    // do not.
    for (int k = 0; k < c.points; ++k) last[160 + k] = AtPixel(200 + k, 256 - c.away, 0);
    const std::string hotlap = WriteField(dir, laps);
    // The overlay is asked for in every case, so the picture can be checked whether the lap is
    // found or not.
    std::vector<std::string> options = {"--overlay", dir.path() + "overlay.png"};
    if (!c.rules.empty()) {
      options.push_back("--rules");
      options.push_back(dir.WriteFile("rules.toml", c.rules));
    }
    InFolder in(dir.path());
    const json j = Summary(hotlap, options);
    // The moved lap is always the last entry, whatever the entry count.
    const std::vector<json> w = Found(j, laps.size() - 1, "ghost_off_line");
    EXPECT_EQ(ReviewFindings(j).size(), c.found ? 1u : 0u);
    platform::Image overlay;
    ASSERT_TRUE(fixtures::ReadPngFile(dir.path() + "overlay.png", overlay));
    // The run's circle passes above its first point.
    bool red = false;
    // This scans column 200 over the 30 rows just above the moved point for pure red, which must
    // show only when the warning is raised.
    for (int y = 256 - c.away - 30; y < 256 - c.away; ++y) {
      red = red || fixtures::PixelAt(overlay, 200, y) == platform::Rgb(255, 0, 0);
    }
    EXPECT_EQ(red, c.found);
    if (!c.found) continue;
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0]["first"], 160);
    EXPECT_EQ(w[0]["x"], 200);
    EXPECT_EQ(w[0]["y"], 256 - c.away);
    EXPECT_EQ(w[0]["length"], c.points);
    // The largest distance equals `away`, because every moved point is the same number of rows off
    // the line.
    EXPECT_EQ(w[0]["largestDistance"], c.away);
  }
}

TEST_F(Review, ATimeFarAheadOfTheFieldIsFound) {
  const struct {
    const char* name;
    std::vector<std::int16_t> times;
    std::vector<std::string> options;
    bool found;
  } cases[] = {
      // 4600 - 4462 is 3.0 % of 4600: not more.
      {"3.0 % ahead", {4462, 4600, 4610, 4620, 4630}, {}, false},
      {"3.02 % ahead", {4461, 4600, 4610, 4620, 4630}, {}, true},
      {"four times", {4000, 4600, 4610, 4620}, {}, false},
      {"five times, one changed by a penalty",
       {4000, 4600, 4610, 4620, 4630},
       {"--penalty", "Emil=4630"},
       false},
      {"2.5 % by the rules", {4485, 4600, 4610, 4620, 4630}, {"--rules", "rules.toml"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir dir;
    std::vector<Lap> laps = StraightField();
    laps.resize(c.times.size());
    // times[0] is Anna's time, so she is always the entry that may be ahead.
    for (std::size_t i = 0; i < laps.size(); ++i) laps[i].time = c.times[i];
    const std::string hotlap = WriteField(dir, laps);
    // The rules file is written in every case but is read only when a case passes "--rules",
    // resolved relative to the folder set by InFolder; 4485 is 115 ahead of 4600, 2.5 %, which is
    // above 2.4.
    dir.WriteFile("rules.toml", "[review]\nahead_percent = 2.4\n");
    InFolder in(dir.path());
    const json j = Summary(hotlap, c.options);
    EXPECT_EQ(ReviewFindings(j), c.found ? std::vector<std::string>{"Anna time_ahead_of_field"}
                                         : std::vector<std::string>{});
    if (!c.found) continue;
    const json w = Found(j, 0, "time_ahead_of_field").at(0);
    EXPECT_EQ(w["time"], c.times[0]);
    EXPECT_EQ(w["nextBest"], 4600);
    // "entry" is the 1-based number of the next-best entry, here Bert with 4600.
    EXPECT_EQ(w["entry"], 2);
  }
}

// The messages carry file:line:column with the column of the offending value or key; for example,
// "speed = " is 8 characters, so 300 sits at column 9.
TEST_F(Review, ARulesFileThatCannotBeUsedIsAUsageError) {
  fixtures::TempDir dir;
  const std::string hotlap = WriteField(dir, StraightField());
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"not TOML", "[review]\ncopied_stretch = = 3\n", "rules.toml:2:"},
      {"an unknown table", "[reviews]\n", "rules.toml:1:2: unknown key \"reviews\""},
      {"an unknown key", "[settings]\ntyres = 100\n  tyre = 100\n",
       "rules.toml:3:3: unknown key \"tyre\" in [settings]"},
      {"a text for a number", "[review]\noff_line_pixels = \"12\"\n",
       "rules.toml:2:19: off_line_pixels must be a whole number"},
      {"a fraction for a whole number", "[review]\ncopied_stretch = 50.5\n",
       "rules.toml:2:18: copied_stretch must be a whole number"},
      {"a setting past a byte", "[settings]\nspeed = 300\n",
       "rules.toml:2:9: speed must be from -128 to 255"},
      {"a text for a percentage", "[review]\nahead_percent = \"3\"\n",
       "rules.toml:2:17: ahead_percent must be a number"},
  };
  InFolder in(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same rules.toml is overwritten in each case, inside the folder the runs work in.
    const std::string rules = dir.WriteFile("rules.toml", c.text);
    const BatchResult r = Batch({"--rules", rules, "--json", dir.path() + "out.json", "--overlay",
                                 dir.path() + "overlay.png", hotlap});
    EXPECT_EQ(r.status, kBatchBadUsage);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A usage error must write none of its outputs: not the report, the JSON or the overlay.
    EXPECT_FALSE(fs::exists(hotlap + "Oval.txt"));
    EXPECT_FALSE(fs::exists(dir.path() + "out.json"));
    EXPECT_FALSE(fs::exists(dir.path() + "overlay.png"));
  }
  const BatchResult missing = Batch({"--rules", dir.path() + "none.toml", hotlap});
  EXPECT_EQ(missing.status, kBatchBadUsage);
  EXPECT_NE(missing.err.find("none.toml: the file cannot be read"), std::string::npos);
  // An overlay path inside an entry folder of the hotlap folder is refused before any report is
  // written.
  const BatchResult inside = Batch({"--overlay", hotlap + "Anna/o.png", hotlap});
  EXPECT_EQ(inside.status, kBatchBadUsage);
  EXPECT_NE(inside.err.find("--overlay"), std::string::npos) << inside.err;
  EXPECT_FALSE(fs::exists(hotlap + "Oval.txt"));
}

// The overlay of the sample folder: the first entry's map, each ghost in
// its colour, a legend row per entry; the entry that raced another track is
// left out of the map. The report and chart stay the window's.
TEST_F(Review, TheOverlayShowsEveryGhostOnTheFirstMap) {
  fixtures::TempDir dir;
  std::string hotlap;
  ASSERT_TRUE(fixtures::WriteSampleFolder(dir.path(), hotlap));
  hotlap += platform::kPathSeparator;
  dir.WriteFile("google_charts.txt", kTemplate);
  InFolder in(dir.path());
  // A plain first run captures the report and chart, so the overlay run can be shown to leave both
  // byte for byte the same.
  ASSERT_EQ(Batch({hotlap}).status, kBatchDone);
  const std::string report = fixtures::ReadText(hotlap + "Lakeside.txt");
  const std::vector<std::uint8_t> chart = fixtures::ReadBytes(hotlap + "Lakeside.png");

  const json j = Summary(hotlap, {"--overlay", "overlay.png"});
  EXPECT_EQ(fixtures::ReadText(hotlap + "Lakeside.txt"), report);
  EXPECT_EQ(fixtures::ReadBytes(hotlap + "Lakeside.png"), chart);
  // In the sample folder, Pierre's settings are its only review finding.
  EXPECT_EQ(ReviewFindings(j), std::vector<std::string>{"Pierre settings_differ"});

  platform::Image overlay;
  ASSERT_TRUE(fixtures::ReadPngFile(dir.path() + "overlay.png", overlay));
  EXPECT_EQ(overlay.width, 512);
  // The map takes the top 512 rows; the height must leave room for legend rows below it.
  EXPECT_GT(overlay.height, 512 + 3 * 12);
  // Every ghost colour of the six entries but Tom Walker's (entry 6) shows.
  std::vector<int> seen(kOverlayColours.size());
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      for (std::size_t k = 0; k < kOverlayColours.size(); ++k) {
        seen[k] += fixtures::PixelAt(overlay, x, y) == kOverlayColours[k];
      }
    }
  }
  // Colours go by entry order, so index 5 is entry 6, whose other track keeps it off the map.
  for (std::size_t k = 0; k < 5; ++k) EXPECT_GT(seen[k], 0) << "entry " << k + 1;
  EXPECT_EQ(seen[5], 0);
  // The legend: text in the white below the map.
  int ink = 0;
  for (int y = 512; y < overlay.height; ++y) {
    // Ink is any pixel equal to colour value 0 in the legend area below the map.
    for (int x = 0; x < overlay.width; ++x) ink += fixtures::PixelAt(overlay, x, y) == 0;
  }
  EXPECT_GT(ink, 100);
}

}  // namespace
