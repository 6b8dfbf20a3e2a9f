// torvanic-hotlap-batch: a whole hotlap folder checked without a window, by
// the window's own presses on the headless backend, with a summary for
// programs built from each entry's facts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses.
constexpr int kBatchDone = 0;
constexpr int kBatchFailed = 1;    // the folder cannot be checked or an output not written
constexpr int kBatchBadUsage = 2;  // an unknown option, a missing folder argument, ...
constexpr int kBatchWarnings = 3;  // --strict, and the run or an entry has a warning

// Runs the batch program on `args` (without the program name). Progress and
// messages go to `err`, the ranking lines (and the JSON with "--json -") to
// `out`. The platform layer (headless backend) must be ready.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
