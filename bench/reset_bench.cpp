// What a fuzz target spends on one input beside what it spends putting the
// run back afterwards: each road of the harness (fuzz/harness.h) on an input
// of the kind the fuzzer mutates (the small track and game files of our
// writers, and an entry made of both), with harness::EndInput after it; once
// timing the input alone, once the reset alone. The budget: the reset costs
// less than a tenth of the input's own work.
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

// The entry road's input: the track file's length in 4 bytes, the track
// file, the game file.
Bytes EntryInput(const Bytes& track, const Bytes& game) {
  Bytes in;
  for (int i = 0; i < 4; ++i) in.push_back(static_cast<std::uint8_t>(track.size() >> (8 * i)));
  in.insert(in.end(), track.begin(), track.end());
  in.insert(in.end(), game.begin(), game.end());
  return in;
}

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
      {"entry", EntryInput(track, game),
       [](RunState& s, const Bytes& in) {
         harness::RunEntryBytes(s, harness::ScratchFolder("bench-entry"), in.data(), in.size());
       }},
  };
}

// The input's own work: the road, with the reset after it untimed.
void Input(benchmark::State& st, const Road* road) {
  RunState& s = harness::TargetRun();
  for (auto _ : st) {
    road->run(s, road->input);
    st.PauseTiming();
    harness::EndInput(s);
    st.ResumeTiming();
  }
}

// The reset after the input, with the input untimed.
void Reset(benchmark::State& st, const Road* road) {
  RunState& s = harness::TargetRun();
  for (auto _ : st) {
    st.PauseTiming();
    road->run(s, road->input);
    st.ResumeTiming();
    harness::EndInput(s);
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
    benchmark::RegisterBenchmark(("input/" + road.name).c_str(), Input, &road)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("reset/" + road.name).c_str(), Reset, &road)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    budgets.push_back({"reset/" + road.name, "input/" + road.name, 0.1});
  }
  return bench::RunAndReport(budgets, {});
}
