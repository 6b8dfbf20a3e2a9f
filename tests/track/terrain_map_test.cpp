/*
 * Checks how a decoded track becomes the 512 × 560 map picture. Run-length terrain words fill the
 * 512 × 512 area upward from row 511, and each terrain code picks a map palette entry. A 64 × 64
 * grid of heights adds 8 × 8 water boxes wherever a height is below the water level, and rows 512
 * to 559 form a band for the time, track name and driver label. The steps run in order (load,
 * decode, terrain, then water), and the water, object and ghost steps draw into the image the
 * terrain step made, doing nothing without it. The palette, time text and label choice are also
 * checked as plain functions.
 */
#include <gtest/gtest.h>

#include "tests/track/track_test_support.h"
#include "track/track_file.h"

namespace {

using fixtures::TerrainWord;
using fixtures::TrackFilePlan;
using platform::Rgb;
using tracktest::kBackground;
using tracktest::MapPixel;
using tracktest::TrackRun;

constexpr platform::Colour kWater = Rgb(0, 64, 255);

// Decodes the file and draws the terrain (and water when asked).
void DrawMap(TrackRun& run, const TrackFilePlan& t, bool water = false) {
  // Decoding fills the run state the drawing steps read, so it must come first, and the header
  // must have been accepted.
  run.Load(t);
  DecodeTrackFile(run.s);
  ASSERT_FALSE(run.s.TrackHeaderInvalid);
  DrawTerrainMap(run.s);
  if (water) DrawWater(run.s);
}

// Terrain code -> TerrainColourMap slot (the map palette entry) -> colour.
TEST(DrawTerrainMap, EachTerrainCodeGetsItsColour) {
  struct Case {
    int entry;
    platform::Colour colour;
  };
  const Case expected[16] = {
      {23, Rgb(158, 158, 158)}, {26, Rgb(179, 179, 179)}, {42, Rgb(145, 202, 91)},
      {154, Rgb(190, 210, 130)}, {59, Rgb(160, 135, 110)}, {83, Rgb(211, 172, 158)},
      {89, Rgb(250, 220, 210)},  {104, Rgb(245, 250, 255)}, {100, Rgb(220, 230, 239)},
      {242, Rgb(255, 255, 255)}, {245, Rgb(255, 255, 0)},   {244, Rgb(255, 0, 0)},
      {9, Rgb(62, 62, 62)},      {0, Rgb(0, 0, 0)},         {0, Rgb(0, 0, 0)},
      {0, Rgb(0, 0, 0)},
  };
  TrackRun run;
  TrackFilePlan t;
  // Code k with a run of 1 paints exactly pixel x = k of the bottom row 511, so each code's colour
  // can be read at one known pixel.
  for (int code = 0; code < 16; ++code) t.terrain.push_back(TerrainWord(code, 1));
  DrawMap(run, t);
  ASSERT_TRUE(platform::ImageExists(kMapImage));
  EXPECT_EQ(platform::ImageWidth(kMapImage), 512);
  EXPECT_EQ(platform::ImageHeight(kMapImage), 560);
  for (int code = 0; code < 16; ++code) {
    // TerrainColourMap[code] is the palette entry; codes 13 to 15 all map to entry 0, black.
    EXPECT_EQ(run.s.TerrainColourMap[code], expected[code].entry) << code;
    EXPECT_EQ(MapPixel(code, 511), expected[code].colour) << code;
  }
  // Slots after the 16 codes stay 0, and only 16 pixels were decoded, so (16, 511) and row 510
  // remain background.
  EXPECT_EQ(run.s.TerrainColourMap[16], 0);
  EXPECT_EQ(run.s.TerrainColourMap[17], 0);
  EXPECT_EQ(MapPixel(16, 511), kBackground);
  EXPECT_EQ(MapPixel(0, 510), kBackground);
  // The drawn image is also the one the map view shows.
  EXPECT_EQ(ui::ShownImage(kTrackMapView), kMapImage);
}

TEST(DrawTerrainMap, PaletteRampsRoundDown) {
  struct Case { int entry; platform::Colour colour; };
  const Case cases[] = {
      {0, Rgb(0, 0, 0)},          {1, Rgb(6, 6, 6)},          {29, Rgb(200, 200, 200)},
      {30, Rgb(60, 100, 40)},     {37, Rgb(110, 160, 70)},    {44, Rgb(160, 220, 100)},
      {45, Rgb(70, 60, 50)},      {52, Rgb(115, 97, 80)},     {60, Rgb(100, 70, 40)},
      {74, Rgb(220, 180, 160)},   {75, Rgb(160, 110, 90)},    {90, Rgb(160, 180, 200)},
      {105, Rgb(200, 200, 200)},  {107, Rgb(227, 225, 222)},  {109, Rgb(255, 250, 245)},
      {110, Rgb(200, 200, 0)},    {112, Rgb(227, 225, 30)},   {115, Rgb(200, 0, 0)},
      {119, Rgb(255, 60, 60)},    {154, Rgb(190, 210, 130)},  {240, Rgb(0, 100, 150)},
      {241, Rgb(0, 50, 75)},      {243, Rgb(255, 100, 100)},  {246, Rgb(192, 192, 0)},
      {247, Rgb(0, 255, 0)},      {248, Rgb(64, 160, 255)},   {252, Rgb(173, 214, 255)},
      {255, Rgb(255, 255, 255)},
  };
  // Entries between two listed stops lie on a straight ramp that rounds down. For example, 107 is
  // halfway from 105 (200, 200, 200) to 109 (255, 250, 245), giving 227.5, 225 and 222.5, which
  // become 227, 225 and 222.
  for (const Case& c : cases) EXPECT_EQ(track::MapPaletteColour(c.entry), c.colour) << c.entry;
}

TEST(DrawTerrainMap, BitmapTemplate) {
  TrackRun run;
  DrawMap(run, TrackFilePlan{});
  const std::uint8_t* b = MapBitmap(run.s);
  // The 1078 header bytes are followed by 512 × 560 = 286720 pixel bytes, one palette index per
  // pixel.
  const ByteView v{b, 1078 + 286720};
  EXPECT_EQ(v.Text(0, 2), "BM");
  struct Field { std::int64_t offset; int size; std::uint32_t value; };
  // 1078 = a 14-byte file header + a 40-byte info header + 256 palette entries of 4 bytes. The
  // height 560 is positive, so rows are stored bottom-up.
  for (const Field& f : {Field{2, 4, 1334}, Field{6, 2, 0}, Field{8, 2, 0}, Field{10, 4, 1078},
                         Field{14, 4, 40}, Field{18, 4, 512}, Field{22, 4, 560}, Field{26, 2, 1},
                         Field{28, 2, 8}, Field{30, 4, 0}, Field{34, 4, 256}, Field{38, 4, 0},
                         Field{42, 4, 0}, Field{46, 4, 256}, Field{50, 4, 256}}) {
    EXPECT_EQ(f.size == 2 ? v.U16(f.offset) : v.U32(f.offset), f.value) << f.offset;
  }
  // Palette entry 42: blue, green, red, zero.
  EXPECT_EQ(v.U8(54 + 4 * 42 + 0), 91);
  EXPECT_EQ(v.U8(54 + 4 * 42 + 1), 202);
  EXPECT_EQ(v.U8(54 + 4 * 42 + 2), 145);
  EXPECT_EQ(v.U8(54 + 4 * 42 + 3), 0);
  // Pixel (x, y) is byte 1078 + (559 − y) × 512 + x; the one zero terrain
  // word leaves everything background.
  EXPECT_EQ(v.U8(1078), 240);
  // Byte 1078 is pixel (0, 559) and the last byte is (511, 0); index 240 is what background pixels
  // hold.
  EXPECT_EQ(v.U8(1078 + 286719), 240);
  EXPECT_EQ(MapPixel(0, 0), kBackground);
  EXPECT_EQ(MapPixel(511, 559), kBackground);
}

TEST(DrawTerrainMap, RunsFillRowsUpwardFromTheBottom) {
  TrackRun run;
  TrackFilePlan t;
  // The 600 white pixels fill the 512 of row 511 and x 0 to 87 of row 510. The five red ones take
  // decoded pixels 600 to 604 (x 88 to 92), and the yellow run covers 605 to 1542, so code 3 gets
  // pixel 1543.
  t.terrain = {TerrainWord(11, 0),  // a run of 0 writes nothing
               TerrainWord(9, 600), TerrainWord(11, 5), TerrainWord(10, 1543 - 605),
               TerrainWord(3, 1)};
  DrawMap(run, t);
  for (int x = 0; x < 512; ++x) ASSERT_EQ(MapPixel(x, 511), Rgb(255, 255, 255)) << x;
  for (int x = 0; x < 88; ++x) ASSERT_EQ(MapPixel(x, 510), Rgb(255, 255, 255)) << x;
  for (int x = 88; x < 93; ++x) EXPECT_EQ(MapPixel(x, 510), Rgb(255, 0, 0)) << x;
  EXPECT_EQ(MapPixel(93, 510), Rgb(255, 255, 0));
  // Decoded pixel 1543 lands at x = 1543 mod 512 = 7, y = 511 − 3.
  EXPECT_EQ(MapPixel(6, 508), Rgb(255, 255, 0));
  EXPECT_EQ(MapPixel(7, 508), Rgb(190, 210, 130));
  EXPECT_EQ(MapPixel(8, 508), kBackground);
}

TEST(DrawTerrainMap, TerrainPastTheTopIsCutOff) {
  TrackRun run;
  TrackFilePlan t;
  t.terrain.assign(70, TerrainWord(12, 4095));  // 286,650 pixels, more than 262,144
  // Decoded pixels past row 0 are dropped, not wrapped and not written into rows 512 and above.
  DrawMap(run, t);
  EXPECT_EQ(MapPixel(0, 0), Rgb(62, 62, 62));
  EXPECT_EQ(MapPixel(511, 0), Rgb(62, 62, 62));
  EXPECT_EQ(MapPixel(511, 559), kBackground);  // the text band keeps its colour
  EXPECT_EQ(MapPixel(0, 512), kBackground);
}

TEST(DrawTerrainMap, TimeText) {
  struct Case { std::int16_t t; const char* text; };
  // The argument is in hundredths of a second, as 5432 giving 54.32 shows.
  for (const Case& c : {Case{5432, "54.32"}, Case{1000, "10.00"}, Case{987, "9.87"},
                        Case{6000, "60.00"}, Case{999, "9.99"}, Case{100, "1.00"},
                        Case{42, "4.42"}, Case{5, "5.5"}, Case{0, "0.0"}, Case{-1, "-.-1"},
                        Case{-250, "-.50"}, Case{32767, "32.67"}}) {
    EXPECT_EQ(track::TimeText(c.t), c.text) << c.t;
  }
}

TEST(DrawTerrainMap, LabelChoice) {
  struct Case {
    std::int16_t ghost, record;
    const char* time;
    const char* label;
  };
  // The ghost lap wins whenever its time is below 6000, even against a faster record (5999 against
  // 4000). Otherwise a record below 6000 is used. With neither below 6000 the label is no Best
  // Time and the time shown is the record's, as 6500 giving 65.00 shows.
  const Case cases[] = {
      {5999, 4000, "59.99", "Gina / GhostCar"},
      {-1, 4000, "-.-1", "Gina / GhostCar"},
      {6000, 5999, "59.99", "Rolf / RecCar"},
      {32767, -5, "-.-5", "Rolf / RecCar"},
      {6000, 6000, "60.00", "no Best Time"},
      {7000, 6500, "65.00", "no Best Time"},
  };
  for (const Case& c : cases) {
    RunState s;
    InitRunState(s, "/");
    s.GhostTime = c.ghost;
    s.RecordTime = c.record;
    s.GhostDriver = "Gina";
    s.RecordDriver = "Rolf";
    s.CarNames[0] = "RecCar";
    s.CarNames[1] = "GhostCar";
    s.DataFilePath = "/h/e/Monza.trk";
    const track::MapBandTexts b = track::ChooseMapBandTexts(s);
    EXPECT_EQ(b.time, c.time) << c.ghost << " " << c.record;
    EXPECT_EQ(b.label, c.label) << c.ghost << " " << c.record;
    // The track name comes from DataFilePath with the folders and the .trk ending dropped.
    EXPECT_EQ(b.trackName, "Monza");
  }
}

TEST(DrawTerrainMap, TrackBaseNameFollowsTheTrackName) {
  TrackRun run;
  // A value from before shows that the step overwrites it.
  run.s.TrackBaseName = "Earlier";
  DrawMap(run, TrackFilePlan{});  // loaded as Test.trk
  EXPECT_EQ(run.s.TrackBaseName, "Test");

  // Reloading into the same run keeps TrackBaseName from the last draw, so it can be seen that an
  // empty track name leaves it unchanged.
  run.Load(TrackFilePlan{}, "/h/e/.trk");
  DecodeTrackFile(run.s);
  DrawTerrainMap(run.s);
  EXPECT_EQ(run.s.TrackBaseName, "Test");  // an empty track name keeps it

  // Backslash paths are split as well.
  run.Load(TrackFilePlan{}, "C:\\h\\e\\Road.trk");
  DecodeTrackFile(run.s);
  DrawTerrainMap(run.s);
  EXPECT_EQ(run.s.TrackBaseName, "Road");
}

// The band's texts are drawn in white on the band colour. Only checked when
// the map font can be had on this machine.
TEST(DrawTerrainMap, TextBandHoldsTheTexts) {
  TrackRun run;
  // The font is loaded before the map is drawn, so the band texts can be rendered with it; without
  // it the test is skipped, not failed.
  if (!platform::LoadFont(kMapFont, platform::Face::Mono, 12, 96) ||
      platform::FontCellHeight(kMapFont) <= 0) {
    GTEST_SKIP() << "no map font";
  }
  TrackFilePlan t;
  t.ghostTime = 5432;
  t.ghostDriver = "Max";
  DrawMap(run, t);
  // Counts pure white pixels in the inclusive rectangle. Text pixels are expected inside the three
  // text boxes and at neither end of the band.
  auto whiteIn = [](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) n += MapPixel(x, y) == Rgb(255, 255, 255);
    }
    return n;
  };
  EXPECT_GT(whiteIn(20, 530, 80, 545), 0);   // time text
  EXPECT_GT(whiteIn(90, 520, 140, 535), 0);  // "Test"
  EXPECT_GT(whiteIn(90, 540, 200, 555), 0);  // "Max / Car"
  EXPECT_EQ(whiteIn(0, 512, 15, 559), 0);
  EXPECT_EQ(whiteIn(300, 512, 511, 559), 0);
  platform::DeleteAllFonts();
}

TEST(DrawWater, BoxesBelowTheWaterLevel) {
  TrackRun run;
  // The two white runs of 4095 make 8190 pixels: rows 511 to 497 whole and 510 pixels of row 496,
  // so boxes near the bottom are checked against white.
  TrackFilePlan t;
  t.terrain = {TerrainWord(9, 4095), TerrainWord(9, 4095)};  // white rows 511 … 496
  t.waterLevel = 200;
  t.heightFill = 200;  // not below
  // Height cell i is in row i / 64 and column i mod 64. Its box is 8 × 8 pixels at x = 8 × column,
  // with its top row at 503 − 8 × row.
  t.heights.assign(4096, 200);
  t.heights[0] = 199;     // row 0, column 0
  t.heights[65] = 0;      // row 1, column 1
  t.heights[4095] = 100;  // row 63, column 63
  // 255 is not below 200, so cell 100 stays dry.
  t.heights[100] = 255;
  DrawMap(run, t, true);
  // Cell 0: columns 0 to 7, rows 503 to 510; row 511 never gets water.
  EXPECT_EQ(MapPixel(0, 503), kWater);
  EXPECT_EQ(MapPixel(7, 510), kWater);
  EXPECT_EQ(MapPixel(0, 511), Rgb(255, 255, 255));
  EXPECT_EQ(MapPixel(8, 503), Rgb(255, 255, 255));
  EXPECT_EQ(MapPixel(0, 502), Rgb(255, 255, 255));
  // Cell 65: (8, 495) to (15, 502).
  EXPECT_EQ(MapPixel(8, 495), kWater);
  EXPECT_EQ(MapPixel(15, 502), kWater);
  EXPECT_EQ(MapPixel(16, 502), Rgb(255, 255, 255));
  // Cell 4095: box at (504, −1), so rows 0 to 6.
  EXPECT_EQ(MapPixel(504, 0), kWater);
  EXPECT_EQ(MapPixel(511, 6), kWater);
  // Above cell 4095's box, and to its left in cell 4094 with height 200, the background shows.
  EXPECT_EQ(MapPixel(511, 7), kBackground);
  EXPECT_EQ(MapPixel(503, 0), kBackground);
  EXPECT_EQ(ui::ShownImage(kTrackMapView), kMapImage);
}

TEST(DrawWater, NeighbouringCellsFillTheirRowOfCellsOnly) {
  TrackRun run;
  TrackFilePlan t;
  t.waterLevel = 200;
  t.heightFill = 200;
  t.heights.assign(4096, 200);
  // Cells 191 and 192 are neighbours in the height list but sit at the end of row 2 and the start
  // of row 3. The probes check that no box spills from one row of cells into the next.
  for (int column = 60; column < 64; ++column) t.heights[2 * 64 + column] = 10;  // row 2, to its end
  for (int column = 0; column < 3; ++column) t.heights[3 * 64 + column] = 10;    // row 3, from its start
  t.heights[3 * 64 + 5] = 10;
  DrawMap(run, t, true);
  // Row 2 of cells covers y 487 to 494, row 3 covers y 479 to 486.
  struct Probe { int x, y; platform::Colour colour; };
  // x 24 to 39 are columns 3 and 4, which stay dry between the wet columns 0 to 2 and 5.
  for (const Probe& p : {Probe{480, 487, kWater}, Probe{511, 494, kWater},
                         Probe{479, 490, kBackground}, Probe{511, 486, kBackground},
                         Probe{0, 479, kWater}, Probe{23, 486, kWater},
                         Probe{24, 482, kBackground}, Probe{39, 482, kBackground},
                         Probe{40, 482, kWater}, Probe{47, 482, kWater},
                         Probe{48, 482, kBackground}, Probe{0, 487, kBackground},
                         Probe{0, 478, kBackground}}) {
    EXPECT_EQ(MapPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}

TEST(DrawWater, LevelsCompareUnsigned) {
  struct Case { std::uint8_t level, height; bool water; };
  // The pairs 100/200 and 200/100 tell the comparisons apart. Read as signed bytes, 200 would be
  // −56, so height 200 would count as below level 100, and height 100 would not count as below
  // level 200.
  for (const Case& c : {Case{0, 0, false}, Case{255, 254, true}, Case{255, 255, false},
                        Case{100, 200, false}, Case{200, 100, true}, Case{129, 128, true}}) {
    TrackRun run;
    TrackFilePlan t;
    t.waterLevel = c.level;
    // Only heightFill is set, and every one of the 4096 cells gets that height, as the count of
    // 4096 boxes shows.
    t.heightFill = c.height;
    DrawMap(run, t, true);
    int boxes = 0;
    for (int i = 0; i < 4096; ++i) {
      // Probes one pixel per cell, 3 across and 3 down from the top-left corner of its box.
      boxes += MapPixel(8 * (i % 64) + 3, 503 - 8 * (i / 64) + 3) == kWater;
    }
    EXPECT_EQ(boxes, c.water ? 4096 : 0) << int(c.level) << " " << int(c.height);
  }
}

TEST(DrawTerrainMap, WithoutAMapImageTheLaterStepsDrawNothing) {
  // A map bitmap that cannot become a picture is not reachable from a file;
  // the later steps on a missing image must simply do nothing.
  TrackRun run;
  TrackFilePlan t;
  t.waterLevel = 255;
  t.objects = {{10, 200, 200, 0}};
  t.ghostTime = 100;
  t.ghostPoints = {{5900, 2950}};
  // DrawTerrainMap is never called, so no map image exists. The water level of 255, the object and
  // the ghost point give each later step something it would otherwise draw.
  run.Load(t);
  DecodeTrackFile(run.s);
  DrawWater(run.s);
  DrawTrackObjects(run.s);
  DrawGhostLap(run.s);
  // None of the three later steps creates the image.
  EXPECT_FALSE(platform::ImageExists(kMapImage));
}

}  // namespace
