// After each fuzz road, harness::EndInput brings the run back to the state
// StartHeadless leaves: RunState field by field, FileBuffer's bytes included
// (EndInput zeroes only what the guards left open), and the platform
// layer's windows, controls, images and fonts, all but the map picture it
// keeps for its storage. A fuzz target starts the program once and relies
// on this for every input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "platform/raster.h"
#include "testfiles/game_file_writer.h"
#include "testfiles/temp_dir.h"
#include "testfiles/track_file_writer.h"
#include "tests/fixtures/platform_snapshot.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(EndInput, EachRoadEndsAtTheStartUpState) {
  RunState s;
  harness::StartHeadless(s);
  const RunState fresh = s;
  const fixtures::PlatformSnapshot freshPlatform = fixtures::TakePlatformSnapshot();
  fixtures::TempDir dir;

  const Bytes track = fixtures::WriteTrackFile(fixtures::TrackFilePlan{});
  const Bytes game = fixtures::WriteGameFile(fixtures::GameFilePlan{});
  const Bytes junk(3000, 0xC5);
  struct Road {
    std::string name;
    std::function<void()> run;
  };
  const Road roads[] = {
      {"track", [&] { harness::RunTrackBytes(s, track.data(), track.size()); }},
      {"track junk", [&] { harness::RunTrackBytes(s, junk.data(), junk.size()); }},
      {"game", [&] { harness::RunGameBytes(s, dir.path(), game.data(), game.size()); }},
      {"game junk", [&] { harness::RunGameBytes(s, dir.path(), junk.data(), junk.size()); }},
      {"entry",
       [&] {
         const Bytes in = harness::EntryInput(track, game);
         harness::RunEntryBytes(s, dir.path(), in.data(), in.size());
       }},
      {"entry with a long game file",
       [&] {
         const Bytes in = harness::EntryInput(junk, Bytes(track.size() + 5000, 0x3A));
         harness::RunEntryBytes(s, dir.path(), in.data(), in.size());
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    road.run();
    ASSERT_FALSE(s == fresh);
    harness::EndInput(s);
    EXPECT_TRUE(s == fresh);
    platform::Image map = platform::TakeImage(kMapImage);
    const fixtures::PlatformSnapshot now = fixtures::TakePlatformSnapshot();
    EXPECT_TRUE(now == freshPlatform) << fixtures::FirstDifference(freshPlatform, now);
    if (!map.rgb.empty()) platform::CreateImageFrom(kMapImage, std::move(map));
  }
}

// The kept map picture lends only its storage: a map drawn over a kept
// picture of other pixels is the map drawn after a fresh start-up.
TEST(EndInput, TheKeptMapPictureIsDrawnOverWhole) {
  RunState s;
  harness::StartHeadless(s);
  fixtures::TrackFilePlan plan;
  plan.terrain = {fixtures::TerrainWord(3, 4000), fixtures::TerrainWord(7, 900)};
  const Bytes track = fixtures::WriteTrackFile(plan);
  harness::RunTrackBytes(s, track.data(), track.size());
  ASSERT_NE(platform::FindImage(kMapImage), nullptr);
  const platform::Image fromFresh = *platform::FindImage(kMapImage);
  harness::EndInput(s);

  platform::Image kept = platform::TakeImage(kMapImage);
  ASSERT_EQ(kept.rgb.size(), fromFresh.rgb.size());
  std::fill(kept.rgb.begin(), kept.rgb.end(), std::uint8_t{0xA5});
  platform::CreateImageFrom(kMapImage, std::move(kept));
  harness::RunTrackBytes(s, track.data(), track.size());
  ASSERT_NE(platform::FindImage(kMapImage), nullptr);
  EXPECT_TRUE(platform::FindImage(kMapImage)->rgb == fromFresh.rgb);
  harness::EndInput(s);
}

}  // namespace
