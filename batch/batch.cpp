// The batch run: Load on the hotlap folder, every entry in the window's
// order, End, then Google and Clip for the chart request, all through the
// window's own presses on the headless backend, so the report and the chart
// are the bytes the window writes. What happened is read from the facts the
// operations record, never from the log text.
#include "batch/batch.h"

#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/start_up.h"
#include "batch/options.h"
#include "batch/overlay.h"
#include "batch/results_csv.h"
#include "batch/results_page.h"
#include "batch/review.h"
#include "batch/rules.h"
#include "batch/summary.h"
#include "batch/terminal.h"
#include "batch/warnings.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_headless.h"
#include "state/run_state.h"

namespace {

using json = nlohmann::ordered_json;

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[16] = "";
  if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d", local);
  return text;
}

std::string ProgressLine(const EntryFacts& e, std::size_t total) {
  std::string line = std::to_string(e.number) + "/" + std::to_string(total) + " " +
                     TerminalName(e.folder) + ": ";
  if (!e.trackHeaderAccepted) return line + "no track file";
  line += e.ghostTime < kNoLapTime ? Seconds(e.ghostTime) : std::string("no lap");
  if (e.car != CarVerdict::NotChecked) {
    line += e.car == CarVerdict::Found ? ", car ok" : ", car not found";
  }
  if (!e.penalties.empty()) {
    line += ", penalty " + TerminalText(platform::Cp1252ToUtf8(e.penalties.back().fieldText));
  }
  return line;
}

// Load, every entry (with a Penalty press where asked), End. `whileShown`
// sees each entry as the window shows it just before it is left (its
// pictures are gone after that); each entry's progress line is printed once
// the entry is left.
void PressThroughTheRun(RunState& s, const std::string& folder,
                        const std::map<std::string, std::string>& penalties,
                        const std::function<void(const RunState&, const EntryFacts&)>& whileShown,
                        std::ostream& err) {
  ui::headless::SetChooserAnswer(folder);
  PressStepButton(s);
  std::size_t reported = 0;
  while (s.EntryNumber != kEndEntryNumber) {
    if (const EntryFacts* shown = CurrentEntryFacts(s)) {
      if (const auto it = penalties.find(shown->folder); it != penalties.end()) {
        ui::SetText(kPenaltyField, it->second);
        PressActionButton(s);
      }
      if (whileShown) whileShown(s, *shown);
    }
    PressStepButton(s);  // Next, or End after the last entry
    for (; reported < s.Facts.entries.size() && s.Facts.entries[reported].left; ++reported) {
      err << ProgressLine(s.Facts.entries[reported], s.EntryList.size()) << "\n";
    }
  }
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BatchOptions o;
  int status = kBatchDone;
  if (!ParseBatchOptions(args, o, out, err, status)) return status;

  // Everything the command line names is checked before anything runs.
  HotlapPlan plan;
  if (!PlanHotlapFolder(o.folder, plan, err)) return kBatchFailed;
  std::map<std::string, std::string> penalties;
  if (!ResolvePenalties(o.penalties, plan, penalties, err)) return kBatchBadUsage;
  if (o.json && *o.json != "-" && !CheckOutputPath("--json", *o.json, plan, err)) {
    return kBatchBadUsage;
  }
  ReviewRules rules;
  if (o.rules && !ReadReviewRules(*o.rules, rules, err)) return kBatchBadUsage;
  if (o.overlay && !CheckOutputPath("--overlay", *o.overlay, plan, err)) return kBatchBadUsage;
  if ((o.html && !CheckOutputPath("--html", *o.html, plan, err)) ||
      (o.csv && !CheckOutputPath("--csv", *o.csv, plan, err))) {
    return kBatchBadUsage;
  }

  RunState s;
  std::string error;
  ui::headless::Reset();
  if (!StartUp(s, platform::WorkingDirectory(), ui::ScreenDpi(), error)) {
    err << kBatchProgram << ": " << TerminalText(error) << "\n";
    return kBatchFailed;
  }
  // The overlay keeps the first accepted map; the page shows each entry's
  // pictures as the window showed them, and the chart End leaves in the map
  // view.
  OverlayMap overlayMap;
  std::map<int, EntryPictures> pictures;
  const auto whileShown = [&](const RunState&, const EntryFacts& e) {
    if (o.overlay || o.html) KeepOverlayMap(e, overlayMap);
    if (o.html) pictures[e.number] = CaptureEntryPictures();
  };
  PressThroughTheRun(s, plan.folder, penalties, whileShown, err);
  const std::optional<platform::Image> chart =
      o.html && s.Facts.ended ? ShownPicture(kTrackMapView) : std::nullopt;
  const RunFacts& facts = s.Facts;

  // End's own writes, as the safe write reported them.
  for (const ReportWrite& r : facts.reports) {
    if (!r.written) {
      err << kBatchProgram << ": " << TerminalName(r.path) << " could not be written\n";
      status = kBatchFailed;
    }
  }
  if (facts.reports.size() < 2) status = kBatchFailed;

  std::vector<std::vector<Warning>> entryWarnings = EntryWarnings(facts);
  MarkCopiedGhosts(facts, entryWarnings, err);
  const std::vector<OffLineRun> offLine = ReviewRun(facts, rules, entryWarnings);
  const std::vector<Warning> runWarnings = RunWarnings(facts);
  for (const Warning& w : runWarnings) {
    err << kBatchProgram << ": " << TerminalText(w.text) << "\n";
  }

  // Google, then Clip: the chart request as one line.
  PressActionButton(s);
  SummaryContext context{s.HotlapFolder, s.TrackBaseName, Today(), std::nullopt};
  if (!s.ChartText.empty()) {
    PressActionButton(s);
    context.chartRequest = ui::ClipboardText();
  }

  if (o.json != "-") {
    for (const RankedLine& r : facts.ranking) {
      out << r.rank << " - " << TerminalText(platform::Cp1252ToUtf8(r.line)) << "\n";
    }
    PrintReview(facts, entryWarnings, out);
  }
  if (o.json) {
    const std::string text =
        RunSummary(facts, context, runWarnings, entryWarnings).dump(2) + "\n";
    if (*o.json == "-") {
      out << text;
    } else if (!platform::WriteFileSafely(*o.json, text)) {
      err << kBatchProgram << ": " << TerminalName(*o.json) << " could not be written\n";
      status = kBatchFailed;
    }
  }

  // The overlay is drawn once, for its file and for the page.
  std::optional<platform::Image> overlay;
  if (o.overlay || o.html) overlay = OverlayPicture(overlayMap, facts, offLine);
  if (o.overlay && !(overlay && WriteOverlay(*o.overlay, *overlay))) {
    err << kBatchProgram << ": " << TerminalName(*o.overlay) << " could not be written\n";
    status = kBatchFailed;
  }
  if (o.html) {
    const ResultsPageInput page{facts,    context,  runWarnings,           entryWarnings,
                                pictures, chart ? &*chart : nullptr, overlay ? &*overlay : nullptr};
    if (!WriteResultsPage(*o.html, page, err)) status = kBatchFailed;
  }
  if (o.csv && !WriteResultsCsv(*o.csv, facts, entryWarnings, err)) status = kBatchFailed;

  ReleaseStartUp(s);
  if (status != kBatchDone || !o.strict) return status;
  bool anyWarning = !runWarnings.empty();
  for (const std::vector<Warning>& w : entryWarnings) anyWarning = anyWarning || !w.empty();
  return anyWarning ? kBatchWarnings : kBatchDone;
}
