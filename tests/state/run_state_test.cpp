/*
 * Checks InitRunState: the start directory gets a single trailing separator, the file buffer is
 * zeroed, the palette and terrain colour map get their start values, the line break is CR LF and
 * the entry number is 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "state/run_state.h"

namespace {

TEST(RunState, StartDirectoryGainsExactlyOneSeparator) {
  struct Case { std::string cwd; std::string expected; };
  const std::string sep(1, platform::kPathSeparator);
  // A directory already ending in "/" or in the platform separator gains none, and "/" stays as it
  // is.
  for (const Case& c : {Case{"/", "/"}, Case{"/home/org", "/home/org" + sep}, Case{"/a/", "/a/"},
                        Case{"C:\\Saison" + sep, "C:\\Saison" + sep}}) {
    RunState s;
    InitRunState(s, c.cwd);
    EXPECT_EQ(s.StartDirectory, c.expected) << c.cwd;
  }
}

TEST(RunState, TablesAndBufferAtStartUp) {
  RunState s;
  InitRunState(s, "/");
  ASSERT_EQ(s.FileBuffer.size(), kFileBufferSize);
  for (std::uint8_t b : s.FileBuffer) ASSERT_EQ(b, 0);
  for (int i : {13, 14, 15, 19, 20, 21}) EXPECT_EQ(s.Palette[i], 0u) << i;
  EXPECT_EQ(s.Palette[16], platform::Rgb(200, 230, 239));
  for (int code : {13, 14, 15, 16, 17}) EXPECT_EQ(s.TerrainColourMap[code], 0) << code;
  EXPECT_EQ(s.TerrainColourMap[3], 154);
  EXPECT_EQ(s.LineBreak, "\r\n");
  EXPECT_EQ(s.EntryNumber, 0);
  EXPECT_EQ(kDashLine, std::string(51, '-'));
}

TEST(RunState, PaletteAtStartUp) {
  RunState s;
  InitRunState(s, "/");
  struct Slot {
    int r, g, b;
  };
  // The 22 palette slots as r, g, b triples, in slot order.
  const Slot slots[22] = {
      {160, 160, 160}, {180, 180, 180}, {144, 220, 96}, {190, 200, 128}, {150, 140, 100},
      {190, 180, 160}, {240, 220, 210}, {246, 251, 254}, {220, 231, 240}, {255, 255, 255},
      {255, 255, 0},   {255, 0, 0},     {63, 63, 63},   {0, 0, 0},       {0, 0, 0},
      {0, 0, 0},       {200, 230, 239}, {160, 180, 200}, {212, 208, 200}, {0, 0, 0},
      {0, 0, 0},       {0, 0, 0},
  };
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(s.Palette[i], platform::Rgb(slots[i].r, slots[i].g, slots[i].b)) << i;
  }
}

}  // namespace
