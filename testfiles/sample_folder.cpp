// The sample hotlap folder <dir>/hotlap/.
//
// One competition on the track "Lakeside": the reference car file
// Formula.car and one entry folder per row of kEntries, each with the
// driver's track file (the same oval circuit round a lake, the driver's laps
// and ghost lap), a saved game file and, for all but one, a screenshot. The
// rows between them show every kind of report the checker gives: JPEG
// (baseline and progressive) and BMP (24 and 8 bits) screenshots and none, an
// older game's track and game file layouts, a ghost car that is not the
// reference car, a game that raced another track, a driver name with a
// Windows-1252 letter, file names in upper case.
//
// Every run writes the same bytes. An existing <dir>/hotlap/ is removed first
// (with the report files a run of the checker left in it);
// <dir>/google_charts.txt is left alone.
#include "testfiles/sample_folder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "testfiles/car_file_writer.h"
#include "testfiles/game_file_writer.h"
#include "testfiles/jpeg_writer.h"
#include "testfiles/screenshot_writer.h"
#include "testfiles/temp_dir.h"
#include "testfiles/track_file_writer.h"

namespace fixtures {

namespace {

namespace fs = std::filesystem;

enum class Shot { kNone, kJpeg, kProgressiveJpeg, kBmp24, kBmp8 };

struct Entry {
  const char* folder;
  const char* driver;    // as the game stores it (at most 12 bytes)
  std::int16_t lapTime;  // the ghost lap, hundredths of a second
  bool olderGame;        // version 272: 12-byte ghost points, game file layout 110
  const char* ghostCar;  // the car that drove the ghost lap
  const char* raced;     // the track the game file says was raced
  int damage;            // race setting, percent
  int carCount;          // car slots in the game file
  const char* gameFile;
  Shot shot;
  const char* shotFile;
  int shotWidth, shotHeight;
};

constexpr char kTrack[] = "Lakeside";
constexpr char kReferenceCar[] = "Formula";
constexpr std::uint32_t kReferenceCarSeed = 1995;  // the car block's fill
constexpr std::uint32_t kOtherCarSeed = 77;

// One row per driver: folder, driver, lap, older game, ghost car, track raced,
// damage, car count, game file, screenshot kind, file, width, height.
constexpr Entry kEntries[] = {
    {"Anna Berg", "Anna Berg", 4487, false, "Formula", "Lakeside", 100, 1, "hotlap.gam",
     Shot::kJpeg, "screen.jpg", 800, 600},
    {"JoergH", "J\xF6rg Haas", 4512, false, "Formula", "Lakeside", 100, 2, "hotlap.gam",
     Shot::kBmp24, "hotlap.bmp", 1024, 768},
    {"Kenji_Sato", "Kenji Sato", 4633, false, "Rally GT", "Lakeside", 100, 1, "hotlap.gam",
     Shot::kBmp8, "Screen.BMP", 640, 480},
    {"Marco", "Marco Rossi", 4398, true, "Formula", "Lakeside", 100, 1, "HOTLAP.GAM",
     Shot::kJpeg, "Marco.JPG", 1024, 768},
    {"Pierre", "Pierre D.", 4571, false, "Formula", "Lakeside", 0, 1, "hotlap.gam",
     Shot::kNone, "", 0, 0},
    {"Tom Walker", "Tom Walker", 4702, false, "Formula", "Harbour", 100, 1, "hotlap.gam",
     Shot::kProgressiveJpeg, "shot.jpg", 800, 600},
};

// --- the circuit, in map units: x to the right, y upward from the bottom row,
// 0 to 511 ---------------------------------------------------------------------
constexpr double kCentreX = 256, kCentreY = 256;
constexpr double kRadiusX = 200, kRadiusY = 150;  // the oval's centre line
constexpr std::uint8_t kWaterLevel = 40;

// 1 on the centre line, 0 at the oval's centre.
double OvalRadius(double x, double y) {
  return std::hypot((x - kCentreX) / kRadiusX, (y - kCentreY) / kRadiusY);
}

// Terrain codes: 0 asphalt, 2 grass, 4 dirt (the lake bed), 9 white (the
// start line), as run-length words from the bottom row up.
std::vector<std::uint16_t> Terrain() {
  std::vector<std::uint16_t> words;
  int code = -1, run = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const double r = OvalRadius(x + 0.5, y + 0.5);
      int c = r < 0.45 ? 4 : 2;
      if (std::fabs(r - 1) < 0.06) c = (std::abs(x - 256) < 2 && y < 256) ? 9 : 0;
      if (c != code || run == 4095) {
        if (run > 0) words.push_back(TerrainWord(code, run));
        code = c;
        run = 0;
      }
      ++run;
    }
  }
  words.push_back(TerrainWord(code, run));
  return words;
}

// Height cells (8 × 8 map units, row 0 at the bottom): the lake below the
// water level, the land above it.
std::vector<std::uint8_t> Heights() {
  std::vector<std::uint8_t> h(64 * 64);
  for (int i = 0; i < 64 * 64; ++i) {
    h[i] = OvalRadius(8 * (i % 64) + 4, 8 * (i / 64) + 4) < 0.4 ? 10 : 100;
  }
  return h;
}

// The ghost lap round the centre line, one point every tenth of a second, in
// the ghost's units (29.5 to a map unit at Scale 100).
std::vector<GhostPointPlan> GhostLap(std::int16_t lapTime) {
  std::vector<GhostPointPlan> points;
  const int count = lapTime / 10;
  for (int k = 0; k < count; ++k) {
    const double a = 2 * std::numbers::pi * k / count;
    const double x = kCentreX + kRadiusX * std::sin(a), y = kCentreY - kRadiusY * std::cos(a);
    points.push_back({static_cast<std::uint16_t>(std::lround(x * 29.5)),
                      static_cast<std::uint16_t>(std::lround(y * 29.5))});
  }
  return points;
}

// A track's identity bytes in the game file, made from its name.
std::array<std::uint8_t, 16> Identity(const std::string& track) {
  std::array<std::uint8_t, 16> id{};
  for (std::size_t i = 0; i < id.size(); ++i) {
    id[i] = static_cast<std::uint8_t>(track[i % track.size()] + 7 * i);
  }
  return id;
}

// The game's view of a stretch of road with the car on it, under a dark band
// (the lap display): a few flat colours, so that an 8-bit BMP holds it exactly.
platform::Image Screenshot(int width, int height) {
  return MakePicture(width, height, [=](int x, int y) {
    if (y < height / 12) return platform::Rgb(24, 24, 32);
    const int road = std::abs(y - height * 7 / 12);
    const bool car = road < height / 30 && std::abs(x - width / 2) < width / 20;
    if (car) return platform::Rgb(200, 20, 20);
    if (road < height / 8) return platform::Rgb(158, 158, 158);
    return platform::Rgb(104, 150, 66);
  });
}

std::vector<std::uint8_t> ScreenshotFile(const Entry& e) {
  const platform::Image picture = Screenshot(e.shotWidth, e.shotHeight);
  switch (e.shot) {
    case Shot::kJpeg: return EncodeJpeg(picture);
    case Shot::kProgressiveJpeg: return EncodeJpeg(picture, {.progressive = true});
    case Shot::kBmp24: return EncodeBmp24(picture);
    case Shot::kBmp8: return EncodeBmp8(picture);
    case Shot::kNone: break;
  }
  return {};
}

}  // namespace

bool WriteSampleFolder(const std::string& dir, std::string& hotlapPath) {
  const fs::path hotlap = Utf8Path(dir) / "hotlap";
  hotlapPath = Utf8Text(hotlap.lexically_normal().make_preferred());
  std::error_code ec;
  fs::remove_all(hotlap, ec);
  if (ec || !fs::create_directories(hotlap, ec)) return false;

  TrackFilePlan track;
  track.version = 288;
  track.waterLevel = kWaterLevel;
  track.terrain = Terrain();
  track.heights = Heights();
  // One object of every drawn kind, in file units (twice the map's).
  track.objects = {{17, 320, 120}, {18, 700, 120},                         // garage, grandstand
                   {2, 960, 512, 61}, {3, 64, 512, 61},                    // tyre walls
                   {10, 872, 512}, {10, 152, 512},                         // cones at the apexes
                   {23, 512, 360},                                         // fence by the lake
                   {9, 80, 920}, {9, 940, 940}, {9, 120, 80}, {9, 960, 80}};  // trees
  // The checker's passes look at one record more than the count; a zero
  // type there draws nothing.
  track.afterObjects.assign(8, 0);
  // The track's own record lap, which ships with the track file.
  track.recordTime = 4352;
  track.recordDriver = "Torvanic";
  track.recordCarName = kReferenceCar;
  track.recordCarSeed = kReferenceCarSeed;

  bool ok = WriteFileBytes(
      Utf8Text(hotlap / "Formula.car"),
      MakeReferenceCarFile(MakeCarBlock(kReferenceCar, kReferenceCarSeed), 36,
                                     1612, 31));
  for (const Entry& e : kEntries) {
    const fs::path folder = hotlap / e.folder;
    fs::create_directories(folder, ec);

    TrackFilePlan t = track;
    if (e.olderGame) t.version = 272;
    t.ghostLayout = e.olderGame ? GhostLayout::k110 : GhostLayout::k120;
    t.ghostTime = e.lapTime;
    t.ghostDriver = e.driver;
    t.ghostCarName = e.ghostCar;
    t.ghostCarSeed = e.ghostCar == std::string(kReferenceCar) ? kReferenceCarSeed : kOtherCarSeed;
    t.ghostPoints = GhostLap(e.lapTime);
    for (std::size_t k = 0; k < t.otherTimes.size(); ++k) {
      t.otherTimes[k] = static_cast<std::int16_t>(e.lapTime + 37 * (k + 1));
      t.otherDrivers[k] = e.driver;
    }

    GameFilePlan g;
    if (e.olderGame) g.version = 272;
    g.damage = e.damage;
    g.carCount = e.carCount;
    g.trackName = e.raced;
    g.identity = Identity(e.raced);
    g.trackIndex = 3;
    g.tableSize = 8;

    ok = WriteFileBytes(Utf8Text(folder / (std::string(kTrack) + ".trk")),
                                  WriteTrackFile(t)) && ok;
    ok = WriteFileBytes(Utf8Text(folder / e.gameFile), WriteGameFile(g)) && ok;
    if (e.shot != Shot::kNone) {
      ok = WriteFileBytes(Utf8Text(folder / e.shotFile), ScreenshotFile(e)) && ok;
    }
  }
  return ok;
}

}  // namespace fixtures
