#include "fuzz/harness.h"

// The poisoning of unused buffer room is a no-op without AddressSanitizer
// (the macros then expand to nothing), and a build without the sanitizer
// headers (the Windows cross-build) defines them so.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "app/entry_pipeline.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "game/game.h"
#include "platform/raster.h"
#include "platform/ui_headless.h"
#include "testfiles/car_file_writer.h"
#include "testfiles/temp_dir.h"
#include "testfiles/track_file_writer.h"

namespace harness {

namespace {

namespace fs = std::filesystem;

// The reference car of every road: the car block that the track file
// writer puts into a default track file as the ghost's car, inside a file of
// 4,000 bytes, so the fuzzer can reach the " ok" branch of the car check.
const std::vector<std::uint8_t>& ReferenceCar() {
  static const std::vector<std::uint8_t> car =
      fixtures::MakeReferenceCarFile(fixtures::MakeCarBlock("Car", 2), 1000, 4000);
  return car;
}

// The size a decoded picture is scaled to: 1 to 61 by 1 to 47 pixels, chosen
// by the input's length. LoadEntryFiles scales a screenshot to 480 × 360,
// which costs far more than the decoding and whose loops do not depend on
// the bytes; a small size from the input's length tries the spans for every
// ratio, cheaply.
int ScaleWidthFor(std::size_t size) { return 1 + static_cast<int>(size % 61); }
int ScaleHeightFor(std::size_t size) { return 1 + static_cast<int>(size / 61 % 47); }

bool HoldsRgb(const platform::Image& im) {
  return im.rgb.size() == static_cast<std::size_t>(im.width) * im.height * 3;
}

// Pictures kept from one input to the next, so that their buffers are reused
// (a fresh large block costs a page fault per 4 KiB touched, more than
// decoding into it); one that grew past 64 MiB is let go.
platform::Image& Kept(platform::Image& im) {
  if (im.rgb.capacity() > (std::size_t{64} << 20)) im.rgb = {};
  return im;
}

// The start-up's working directory.
const std::string kWorkingDirectory = "/";

// The bytes the guards made since the last EndInput left open; empty when
// none was made (EndInput then zeroes all of FileBuffer).
std::optional<FileBufferUse>& OpenSinceEndInput() {
  static std::optional<FileBufferUse> open;
  return open;
}

}  // namespace

FileBufferGuard::FileBufferGuard(RunState& s, std::size_t trackBytes, std::size_t carBytes,
                                 std::size_t mapBytes) {
  trackBytes = std::min(trackBytes, kTrackDataRoom);
  carBytes = std::min(carBytes, kCarBufferRoom);
  mapBytes = std::min(mapBytes, kMapBitmapRoom);
  regions_[0] = {TrackData(s) + trackBytes, kTrackDataRoom - trackBytes};
  regions_[1] = {MapBitmap(s) + mapBytes, kMapBitmapRoom - mapBytes};
  regions_[2] = {CarBuffer(s) + carBytes, kCarBufferRoom - carBytes};
  for (const Region& r : regions_) ASAN_POISON_MEMORY_REGION(r.begin, r.size);
  std::optional<FileBufferUse>& open = OpenSinceEndInput();
  if (!open) open = FileBufferUse{0, 0, 0};
  open->trackBytes = std::max(open->trackBytes, trackBytes);
  open->mapBytes = std::max(open->mapBytes, mapBytes);
  open->carBytes = std::max(open->carBytes, carBytes);
}

FileBufferGuard::~FileBufferGuard() {
  for (const Region& r : regions_) ASAN_UNPOISON_MEMORY_REGION(r.begin, r.size);
}

void StartHeadless(RunState& s) {
  ui::headless::Reset();
  platform::DeleteAllImages();
  OpenSinceEndInput().reset();
  std::string error;
  StartUp(s, kWorkingDirectory, 96, error);
}

RunState& TargetRun() {
  static RunState s;
  static const bool started = (StartHeadless(s), true);
  (void)started;
  return s;
}

void EndInput(RunState& s) {
  // The map picture outlives the reset, so that the next input's map is
  // decoded into its storage: a fresh block of that size costs a page fault
  // per 4 KiB, more than drawing the map. The map drawing replaces every
  // pixel of it before anything reads one, or deletes it.
  platform::Image map = platform::TakeImage(kMapImage);
  ui::headless::Reset();
  std::string error;
  ResetToStartUp(s, kWorkingDirectory, error, OpenSinceEndInput().value_or(FileBufferUse{}));
  OpenSinceEndInput().reset();
  if (!map.rgb.empty()) platform::CreateImageFrom(kMapImage, std::move(map));
}

const std::string& ScratchFolder(const std::string& purpose) {
  // Held on the heap and never freed, so that the removal at exit still has
  // it after the static objects are gone.
  static const std::string* const folder = [&purpose] {
    std::error_code ec;
    fs::path base = "/dev/shm";
    if (!fs::is_directory(base, ec)) base = fs::temp_directory_path(ec);
    const fs::path p = base / ("thc-fuzz-" + purpose + "-" + std::to_string(std::random_device()()));
    fs::create_directories(p, ec);
    std::atexit([] {
      std::error_code e;
      fs::remove_all(fs::path(*folder), e);
    });
    return new std::string(p.string() + "/");
  }();
  return *folder;
}

void RunTrackBytes(RunState& s, const std::uint8_t* data, std::size_t size) {
  fixtures::LoadReferenceCarBytes(s, ReferenceCar());
  fixtures::LoadTrackBytes(s, std::span(data, size), "/hotlap/Fuzz Entry/Fuzz.trk");
  s.TrackFileName = "Fuzz.trk";
  s.EntryNumber = 1;
  FileBufferGuard guard(s, size, ReferenceCar().size());
  RunTrackSteps(s);
}

void RunGameBytes(RunState& s, const std::string& entryFolder, const std::uint8_t* data,
                  std::size_t size) {
  fixtures::WriteFileBytes(entryFolder + "Fuzz.gam", data, size);
  s.HotlapFolder = entryFolder;
  s.EntryFolderPath = entryFolder;
  s.GameFileName = "Fuzz.gam";
  s.GhostDriver = "Fuzzer";
  s.EntryNumber = 1;
  // The game file goes into TrackData; nothing here draws a map.
  FileBufferGuard guard(s, size, 0, 0);
  ReportGameFile(s);
}

bool RunBmpBytes(const std::uint8_t* data, std::size_t size) {
  platform::Image direct;
  const bool decoded = platform::DecodeBmp(data, size, direct);
  const bool created = platform::CreateImageFromBmp(kScreenshotImage, data, size);
  if (decoded != created || platform::BmpMakesPicture(data, size) != decoded) return false;
  if (created) {
    if (platform::ImageWidth(kScreenshotImage) != direct.width ||
        platform::ImageHeight(kScreenshotImage) != direct.height || !HoldsRgb(direct)) {
      return false;
    }
    const int w = ScaleWidthFor(size);
    const int h = ScaleHeightFor(size);
    platform::ResizeImage(kScreenshotImage, w, h);
    if (platform::ImageWidth(kScreenshotImage) != w ||
        platform::ImageHeight(kScreenshotImage) != h) {
      return false;
    }
  }
  platform::DeleteImage(kScreenshotImage);
  return true;
}

bool RunJpegBytes(const std::uint8_t* data, std::size_t size) {
  static platform::Image keptFull, keptReduced, keptWhole, keptStreamed;
  const int w = ScaleWidthFor(size);
  const int h = ScaleHeightFor(size);
  platform::Image& full = Kept(keptFull);
  const bool fullOk = platform::DecodeJpeg(data, size, full);
  if (fullOk && !HoldsRgb(full)) return false;
  // The screenshot view's decode: at least 480 × 360, or the full size when
  // no reduction covers that.
  platform::Image& reduced = Kept(keptReduced);
  if (platform::DecodeJpegReduced(data, size, 480, 360, reduced)) {
    if (!HoldsRgb(reduced)) return false;
    if (fullOk && !(reduced.width >= 480 && reduced.height >= 360) &&
        !(reduced.width == full.width && reduced.height == full.height)) {
      return false;
    }
    const platform::Image scaled = platform::ResizeAreaAverage(reduced, w, h);
    if (scaled.width != w || scaled.height != h || !HoldsRgb(scaled)) return false;
  }
  // DecodeJpegScaled (what LoadImageResized runs) must give exactly the
  // reduced decode to the same size followed by the area average.
  platform::Image& whole = Kept(keptWhole);
  const bool wholeOk = platform::DecodeJpegReduced(data, size, w, h, whole);
  platform::Image& streamed = Kept(keptStreamed);
  const bool streamedOk = platform::DecodeJpegScaled(data, size, w, h, streamed);
  if (wholeOk != streamedOk) return false;
  return !streamedOk || streamed.rgb == platform::ResizeAreaAverage(whole, w, h).rgb;
}

void RunEntryBytes(RunState& s, const std::string& hotlapFolder, const std::uint8_t* data,
                   std::size_t size) {
  std::size_t length = 0;
  std::size_t at = 0;
  for (; at < 4 && at < size; ++at) length |= static_cast<std::size_t>(data[at]) << (8 * at);
  const std::size_t trackSize = std::min(length, size - at);
  const std::size_t gameSize = size - at - trackSize;
  const std::string entry = hotlapFolder + "Fuzz Entry/";
  std::error_code ec;
  if (!fs::exists(hotlapFolder + "Ref.car", ec)) {
    fs::create_directories(entry, ec);
    fixtures::WriteFileBytes(hotlapFolder + "Ref.car", ReferenceCar());
  }
  fixtures::WriteFileBytes(entry + "Fuzz.trk", data + at, trackSize);
  fixtures::WriteFileBytes(entry + "Fuzz.gam", data + at + trackSize, gameSize);

  ui::headless::SetChooserAnswer(hotlapFolder);
  // Every byte a file can put into TrackData lies below the longer file's end.
  FileBufferGuard guard(s, std::max(trackSize, gameSize), ReferenceCar().size());
  PressStepButton(s);
}

}  // namespace harness
