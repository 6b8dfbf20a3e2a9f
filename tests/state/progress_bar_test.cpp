/*
 * Checks ProgressBarText, which prefixes "position / total" and cuts long texts, and
 * DrawProgressBar, which fills the 512 × 30 progress image with a bar truncated to position × 512
 * / total and draws the text centred. The step button, pressed through the AppTest state, must
 * produce exactly the image that DrawProgressBar makes.
 */
#include "state/progress_bar.h"

#include "testfiles/temp_dir.h"
#include "tests/app/app_fixture.h"

namespace {

TEST(ProgressBarText, PrefixAndCut) {
  const std::string name47(47 - 7, 'n');  // "1 / 12 " is 7 characters
  struct Case {
    std::int16_t position, total;
    std::string text, expected;
  };
  // Position 99 of 99 shows the text without a prefix. Anything longer than 50 characters becomes
  // its first 47 characters plus "...".
  const Case table[] = {
      {3, 12, "Miller", "3 / 12 Miller"},
      {99, 99, "Oval.txt/png saved", "Oval.txt/png saved"},
      {1, 12, name47 + "abc", "1 / 12 " + name47 + "abc"},        // 50: whole
      {1, 12, name47 + "abcd", "1 / 12 " + name47 + "..."},       // 51: cut
      {99, 99, std::string(51, 'x'), std::string(47, 'x') + "..."},
  };
  for (const Case& c : table) {
    EXPECT_EQ(ProgressBarText(c.position, c.total, c.text), c.expected);
  }
}

using ProgressBar = AppTest;

TEST_F(ProgressBar, BarLengthTruncates) {
  struct Case {
    std::int16_t position, total;
    int barEnd;  // first column past the bar
  };
  // barEnd is position × 512 / total, truncated: 1 × 512 / 3 = 170.67 gives 170, and position 0
  // draws no bar.
  for (const Case& c : {Case{1, 3, 170}, Case{3, 12, 128}, Case{99, 99, 512}, Case{0, 5, 0}}) {
    SCOPED_TRACE(c.position);
    DrawProgressBar(s, c.position, c.total, "");
    ASSERT_EQ(platform::ImageWidth(kProgressImage), 512);
    ASSERT_EQ(platform::ImageHeight(kProgressImage), 30);
    // Row 1 lies above the text, which starts at y = 5.
    if (c.barEnd > 0) {
      // Bar pixels take Palette[17], and the rest of the row takes Palette[16].
      EXPECT_EQ(platform::ImagePixel(kProgressImage, c.barEnd - 1, 1), s.Palette[17]);
    }
    if (c.barEnd < 512) {
      EXPECT_EQ(platform::ImagePixel(kProgressImage, c.barEnd, 1), s.Palette[16]);
    }
    EXPECT_EQ(ui::ShownImage(kProgressView), kProgressImage);
  }
}

TEST_F(ProgressBar, TextIsCentredInBlack) {
  DrawProgressBar(s, 99, 99, "WWWW");
  // Measures the text's width in a scratch image, using the label font.
  const int tw = [] {
    platform::CreateImage(50, 1, 1);
    platform::BeginDrawing(50);
    platform::ChooseFont(kLabelFont);
    const int w = platform::TextWidth("WWWW");
    platform::EndDrawing();
    return w;
  }();
  ASSERT_GT(tw, 0);
  int dark = 0, left = 512, right = -1;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 512; ++x) {
      if (platform::ImagePixel(kProgressImage, x, y) == 0) {
        ++dark;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  EXPECT_GT(dark, 0);
  // Every pixel of value 0 must lie within the text's width centred on column 256.
  EXPECT_GE(left, 256 - tw / 2);
  EXPECT_LT(right, 256 - tw / 2 + tw);
}

// Inside the pipeline: the Next press that shows entry 2 of 3 draws the bar
// 2 × 512 / 3 = 341 pixels long (341.33, truncated) under "2 / 3 " and the
// entry folder's name, the same picture DrawProgressBar makes of them.
TEST_F(ProgressBar, SecondOfThreeEntriesInsideThePipeline) {
  fixtures::TempDir dir;
  for (const char* name : {"Anna", "Bert", "Cora"}) dir.MakeFolder(std::string("hotlap/") + name);
  // The headless folder chooser answers with this folder when Load asks for one.
  ui::headless::SetChooserAnswer(dir.path() + "hotlap");
  PressStepButton(s);  // Load: entry 1
  PressStepButton(s);  // Next: entry 2
  ASSERT_EQ(s.EntryNumber, 2);
  ASSERT_TRUE(platform::ImageExists(kProgressImage));
  EXPECT_EQ(ui::ShownImage(kProgressView), kProgressImage);
  EXPECT_EQ(platform::ImagePixel(kProgressImage, 340, 1), s.Palette[17]);
  EXPECT_EQ(platform::ImagePixel(kProgressImage, 341, 1), s.Palette[16]);
  const std::vector<std::uint8_t> shown = platform::FindImage(kProgressImage)->rgb;
  DrawProgressBar(s, 2, 3, "Bert");
  EXPECT_EQ(platform::FindImage(kProgressImage)->rgb, shown);
}

}  // namespace
