// WriteResultsReport: ranks the ghost laps found in RunLog, puts the ranking
// in front of the log, shows the whole text in the enlarged editor and writes
// it as the results text file.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/byte_view.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "reports/reports.h"
#include "reports/result_lines.h"

namespace {

// The mark that the track decoding writes before an entry's time and driver.
const std::string kResultMark = "1.:";
// Text after the mark of an entry's result line: 4 digits, a space, a name.
// A three-digit time gets one "0" in front so that text order is time order.
constexpr std::size_t kTimeDigits = 4;

// The enlarged editor that shows the report once the pictures are gone.
constexpr int kReportEditorX = 5;
constexpr int kReportEditorY = 10;
constexpr int kReportEditorWidth = 480;
constexpr int kReportEditorHeight = 628;

}  // namespace

namespace {

// The result lines of `log` and, in `marks`, where each line's mark stands.
std::vector<std::string> CollectResultLinesAt(const std::string& log,
                                              std::vector<std::size_t>& marks) {
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < log.size()) {
    const std::size_t a = log.find(kResultMark, p);
    if (a == std::string::npos) break;
    const std::size_t b = log.find(kLineBreak, a);
    // No line break at or after this mark means none after any later mark
    // either: the scan has run out.
    if (b == std::string::npos) break;
    std::string line = TrimSpaces(log.substr(a + kResultMark.size(), b - a - kResultMark.size()));
    if (line.size() >= kTimeDigits && line[kTimeDigits - 1] == ' ') line = "0" + line;
    lines.push_back(std::move(line));
    marks.push_back(a);
    // The scan goes on one character past the mark's end: a mark that starts
    // right where the previous one ends is not seen.
    p = a + kResultMark.size() + 1;
  }
  return lines;
}

// The ranking as facts: each line with its rank and, where its mark lies in
// an entry's kept log, that entry. The lines are ordered by the same stable
// sort as ResultList, so ranks match the report's line for line. Marks are
// positions in RunLog, to whose front End has added text since the last log
// was kept.
void RecordRanking(RunState& s, const std::vector<std::string>& lines,
                   const std::vector<std::size_t>& marks) {
  RunFacts& facts = s.Facts;
  const std::size_t n = lines.size();
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return ResultLineLess(lines[b], lines[a]);
  });
  // order runs from the largest line to the smallest, which ranks first.
  std::vector<int> rankOf(n);
  facts.ranking.assign(n, {});
  for (std::size_t k = 0; k < n; ++k) {
    rankOf[order[k]] = static_cast<int>(n - k);
    facts.ranking[n - 1 - k] = {lines[order[k]], static_cast<int>(n - k)};
  }
  const std::size_t added =
      s.RunLog.size() >= facts.loggedLength ? s.RunLog.size() - facts.loggedLength : 0;
  for (EntryFacts& e : facts.entries) e.results.clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (marks[i] < added) continue;
    const std::size_t at = marks[i] - added;
    for (EntryFacts& e : facts.entries) {
      if (e.left && at >= e.logBegin && at < e.logEnd) e.results.push_back({lines[i], rankOf[i]});
    }
  }
}

}  // namespace

std::vector<std::string> CollectResultLines(const std::string& log) {
  std::vector<std::size_t> marks;
  return CollectResultLinesAt(log, marks);
}

void WriteResultsReport(RunState& s) {
  s.ResultList.clear();
  s.Facts.ended = true;
  if (s.RunLog.empty()) return;

  std::vector<std::size_t> marks;
  s.ResultList = CollectResultLinesAt(s.RunLog, marks);
  RecordRanking(s, s.ResultList, marks);
  SortResultsDescending(s.ResultList);

  // The list runs from the largest line to the smallest; the smallest ranks
  // first, so the ranking is the list read backwards.
  std::string ranking;
  const std::size_t n = s.ResultList.size();
  for (std::size_t rank = 1; rank <= n; ++rank) {
    ranking += Decimal(static_cast<long long>(rank)) + " - " + s.ResultList[n - rank] + kLineBreak;
  }
  s.RunLog.insert(0, ranking);

  ui::RemoveControl(kScreenshotView);
  ui::RemoveControl(kSettingsView);
  ui::MoveControl(kLogEditor, kReportEditorX, kReportEditorY, kReportEditorWidth,
                  kReportEditorHeight);
  ui::SetText(kLogEditor, s.RunLog);

  // Written through a temporary file renamed over the old report: a failed
  // write leaves no half-written file and keeps the previous report. A
  // failure is not reported; the chart is drawn all the same. Without a
  // chosen hotlap folder (chooser cancelled) there is no place for the
  // report: the path would fall into the working directory.
  if (s.HotlapFolder.empty()) return;
  const std::string path = s.HotlapFolder + s.TrackBaseName + ".txt";
  s.Facts.reports.push_back({path, platform::WriteFileSafely(path, s.RunLog)});
}
