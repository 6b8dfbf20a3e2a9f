// The results: ranking and text report, chart image, chart request, clipboard.
#pragma once

#include <string>
#include <vector>

#include "state/run_state.h"

void WriteResultsReport(RunState& s);
// The result lines of a log ("4523 Alice", "0999 Bob"), in the log's order:
// every "1.:" that has a CR LF somewhere after it yields the text between the
// mark and the first CR LF after it, trimmed, a three-digit time padded.
std::vector<std::string> CollectResultLines(const std::string& log);
void DrawResultsChart(RunState& s);
void ComposeChartText(RunState& s);
void CopyChartText(RunState& s);
