// The results page: one self-contained HTML5 file (UTF-8, its style sheet
// inside, every picture a data: address, no script) that an organiser opens
// in any browser, offline, or prints on A4. It shows the ranking, the chart,
// and one section per entry with the pictures as the window showed them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/summary.h"
#include "batch/warnings.h"
#include "platform/raster.h"
#include "state/entry_facts.h"

// One entry's pictures as the window showed them, as PNG bytes (empty when
// the view showed none).
struct EntryPictures {
  std::vector<std::uint8_t> trackMap;
  std::vector<std::uint8_t> screenshot;
};

// What kTrackMapView and kScreenshotView show now, encoded; called while the
// window shows an entry (its pictures are gone once it is left).
EntryPictures CaptureEntryPictures();

// A copy of the picture the image view `view` shows now, or none.
std::optional<platform::Image> ShownPicture(int view);

struct ResultsPageInput {
  const RunFacts& facts;
  const SummaryContext& context;
  const std::vector<Warning>& runWarnings;
  const std::vector<std::vector<Warning>>& entryWarnings;  // in the order of facts.entries
  const std::map<int, EntryPictures>& pictures;            // by entry number
  const platform::Image* chart = nullptr;    // the results chart End drew
  const platform::Image* overlay = nullptr;  // the ghost overlay of the review
};

std::string ResultsPage(const ResultsPageInput& in);

// The page written safely to `path`; false with a message on `err`.
bool WriteResultsPage(const std::string& path, const ResultsPageInput& in, std::ostream& err);
