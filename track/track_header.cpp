#include <algorithm>

#include "platform/byte_search.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "track/track.h"
#include "track/track_file.h"

namespace track {

std::string FileNameOf(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string TrackNameOf(const std::string& path) {
  return platform::NameWithoutLast(FileNameOf(path), 4);
}

}  // namespace track

namespace {

using namespace track;

bool HeaderAccepted(const ByteView& v) {
  const std::int16_t version = v.S16(kVersionWord);
  const bool knownVersion =
      version == kVersion105 || version == kVersion110 || version == kVersion120;
  return knownVersion && v.Text(kMagic, 2) == kMagicText;
}

// A lap time whose word is not wholly inside the loaded bytes reads as no lap
// (6000). Read as zero, a RecordBlock offset that points past a damaged or
// cut file would give a lap of 0.00 s, which the ranking puts first.
std::int16_t ReadLapTime(const ByteView& v, std::int64_t offset) {
  return v.InRange(offset, 2) ? v.S16(offset) : kNoLapTime;
}

std::string ReadTextField(const ByteView& v, std::int64_t offset) {
  return TrimSpaces(v.Text(offset, kTextFieldWidth));
}

// True when the ghost's CarBlock (wholly inside the loaded bytes) stands
// somewhere in the reference car bytes. A block reaching past the loaded
// bytes is never compared: its missing part is not the car.
CarVerdict GhostCarInReference(const RunState& s, const ByteView& v, std::int64_t blockOffset) {
  if (!s.ReferenceCarLoaded) return CarVerdict::NoReferenceCar;
  if (!v.InRange(blockOffset, kCarBlockSize)) return CarVerdict::BlockOutsideFile;
  const std::int64_t carLength =
      std::min<std::int64_t>(s.CarLength, static_cast<std::int64_t>(kCarBufferRoom));
  if (carLength < kCarBlockSize) return CarVerdict::NotFound;
  const std::uint8_t* block = v.data + blockOffset;
  const std::uint8_t* car = CarBuffer(s);
  // The search stays linear whatever the bytes are. A scan that compares from
  // the block's end with the bad-character rule alone (Horspool) is
  // quadratic here: a block of one odd byte and 1,343 equal ones against a
  // car file of those equal bytes matches 1,343 bytes at every position
  // before it fails, about 130 million comparisons.
  const bool found = platform::FindBytes(car, static_cast<std::size_t>(carLength), block,
                                         kCarBlockSize) != nullptr;
  return found ? CarVerdict::Found : CarVerdict::NotFound;
}

}  // namespace

void DecodeTrackFile(RunState& s) {
  s.TrackHeaderInvalid = false;
  EntryFacts* facts = CurrentEntryFacts(s);
  const ByteView v = TrackBytes(s);
  if (!HeaderAccepted(v)) {
    s.TrackHeaderInvalid = true;
    return;
  }

  TrackLayoutRecord& t = s.TrackLayout;
  t.Scale = v.U8(kScale);
  t.WaterLevel = v.U8(kWaterLevel);
  const std::int64_t n = v.S32(kTerrainCount);
  const std::int64_t r = v.S32(kRecordOffset);
  ui::AppendLine(kLogEditor, platform::NameText(FileNameOf(s.DataFilePath)) + "  (static): " + Decimal(r) + " Bytes");

  t.TerrainWordCount = ClampOffset(n + 1);
  t.HeightMapOffset = ClampOffset(kHeightMapBase + 2 * n);
  t.ObjectSectionOffset = ClampOffset(kObjectSectionBase + 2 * n);
  t.ObjectCount = v.S16(t.ObjectSectionOffset);
  ui::AppendLine(kLogEditor, "# Objecte: " + Decimal(t.ObjectCount));
  ui::AppendLine(kLogEditor, " ");

  s.RecordTime = ReadLapTime(v, r + kRecordTime);
  s.RecordDriver = ReadTextField(v, r + kRecordDriver);
  s.GhostTime = ReadLapTime(v, r + kGhostTime);
  s.GhostDriver = ReadTextField(v, r + kGhostDriver);
  ui::AppendLine(kLogEditor, "1.: " + Decimal(s.GhostTime) + " " + s.GhostDriver);
  ui::AppendLine(kLogEditor, " ");

  s.CarNames[0] = ReadTextField(v, r + kRecordCar);
  s.CarNames[1] = ReadTextField(v, r + kGhostCar);

  const CarVerdict car = GhostCarInReference(s, v, r + kGhostCar);
  const bool found = car == CarVerdict::Found;
  ui::AppendLine(kLogEditor, "Car 1:" + s.CarNames[1] + (found ? " ok" : " not found!!"));

  t.GhostSectionOffset = ClampOffset(r + kGhostSection);
  t.GhostPointCount = static_cast<std::int16_t>(v.S16(t.GhostSectionOffset) / 2);

  if (facts != nullptr) {
    facts->trackHeaderAccepted = true;
    facts->ghostTime = s.GhostTime;
    facts->ghostDriver = s.GhostDriver;
    facts->recordTime = s.RecordTime;
    facts->recordDriver = s.RecordDriver;
    facts->ghostCarName = s.CarNames[1];
    facts->car = car;
    facts->ghostPointCount = t.GhostPointCount;
  }
}
