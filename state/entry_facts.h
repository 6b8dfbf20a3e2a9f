// The facts of a run as data: one plain record per entry, filled by the
// operations at the moment they write the matching log line or make the
// matching decision. The log, the window and the reports do not depend on
// it; programs that need to know what happened (the batch summary, the
// review, the results page) read these records and never the log text.
//
// Names are the OS's bytes, as in RunState; texts (drivers, the game's track
// name, the entry's log) are Windows-1252, as the operations read them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What became of one of an entry's files, or of the reference car file.
enum class FileUse {
  NotFound,       // no file of its kind in the folder
  Used,           // read and used
  TooLarge,       // over the size limit: refused unread
  Unreadable,     // cannot be opened or read whole (a folder, FIFO, device, read error)
  OutsideFolder,  // a link that leads out of the hotlap folder
  NotAPicture,    // a screenshot that no decoder takes
};

struct FileFacts {
  std::optional<std::string> name;  // the file found (the last of its kind), an OS name
  FileUse use = FileUse::NotFound;
  std::int64_t length = 0;  // the file's length when it was refused as too large

  friend bool operator==(const FileFacts&, const FileFacts&) = default;
};

// Whether the ghost's car block stands in the reference car file.
enum class CarVerdict {
  NotChecked,        // no accepted track header
  Found,
  NotFound,          // the block is not in the reference car bytes
  NoReferenceCar,    // no reference car file was loaded
  BlockOutsideFile,  // the block is not wholly inside the track file
};

// One ghost point the map drew: its pixel and the track units it came from.
struct DrawnGhostPoint {
  std::int16_t x = 0;  // map pixel, 1 … 510
  std::int16_t y = 0;
  std::uint16_t unitsX = 0;  // as stored in the track file
  std::uint16_t unitsY = 0;

  friend bool operator==(const DrawnGhostPoint&, const DrawnGhostPoint&) = default;
};

// The five race settings of a game file, in report order.
enum RaceSettingIndex { kTyres, kConsumption, kFuelMass, kDamage, kSpeed, kRaceSettingCount };

struct GameFacts {
  int layout = 0;                            // 110 or 120
  std::optional<std::string> trackName;      // "<name>.trk"; none when the track entry is outside
  std::optional<std::string> trackIdentity;  // 16 bytes as " %02X" pairs
  std::array<int, kRaceSettingCount> settings{};

  friend bool operator==(const GameFacts&, const GameFacts&) = default;
};

// One press of Penalty on the entry.
struct PenaltyPress {
  std::string fieldText;  // the penalty field's text at the press
  int press = 0;          // 1 for the entry's first press, 2 for its second, ...

  friend bool operator==(const PenaltyPress&, const PenaltyPress&) = default;
};

// A result line the ranking took from this entry's log, and its rank.
struct RankedLine {
  std::string line;  // "4523 Alice"
  int rank = 0;

  friend bool operator==(const RankedLine&, const RankedLine&) = default;
};

struct EntryFacts {
  int number = 0;      // EntryNumber, from 1
  std::string folder;  // the entry folder's OS name
  FileFacts track, game, screenshot;

  // The track file, once read.
  bool trackHeaderAccepted = false;
  // Lap fields as decoded (before any penalty); set when the header is accepted.
  std::int16_t ghostTime = 0;
  std::string ghostDriver;
  std::int16_t recordTime = 0;
  std::string recordDriver;
  std::string ghostCarName;
  CarVerdict car = CarVerdict::NotChecked;
  // The ghost: its layout once drawn, and the points inside the picture in
  // the order drawn. ghostPointCount is the file's own count M (points
  // 0 … M are read).
  std::optional<int> ghostLayout;
  bool noGhostLap = false;
  std::int16_t ghostPointCount = 0;
  std::vector<DrawnGhostPoint> drawnGhost;

  // The game file, once read (none when missing or refused).
  std::optional<GameFacts> gameFile;

  std::vector<PenaltyPress> penalties;

  // The entry's log as the window left it (with the user's edits), and where
  // it stands in RunLog before End adds to its front.
  bool left = false;
  std::string log;
  std::size_t logBegin = 0;
  std::size_t logEnd = 0;

  // At End.
  std::optional<bool> racedByNoOtherEntry;  // the track identity check's verdict
  std::vector<RankedLine> results;

  friend bool operator==(const EntryFacts&, const EntryFacts&) = default;
};

// One report End wrote, or tried to write.
struct ReportWrite {
  std::string path;
  bool written = false;

  friend bool operator==(const ReportWrite&, const ReportWrite&) = default;
};

struct RunFacts {
  FileFacts referenceCar;
  std::vector<std::string> skippedFolders;  // entry folders past the first kMaxEntries
  std::vector<EntryFacts> entries;          // in the order shown
  std::size_t loggedLength = 0;             // RunLog's length after the last kept log

  // At End.
  bool ended = false;
  bool trackIdentitiesAgree = false;
  std::vector<RankedLine> ranking;  // rank order; a line may come from no entry
  std::vector<ReportWrite> reports;

  friend bool operator==(const RunFacts&, const RunFacts&) = default;
};
