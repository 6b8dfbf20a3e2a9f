// Track files whose own numbers point outside the loaded bytes. Every case
// runs twice, over two different leftovers of an earlier file after the
// loaded bytes: the logs and the pictures must not differ, so nothing past
// the loaded bytes was read. Each case then checks its own outcome.
#include <functional>

#include <gtest/gtest.h>

#include "tests/track/track_test_support.h"
#include "track/track_file.h"

namespace {

using fixtures::TrackFilePlan;
using platform::Rgb;
using tracktest::kBackground;
using tracktest::LogLines;
using tracktest::MapPixel;
using tracktest::TrackRun;

// One hostile file: the plan the writer turns into bytes, the leftover bytes placed after them in
// the second run (empty means the test's three-byte default), and an optional check that gets the
// second run and the writer's offsets.
struct Case {
  std::string name;
  TrackFilePlan plan;
  std::vector<std::uint8_t> stale;  // leftover pattern of the second run
  std::function<void(TrackRun&, const fixtures::TrackFileOffsets&)> check;
};

// Builds the seven log lines of a file loaded as Test.trk, whose first line reports R as its byte
// count. The sixth line always has an empty ghost car name because every caller's ghost car block
// lies outside the loaded bytes.
std::vector<std::string> Lines(const std::string& r, const std::string& objects,
                               const std::string& result, const std::string& ghost) {
  return {"Test.trk  (static): " + r + " Bytes", "# Objecte: " + objects, " ", result, " ",
          "Car 1: not found!!", ghost};
}

// True only when all nine pixels of the 3 × 3 square centred on (x, y) have colour c, so a dot
// drawn one pixel off fails. The first mismatch returns at once.
bool DotAt(int x, int y, platform::Colour c) {
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      if (MapPixel(x + i, y + j) != c) return false;
    }
  }
  return true;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::vector<std::uint8_t> ones(1, 0x01);

  {
    Case c{"R past the end", {}, ones, {}};
    c.plan.ghostTime = 4523;
    c.plan.ghostDriver = "Max";
    // R = 1,900,000 puts the whole record block outside the loaded bytes: both lap times, the
    // names, the car blocks and the ghost section.
    c.plan.recordOffset = 1'900'000;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(LogLines(), Lines("1900000", "0", "1.: 6000 ", "kein Ghost!"));
      // Lap times outside the file are no laps, not laps of 0.00 s.
      EXPECT_EQ(run.s.RecordTime, 6000);
      EXPECT_EQ(run.s.GhostTime, 6000);
      EXPECT_EQ(run.s.CarNames[1], "");
      // The ghost word lies outside too, so no ghost points are counted.
      EXPECT_EQ(run.s.TrackLayout.GhostPointCount, 0);
    };
    cases.push_back(c);
  }
  {
    Case c{"R negative", {}, ones, {}};
    // A negative R is kept as read. The log prints it, and the ghost section offset becomes R +
    // 9625 = −10375, with nothing clamped at zero.
    c.plan.recordOffset = -20000;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(LogLines(), Lines("-20000", "0", "1.: 6000 ", "kein Ghost!"));
      EXPECT_EQ(run.s.TrackLayout.GhostSectionOffset, -20000 + 9625);
    };
    cases.push_back(c);
  }
  {
    Case c{"R largest", {}, ones, {}};
    // Here the ghost section offset R + 9625 would pass INT32_MAX.
    c.plan.recordOffset = INT32_MAX;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(LogLines(), Lines("2147483647", "0", "1.: 6000 ", "kein Ghost!"));
      EXPECT_EQ(run.s.TrackLayout.GhostSectionOffset, INT32_MAX);  // held, not wrapped
    };
    cases.push_back(c);
  }
  {
    Case c{"R smallest", {}, ones, {}};
    c.plan.recordOffset = INT32_MIN;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(LogLines(), Lines("-2147483648", "0", "1.: 6000 ", "kein Ghost!"));
      // INT32_MIN + 9625 = −2147474023 is still in range, so nothing has to be held at this end.
      EXPECT_EQ(run.s.TrackLayout.GhostSectionOffset, INT32_MIN + 9625);
    };
    cases.push_back(c);
  }
  {
    Case c{"record block cut after the ghost time", {}, ones, {}};
    c.plan.ghostTime = 4523;
    c.plan.ghostDriver = "Max";
    // With R = 4120 the file keeps only the record time at R and the ghost time at R + 2. The
    // ghost driver at R + 27 is gone, hence the empty name after 4523. The ghost line still
    // reports layout 120 with no ghost bytes loaded.
    c.plan.fileLength = 4120 + 4;  // R = 4120: the two lap times only
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(LogLines(), Lines("4120", "0", "1.: 4523 ", "Ghost = 120"));
      EXPECT_EQ(run.s.RecordTime, 6000);
    };
    cases.push_back(c);
  }
  {
    Case c{"ghost car block one byte short", {}, {}, {}};
    c.plan.ghostCarName = "Formula";
    // The ghost car block starts at R + 1449 and is 1344 bytes long, so this length keeps all but
    // its last byte. The name in its first bytes is still read, but the block is not matched
    // against the zero reference car.
    c.plan.fileLength = 4120 + 1449 + 1343;
    c.check = [](TrackRun&, const fixtures::TrackFileOffsets&) {
      ASSERT_GE(LogLines().size(), 6u);
      EXPECT_EQ(LogLines()[5], "Car 1:Formula not found!!");
    };
    cases.push_back(c);
  }
  {
    // Terrain words past the loaded bytes would paint red runs.
    Case c{"N largest", {}, {0xFB, 0xFF}, {}};
    c.plan.terrainCount = INT32_MAX;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      // The word count N + 1 and the height map offset 22 + 2N both stop at INT32_MAX. The object
      // count, far outside the file, reads as 0.
      EXPECT_EQ(run.s.TrackLayout.TerrainWordCount, INT32_MAX);
      EXPECT_EQ(run.s.TrackLayout.HeightMapOffset, INT32_MAX);
      EXPECT_EQ(run.s.TrackLayout.ObjectCount, 0);
      EXPECT_EQ(LogLines()[1], "# Objecte: 0");
    };
    cases.push_back(c);
  }
  {
    Case c{"N smallest", {}, ones, {}};
    c.plan.terrainCount = INT32_MIN;
    c.plan.terrain = {fixtures::TerrainWord(11, 100)};
    // With a water level of 1, only a height of 0 is below it. Water in the checked cells
    // therefore shows that the missing heights were taken as zeros; a height read from the 0x01
    // leftover would not be below 1.
    c.plan.waterLevel = 1;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      // N + 1 = INT32_MIN + 1 fits, while 22 + 2N is held at INT32_MIN.
      EXPECT_EQ(run.s.TrackLayout.TerrainWordCount, INT32_MIN + 1);
      EXPECT_EQ(run.s.TrackLayout.HeightMapOffset, INT32_MIN);
      EXPECT_EQ(MapPixel(0, 511), kBackground);           // no terrain word decoded
      EXPECT_EQ(MapPixel(0, 503), Rgb(0, 64, 255));        // missing heights read 0
      EXPECT_EQ(MapPixel(511, 0), Rgb(0, 64, 255));
      EXPECT_EQ(LogLines()[1], "# Objecte: 0");
    };
    cases.push_back(c);
  }
  {
    Case c{"N negative, sections over the header", {}, ones, {}};
    // This case has no check of its own; only the two runs must agree. N = −3 moves the height map
    // to 22 − 6 = 16 and the object count to 4118 − 6 = 4112, both over the header.
    c.plan.terrainCount = -3;
    cases.push_back(c);
  }
  {
    // Records past the end would be dots at (300, 211).
    Case c{"object count past the end", {}, {10, 0, 0x58, 0x02, 0x58, 0x02, 0, 0}, {}};
    c.plan.objects = {{10, 200, 200, 0}, {10, 300, 200, 0}, {9, 400, 200, 0}};
    c.plan.objectCount = 32767;
    // The three records fill the file exactly (4120 + 3 × 8) while the count claims 32767, so
    // every further record would have to come from past the end.
    c.plan.fileLength = 4120 + 24;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(LogLines()[1], "# Objecte: 32767");
      EXPECT_TRUE(DotAt(100, 411, run.s.Palette[7]));
      EXPECT_TRUE(DotAt(150, 411, run.s.Palette[7]));
      EXPECT_EQ(MapPixel(198, 409), run.s.Palette[0]);
      EXPECT_EQ(MapPixel(300, 211), kBackground);
    };
    cases.push_back(c);
  }
  {
    Case c{"object record cut in its middle", {}, {10, 0, 0x58, 0x02, 0x58, 0x02, 0, 0}, {}};
    c.plan.objects = {{10, 200, 200, 0}, {10, 600, 600, 0}};
    // The first record is whole, and the second has only 3 of its 8 bytes. The second record's
    // written position (600, 600) would also put a dot at (300, 211), so that spot must stay
    // background.
    c.plan.fileLength = 4120 + 8 + 3;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_TRUE(DotAt(100, 411, run.s.Palette[7]));
      EXPECT_EQ(MapPixel(300, 211), kBackground);
    };
    cases.push_back(c);
  }
  {
    Case c{"object count negative", {}, {}, {}};
    c.plan.objects = {{10, 200, 200, 0}, {17, 500, 600, 0}};
    // A negative count draws no records at all, not even the two written ones.
    c.plan.objectCount = -5;
    c.check = [](TrackRun&, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(MapPixel(100, 411), kBackground);
      EXPECT_EQ(MapPixel(250, 211), kBackground);
    };
    cases.push_back(c);
  }
  {
    // Points past the end (layout 120) would be dots at (200, 411).
    std::vector<std::uint8_t> point(20, 0);
    point[0] = 0x0C, point[1] = 0x17, point[8] = 0x86, point[9] = 0x0B;
    Case c{"ghost word past the end", {}, point, {}};
    c.plan.ghostTime = 4523;
    // As the checks show, (2950, 2950) lands at (100, 411) and (3540, 2950) at (120, 411).
    c.plan.ghostPoints = {{2950, 2950}, {3540, 2950}};
    // The word 32767 claims 16383 points while only two are written; no point beyond them is
    // drawn.
    c.plan.ghostWord = 32767;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(run.s.TrackLayout.GhostPointCount, 16383);
      EXPECT_TRUE(DotAt(100, 411, Rgb(0, 0, 255)));
      EXPECT_TRUE(DotAt(120, 411, Rgb(0, 0, 255)));
      EXPECT_EQ(MapPixel(200, 411), kBackground);
      EXPECT_EQ(LogLines().back(), "Ghost = 120");
    };
    cases.push_back(c);
  }
  {
    Case c{"ghost section cut in the first point", {}, ones, {}};
    c.plan.ghostTime = 4523;
    c.plan.ghostLayout = fixtures::GhostLayout::k110;
    c.plan.ghostPoints = {{5900, 2950}};
    // The cut leaves the first point's X and one byte of the word after it, yet the log still
    // reports layout 110.
    c.plan.fileLength = 4120 + 9627 + 3;  // X and one byte of the probe word
    c.check = [](TrackRun&, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(LogLines().back(), "Ghost = 110");
      EXPECT_EQ(MapPixel(200, 511 - 0), kBackground);  // Y is missing: y = 511, skipped
    };
    cases.push_back(c);
  }
  {
    Case c{"ghost word negative", {}, {}, {}};
    c.plan.ghostTime = 4523;
    c.plan.ghostPoints = {{5900, 2950}};
    // The word −32768 gives a negative point count, so the written point at (200, 411) is not
    // drawn.
    c.plan.ghostWord = -32768;
    c.check = [](TrackRun&, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(MapPixel(200, 411), kBackground);
    };
    cases.push_back(c);
  }
  {
    Case c{"scale 0", {}, ones, {}};
    // With scale 0 the log still names layout 120 and the type 10 record is drawn. The spots of
    // the type 17 record at (250, 211) and of the ghost point at (200, 411) stay background.
    c.plan.scale = 0;
    c.plan.ghostTime = 4523;
    c.plan.objects = {{17, 500, 600, 30}, {1, 200, 300, 0}, {10, 200, 200, 0}};
    c.plan.ghostPoints = {{5900, 2950}};
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_EQ(LogLines().back(), "Ghost = 120");
      EXPECT_TRUE(DotAt(100, 411, run.s.Palette[7]));
      EXPECT_EQ(MapPixel(250, 211), kBackground);
      EXPECT_EQ(MapPixel(200, 411), kBackground);
    };
    cases.push_back(c);
  }
  {
    Case c{"only the header", {}, ones, {}};
    // Twenty bytes hold the header but no terrain word, since terrain words start at byte 20. The
    // log still has its seven lines, and no terrain pixel is drawn.
    c.plan.fileLength = 20;
    c.check = [](TrackRun&, const fixtures::TrackFileOffsets&) {
      ASSERT_EQ(LogLines().size(), 7u);
      EXPECT_EQ(LogLines()[1], "# Objecte: 0");
      EXPECT_EQ(MapPixel(0, 511), kBackground);
    };
    cases.push_back(c);
  }
  {
    Case c{"empty file", {}, {'K', 'Z'}, {}};
    // The empty file is rejected and nothing is logged, whichever two letters follow it in the
    // second run.
    c.plan.fileLength = 0;
    c.check = [](TrackRun& run, const fixtures::TrackFileOffsets&) {
      EXPECT_TRUE(run.s.TrackHeaderInvalid);
      EXPECT_TRUE(LogLines().empty());
    };
    cases.push_back(c);
  }
  return cases;
}

TEST(HostileTrackFile, NothingOutsideTheLoadedBytesIsRead) {
  // A reference car of zeros: a ghost car block read as zeros would match.
  const std::vector<std::uint8_t> zeroCar(3000, 0);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    fixtures::TrackFileOffsets o;
    // The writer also records where it put each section in o, which is handed to the case's check.
    const auto bytes = fixtures::WriteTrackFile(c.plan, &o);

    TrackRun first;
    first.Load(bytes);
    // The reference car must be in place before decoding, because decoding compares the ghost car
    // block with it.
    fixtures::LoadReferenceCarBytes(first.s, zeroCar);
    first.DecodeAndDraw();
    // LogLines and MapPixels take no run, so the first run's results are copied here before the
    // second run replaces them.
    const auto firstLines = LogLines();
    const auto firstPixels = tracktest::MapPixels();

    TrackRun second;
    second.LoadWithStale(bytes, c.stale.empty() ? std::vector<std::uint8_t>{0xA5, 0x5A, 0x0A}
                                                : c.stale);
    fixtures::LoadReferenceCarBytes(second.s, zeroCar);
    second.DecodeAndDraw();
    EXPECT_EQ(LogLines(), firstLines);
    EXPECT_TRUE(tracktest::MapPixels() == firstPixels);
    // Only the N negative case has no check and relies on the comparison alone.
    if (c.check) c.check(second, o);
  }
}

}  // namespace
