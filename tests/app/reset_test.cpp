// ResetToStartUp: whatever a run did, the run afterwards is the one a fresh
// start-up makes: RunState field by field (FileBuffer's bytes included) and
// the platform layer's windows, controls, images and fonts.
#include <algorithm>
#include <cstddef>
#include <string>

#include "app/start_up.h"
#include "platform/files.h"
#include "testfiles/sample_folder.h"
#include "testfiles/temp_dir.h"
#include "tests/app/app_fixture.h"
#include "tests/fixtures/platform_snapshot.h"

namespace {

// Where two states' FileBuffers first differ, for a failure message.
std::string FileBufferDifference(const RunState& a, const RunState& b) {
  if (a.FileBuffer.size() != b.FileBuffer.size()) {
    return "FileBuffer sizes " + std::to_string(a.FileBuffer.size()) + " and " +
           std::to_string(b.FileBuffer.size());
  }
  const auto at = std::mismatch(a.FileBuffer.begin(), a.FileBuffer.end(), b.FileBuffer.begin());
  if (at.first == a.FileBuffer.end()) return "FileBuffers equal";
  return "FileBuffer differs at " + std::to_string(at.first - a.FileBuffer.begin());
}

class Reset : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    fresh = s;
    freshPlatform = fixtures::TakePlatformSnapshot();
  }

  void ExpectAsFresh() {
    EXPECT_TRUE(s == fresh) << FileBufferDifference(s, fresh);
    const fixtures::PlatformSnapshot now = fixtures::TakePlatformSnapshot();
    EXPECT_TRUE(now == freshPlatform) << fixtures::FirstDifference(freshPlatform, now);
  }

  RunState fresh;
  fixtures::PlatformSnapshot freshPlatform;
  std::string error;
};

// The sample competition from Load to the last press, with the organiser's
// edits, a penalty, the chart text on the clipboard and the viewer open.
TEST_F(Reset, AfterAWholeRunEqualsAFreshStartUp) {
  fixtures::TempDir dir;
  std::string hotlap;
  ASSERT_TRUE(fixtures::WriteSampleFolder(dir.path(), hotlap));
  dir.WriteFile("google_charts.txt", std::string("https://chart.example/chart?\n"));
  s.StartDirectory = dir.path();
  ui::headless::SetChooserAnswer(hotlap);

  PressStepButton(s);  // Load
  ui::headless::TypeText(kLogEditor, "checked by hand");
  ui::headless::TypeText(kPenaltyField, "5000");
  PressActionButton(s);  // Penalty
  while (s.EntryNumber != kEndEntryNumber) PressStepButton(s);  // Next ... End
  PressActionButton(s);  // Google
  PressActionButton(s);  // Clip
  PressStepButton(s);    // the last press
  ASSERT_TRUE(s.QuitRequested);
  // The screenshot viewer as it stands while its loop waits.
  ASSERT_TRUE(platform::CreateImage(kFullScreenshotImage, 8, 6));
  ui::OpenOwnedWindow(kViewerWindow, kMainWindow, "Screen 8 x 6", 1, 1, 8, 6);
  ui::CreateImageView(kViewerPicture, kViewerWindow, 0, 0, 8, 6);
  ui::ShowImage(kViewerPicture, kFullScreenshotImage);
  ui::SetEnabled(kStepButton, false);
  ASSERT_FALSE(s == fresh);
  ASSERT_FALSE(fixtures::TakePlatformSnapshot() == freshPlatform);

  ASSERT_TRUE(ResetToStartUp(s, "/", error)) << error;
  ExpectAsFresh();

  // A second run from the reset state goes as the first did.
  PressStepButton(s);
  EXPECT_EQ(s.EntryNumber, 1);
  EXPECT_EQ(ui::Text(kStepButton), "Next");
  ASSERT_TRUE(ResetToStartUp(s, "/", error)) << error;
  ExpectAsFresh();
}

// FileBuffer keeps its block; of each region only the bytes named are
// zeroed, a count past the region's room stopping at its end.
TEST_F(Reset, ZeroesTheNamedBytesOfEachRegion) {
  struct Case {
    FileBufferUse used;
    std::size_t track, map, car;  // bytes expected zeroed
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, 0, 0},
      {{10, 20, 30}, 10, 20, 30},
      {{kTrackDataRoom, 0, kCarBufferRoom - 1}, kTrackDataRoom, 0, kCarBufferRoom - 1},
      {{kTrackDataRoom + 7, kMapBitmapRoom + 7, kCarBufferRoom + 7}, kTrackDataRoom,
       kMapBitmapRoom, kCarBufferRoom},
      {FileBufferUse{}, kTrackDataRoom, kMapBitmapRoom, kCarBufferRoom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.used.trackBytes) + " " + std::to_string(c.used.mapBytes) +
                 " " + std::to_string(c.used.carBytes));
    std::fill(s.FileBuffer.begin(), s.FileBuffer.end(), 0xAB);
    const std::uint8_t* block = s.FileBuffer.data();
    ASSERT_TRUE(ResetToStartUp(s, "/", error, c.used)) << error;
    ASSERT_EQ(s.FileBuffer.data(), block);
    ASSERT_EQ(s.FileBuffer.size(), kFileBufferSize);
    const auto expect = [&](std::size_t offset, std::size_t room, std::size_t zeroed) {
      const auto begin = s.FileBuffer.begin() + static_cast<std::ptrdiff_t>(offset);
      const auto cut = begin + static_cast<std::ptrdiff_t>(zeroed);
      const auto end = begin + static_cast<std::ptrdiff_t>(room);
      EXPECT_TRUE(std::all_of(begin, cut, [](std::uint8_t b) { return b == 0; })) << offset;
      EXPECT_TRUE(std::all_of(cut, end, [](std::uint8_t b) { return b == 0xAB; })) << offset;
    };
    expect(kTrackDataOffset, kTrackDataRoom, c.track);
    expect(kMapBitmapOffset, kMapBitmapRoom, c.map);
    expect(kCarBufferOffset, kCarBufferRoom, c.car);
  }
  ExpectAsFresh();
}

// StartDirectory comes from the working directory the reset is given, as at
// start-up.
TEST_F(Reset, TakesTheStartDirectoryAgain) {
  ASSERT_TRUE(ResetToStartUp(s, "/home/org", error)) << error;
  EXPECT_EQ(s.StartDirectory, std::string("/home/org") + platform::kPathSeparator);
  ASSERT_TRUE(ResetToStartUp(s, "/", error)) << error;
  ExpectAsFresh();
}

}  // namespace
