// A console reporter that also keeps each benchmark's time, and the lines
// printed after the run: the budgets, each marked as holding or missed, and
// further ratios for information, all from the medians of this one run.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// A budget: benchmark `name` takes at most `factor` × the time of benchmark
// `floor` in the same run.
struct Budget {
  std::string name;
  std::string floor;
  double factor = 0;
};

// A ratio shown for information: numerator / denominator. With `subtract`
// set, the numerator is that benchmark's time taken from the numerator's (the
// share of one step inside a larger call).
struct Ratio {
  std::string label;
  std::string numerator;
  std::string denominator;
  std::string subtract = {};
};

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override;

  // Real time per iteration in nanoseconds: the median over the repetitions
  // (the "median" aggregate, or the median of the single runs when only
  // those were reported); empty when the benchmark did not run.
  std::optional<double> Nanoseconds(const std::string& name) const;

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> singles_;
};

// Runs the registered benchmarks through a CollectingReporter, then prints
// the budget lines and the ratio lines. Returns the process's exit code.
int RunAndReport(const std::vector<Budget>& budgets, const std::vector<Ratio>& ratios);

}  // namespace bench
