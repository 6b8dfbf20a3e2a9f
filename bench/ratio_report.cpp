/*
 * Passes each benchmark run on to the console table and also records its real time in nanoseconds,
 * keyed by function name. Nanoseconds then gives each benchmark's median, taken from the "median"
 * aggregate or, failing that, from the single runs. RunAndReport runs the benchmarks first, then
 * prints each budget's time ratio against its floor, marked holds or MISSED, and then any
 * informational ratios.
 */
#include "bench/ratio_report.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// Scales a time in the run's unit to nanoseconds: 2.5 at kMicrosecond gives 2500. Any unit not
// listed falls back to 1.
double NanosecondsPer(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return 1;
    case benchmark::kMicrosecond:
      return 1e3;
    case benchmark::kMillisecond:
      return 1e6;
    case benchmark::kSecond:
      return 1e9;
  }
  return 1;
}

// Chooses the unit by size: 1,234,567 ns prints "1.23 ms", 4,560 ns prints "4.6 us" and 812 ns
// prints "812 ns".
std::string Readable(double ns) {
  char text[32];
  if (ns >= 1e6) {
    std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
  } else if (ns >= 1e3) {
    std::snprintf(text, sizeof text, "%.1f us", ns / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f ns", ns);
  }
  return text;
}

}  // namespace

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
  // The console table is printed first. Errored runs then stay out of both maps, so they count as
  // not measured.
  benchmark::ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const std::string& name = run.run_name.function_name;
    const double ns = run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit);
    if (run.run_type == Run::RT_Aggregate) {
      // Only the median aggregate is kept, and other aggregates are dropped. A later median for
      // the same function name overwrites the earlier one.
      if (run.aggregate_name == "median") medians_[name] = ns;
    } else {
      singles_[name].push_back(ns);
    }
  }
}

// A median aggregate wins over single runs. The single times are sorted as a copy, and an even
// count averages the middle two: {3,1,4,2} gives (2+3)/2 = 2.5.
std::optional<double> CollectingReporter::Nanoseconds(const std::string& name) const {
  if (auto m = medians_.find(name); m != medians_.end()) return m->second;
  auto s = singles_.find(name);
  if (s == singles_.end() || s->second.empty()) return std::nullopt;
  std::vector<double> times = s->second;
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

int RunAndReport(const std::vector<Budget>& budgets, const std::vector<Ratio>& ratios) {
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  if (!budgets.empty()) std::printf("\nBudgets (medians of this run):\n");
  int missed = 0;
  int measured = 0;
  for (const Budget& b : budgets) {
    char aim[160];
    std::snprintf(aim, sizeof aim, "%s <= %g x %s", b.name.c_str(), b.factor, b.floor.c_str());
    const auto time = reporter.Nanoseconds(b.name);
    const auto floor = reporter.Nanoseconds(b.floor);
    // A budget is skipped and left out of the totals when either benchmark is absent or the floor
    // is not positive.
    if (!time || !floor || *floor <= 0) {
      std::printf("budget %-64s  not measured in this run\n", aim);
      continue;
    }
    ++measured;
    // For example, 45 us over 600 us gives 0.075, which holds against a factor of 0.1.
    const double ratio = *time / *floor;
    const bool holds = ratio <= b.factor;
    std::printf("budget %-64s %9.3f  (%s / %s)  %s\n", aim, ratio, Readable(*time).c_str(),
                Readable(*floor).c_str(), holds ? "holds" : "MISSED");
    if (!holds) ++missed;
  }
  if (measured > 0) {
    if (missed == 0) {
      std::printf("All %d budgets measured hold.\n", measured);
    } else {
      std::printf("%d of %d budgets measured MISSED.\n", missed, measured);
    }
  }

  if (!ratios.empty()) std::printf("\nOther ratios, for information (medians of this run):\n");
  for (const Ratio& r : ratios) {
    auto num = reporter.Nanoseconds(r.numerator);
    const auto den = reporter.Nanoseconds(r.denominator);
    if (!num || !den || *den <= 0) continue;
    // The subtracted time comes off the numerator. A result of zero or less prints "below the
    // noise" instead of a ratio.
    if (!r.subtract.empty()) {
      const auto less = reporter.Nanoseconds(r.subtract);
      if (!less) continue;
      num = *num - *less;
      if (*num <= 0) {
        std::printf("ratio %-52s  below the noise\n", r.label.c_str());
        continue;
      }
    }
    std::printf("ratio %-52s %9.3f  (%s / %s)\n", r.label.c_str(), *num / *den,
                Readable(*num).c_str(), Readable(*den).c_str());
  }
  std::fflush(stdout);
  // Returns 0 even when budgets are missed.
  return 0;
}

}  // namespace bench
