// A whole run over a hotlap folder whose names are the organisers' own: an
// accented path, entry folders named after drivers (German, Cyrillic, and one
// whose name is Windows-1252 bytes, as files copied from Windows are), and
// accented car, track, game and screenshot files. Every name opens as the
// file system spells it; the log, the report and the pictures show its
// Windows-1252 text; the report files are named with the track file's bytes.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "state/progress_bar.h"
#include "testfiles/car_file_writer.h"
#include "testfiles/game_file_writer.h"
#include "testfiles/screenshot_writer.h"
#include "testfiles/temp_dir.h"
#include "testfiles/track_file_writer.h"
#include "tests/app/app_fixture.h"

namespace {

namespace fs = std::filesystem;

// Names on disk (UTF-8 unless said otherwise).
const std::string kStart = "Saison 2026 J\u00F6rg/";
const std::string kCar = "W\u00E4gen \u00DF.car";
const std::string kJuergen = "01 J\u00FCrgen \u00D6zt\u00FCrk";
const std::string kIvan = "02 \u0418\u0432\u0430\u043D";
const std::string kJoerg = "03 J\xF6rg";  // Windows-1252, not UTF-8
const std::string kTrack = "\u00D6schring.trk";
const std::string kGame = "Spiel \u00FC.gam";
const std::string kShot = "Bild \u00E9.bmp";

// The name a folder copied here under `name` has on this system. Windows
// names are UTF-16, so a Windows-1252 name arrives as its text and is listed
// in UTF-8; other systems keep the bytes.
std::string OnDisk(const std::string& name) {
#ifdef _WIN32
  return platform::NameUtf8(name);
#else
  return name;
#endif
}

// The UTF-8 names in `folder`, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fixtures::Utf8Path(folder))) {
    names.push_back(fixtures::Utf8Text(e.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::uint8_t> Pixels(int image) {
  const platform::Image* im = platform::FindImage(image);
  return im ? im->rgb : std::vector<std::uint8_t>{};
}

// The pixels of the progress bar as DrawProgressBar draws `text` (over the
// bar shown: read that first).
std::vector<std::uint8_t> ProgressBarOf(const RunState& s, std::int16_t position,
                                        std::int16_t total, const std::string& text) {
  DrawProgressBar(s, position, total, text);
  return Pixels(kProgressImage);
}

class NamesRun : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    s.StartDirectory = dir.MakeFolder(kStart);
    dir.WriteFile(kStart + "google_charts.txt",
                  std::string("https://chart.example/chart?\n&cht=bhs&\nchs=600x\n"));
    hotlap = dir.MakeFolder(kStart + "hotlap");
    dir.WriteFile(kStart + "hotlap/" + kCar,
                  fixtures::MakeReferenceCarFile(fixtures::MakeCarBlock("Car", 42), 500, 5000));
    AddEntry(kJuergen, "J\xFCrgen", 4523, true, true);
    AddEntry(kIvan, "", 0, false, false);
    AddEntry(kJoerg, "J\xF6rg", 4601, true, false);
    ui::headless::SetChooserAnswer(hotlap);
  }

  // The driver name inside the track file is text (Windows-1252) already.
  void AddEntry(const std::string& folder, const std::string& driver, std::int16_t time,
                bool track, bool screenshot) {
    const std::string at = kStart + "hotlap/" + OnDisk(folder) + "/";
    if (track) {
      fixtures::TrackFilePlan t;
      t.ghostTime = time;
      t.ghostDriver = driver;
      t.ghostCarSeed = 42;
      dir.WriteFile(at + kTrack, fixtures::WriteTrackFile(t));
    }
    dir.WriteFile(at + kGame, fixtures::WriteGameFile(fixtures::GameFilePlan{}));
    if (screenshot) {
      dir.WriteFile(at + kShot, fixtures::EncodeBmp24(
                                    fixtures::SolidPicture(64, 48, platform::Rgb(9, 99, 199))));
    }
  }

  fixtures::TempDir dir;
  std::string hotlap;
};

// The game file's lines and the entry's end, alike for every entry here.
const std::vector<std::string> kGameLines = {
    " ", "Spiel \xFC.gam", "Trackname in gam (120): Oval.trk",
    "T/C/F/D/S:  100 / 100 / 40 / 100 / 100", " "};

std::string EntryWithTrack(const std::string& time, const std::string& driver, bool screenshot) {
  std::vector<std::string> lines = {" "};
  if (!screenshot) lines.push_back("Screen fehlt");
  for (const std::string& line :
       {std::string("\xD6schring.trk  (static): 4120 Bytes"), std::string("# Objecte: 0"),
        std::string(" "), "1.: " + time + " " + driver, std::string(" "),
        std::string("Car 1:Car ok"), std::string("Ghost = 120")}) {
    lines.push_back(line);
  }
  lines.insert(lines.end(), kGameLines.begin(), kGameLines.end());
  return Lines(lines) + kDashLine;
}

TEST_F(NamesRun, NamesOpenAsStoredAndShowAsText) {
  PressStepButton(s);  // Load: Jürgen
  EXPECT_EQ(s.HotlapFolder, hotlap);
  EXPECT_EQ(s.EntryList, (std::vector<std::string>{kJuergen, kIvan, OnDisk(kJoerg)}));
  EXPECT_NE(s.RunLog.find(Lines({"Car: W\xE4gen \xDF.car"})), std::string::npos) << s.RunLog;
  EXPECT_TRUE(s.ReferenceCarLoaded);
  const std::string juergen = EntryWithTrack("4523", "J\xFCrgen", true);
  EXPECT_EQ(ui::Text(kLogEditor), juergen);
  EXPECT_EQ(ui::ShownImage(kScreenshotView), kScreenshotImage);
  const std::vector<std::uint8_t> bar = Pixels(kProgressImage);
  EXPECT_EQ(bar, ProgressBarOf(s, 1, 3, "01 J\xFCrgen \xD6zt\xFCrk"));
  EXPECT_NE(bar, ProgressBarOf(s, 1, 3, "01 J\xC3\xBCrgen \xC3\x96zt\xC3\xBCrk"));

  // The map's band names the track in text: drawing the text again over it
  // changes nothing.
  EXPECT_EQ(s.TrackBaseName, "\u00D6schring");
  const std::vector<std::uint8_t> map = Pixels(kMapImage);
  platform::BeginDrawing(kMapImage);
  platform::ChooseFont(kMapFont);
  platform::DrawText(90, 520, "\xD6schring", platform::Rgb(255, 255, 255), platform::Rgb(0, 100, 150));
  platform::EndDrawing();
  EXPECT_EQ(Pixels(kMapImage), map);

  PressStepButton(s);  // Next: Иван, no track file
  const std::string ivan = [] {
    std::vector<std::string> lines = {" ", "Track fehlt in:", "02 ????", "Screen fehlt"};
    lines.insert(lines.end(), kGameLines.begin(), kGameLines.end());
    return Lines(lines) + kDashLine;
  }();
  EXPECT_EQ(ui::Text(kLogEditor), ivan);
  {
    const std::vector<std::uint8_t> shown = Pixels(kProgressImage);
    EXPECT_EQ(shown, ProgressBarOf(s, 2, 3, "02 ????"));
  }

  PressStepButton(s);  // Next: Jörg, a Windows-1252 folder name
  const std::string joerg = EntryWithTrack("4601", "J\xF6rg", false);
  EXPECT_EQ(ui::Text(kLogEditor), joerg);
  {
    const std::vector<std::uint8_t> shown = Pixels(kProgressImage);
    EXPECT_EQ(shown, ProgressBarOf(s, 3, 3, "03 J\xF6rg"));
  }

  PressStepButton(s);  // End
  ASSERT_EQ(s.EntryNumber, kEndEntryNumber);
  const std::string expected =
      Lines({"1 - 4523 J\xFCrgen", "2 - 4601 J\xF6rg", "", "Track><Games: ok", "",
             "Car: W\xE4gen \xDF.car", kDashLine}) +
      juergen + ivan + joerg;
  // The report files carry the track file's own name (UTF-8 on disk), and no
  // other name (not its Windows-1252 text); their text is Windows-1252.
  EXPECT_EQ(fixtures::ReadText(hotlap + "\u00D6schring.txt"), expected);
  EXPECT_TRUE(fs::is_regular_file(fixtures::Utf8Path(hotlap + "\u00D6schring.png")));
  std::vector<std::string> names = {kJuergen, kIvan, OnDisk(kJoerg), kCar,
                                    "\u00D6schring.png", "\u00D6schring.txt"};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(NamesIn(hotlap), names);
  {
    const std::vector<std::uint8_t> shown = Pixels(kProgressImage);
    EXPECT_EQ(shown, ProgressBarOf(s, 99, 99, "\xD6schring.txt/png saved"));
  }

  PressActionButton(s);  // Google: the template beside the accented start folder
  EXPECT_EQ(s.ChartText.rfind("https://chart.example/chart?", 0), 0u) << s.ChartText;
}

}  // namespace
