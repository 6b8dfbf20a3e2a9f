// The batch program run in process, as its main() runs it, from a folder
// that holds the chart template.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"

namespace fixtures {

inline const std::string kChartTemplate =
    "https://chart.example/chart?\n&cht=bhs&\nchs=600x\n";

// Runs from `folder` as the working directory (where the chart template
// lies), and goes back.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : back_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(back_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path back_;
};

struct BatchResult {
  int status = -1;
  std::string out, err;
};

inline BatchResult Batch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  BatchResult r;
  r.status = RunBatch(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace fixtures
