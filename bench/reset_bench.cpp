// What a fuzz target spends on one input beside what it spends putting the
// run back afterwards: each road of the harness (fuzz/harness.h) on an input
// of the kind the fuzzer mutates (the small track and game files of our
// writers, and an entry made of both), with harness::EndInput after it; once
// timing the input alone, once the reset alone. The budget: the reset costs
// less than a tenth of the input's own work. Run with
//   thc_reset_bench --benchmark_repetitions=5 --benchmark_display_aggregates_only=true
//     --benchmark_enable_random_interleaving=true
// in a Release build (-DTHC_BUILD_BENCH=ON, as scripts/bench.sh makes).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ratio_report.h"
#include "fuzz/harness.h"
#include "platform/ui.h"
#include "testfiles/game_file_writer.h"
#include "testfiles/track_file_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Road {
  std::string name;
  Bytes input;
  std::function<void(RunState&, const Bytes&)> run;
};

std::vector<Road> Roads() {
  const Bytes track = fixtures::WriteTrackFile(fixtures::TrackFilePlan{});
  const Bytes game = fixtures::WriteGameFile(fixtures::GameFilePlan{});
  return {
      {"track", track,
       [](RunState& s, const Bytes& in) { harness::RunTrackBytes(s, in.data(), in.size()); }},
      {"game", game,
       [](RunState& s, const Bytes& in) {
         harness::RunGameBytes(s, harness::ScratchFolder("bench-game"), in.data(), in.size());
       }},
      {"entry", harness::EntryInput(track, game),
       [](RunState& s, const Bytes& in) {
         harness::RunEntryBytes(s, harness::ScratchFolder("bench-entry"), in.data(), in.size());
       }},
  };
}

// One input and the reset after it, each iteration timing one of the two
// parts by hand (steady_clock around the part), so that neither carries the
// cost of pausing the benchmark's timers, which is of the reset's order.
enum class Part { Input, Reset };

void InputThenReset(benchmark::State& st, const Road* road, Part part) {
  using Clock = std::chrono::steady_clock;
  RunState& s = harness::TargetRun();
  for (auto _ : st) {
    const Clock::time_point start = Clock::now();
    road->run(s, road->input);
    const Clock::time_point inputEnd = Clock::now();
    harness::EndInput(s);
    const Clock::time_point end = Clock::now();
    const Clock::duration d = part == Part::Input ? inputEnd - start : end - inputEnd;
    st.SetIterationTime(std::chrono::duration<double>(d).count());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The headless backend: no window system is needed.
  ui::Init(argc, argv);

  static const std::vector<Road> roads = Roads();
  std::vector<bench::Budget> budgets;
  for (const Road& road : roads) {
    std::fprintf(stderr, "%s input: %zu bytes\n", road.name.c_str(), road.input.size());
    benchmark::RegisterBenchmark(("input/" + road.name).c_str(), InputThenReset, &road,
                                 Part::Input)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark(("reset/" + road.name).c_str(), InputThenReset, &road,
                                 Part::Reset)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
    budgets.push_back({"reset/" + road.name, "input/" + road.name, 0.1});
  }
  return bench::RunAndReport(budgets, {});
}
