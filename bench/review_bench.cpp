// The organiser's review over 98 entries of 16,384 drawn ghost points each,
// beside the batch run of the same folder without it: the run's road (start-up,
// Load, every entry, End, Google, Clip, as the batch program presses them),
// the review's four checks with the overlay picture on the facts that road
// recorded, and the whole batch program with the review and the overlay.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/start_up.h"
#include "batch/batch.h"
#include "batch/overlay.h"
#include "batch/review.h"
#include "batch/warnings.h"
#include "bench/bench_inputs.h"
#include "bench/ratio_report.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_headless.h"
#include "state/run_state.h"
#include "testfiles/car_file_writer.h"
#include "testfiles/jpeg_writer.h"
#include "testfiles/temp_dir.h"
#include "testfiles/track_file_writer.h"

namespace {

using benchmark::kMillisecond;

constexpr int kEntries = 98;
// The ghost word 32,767 makes the checker visit points 0 … 16,383.
constexpr int kGhostPoints = 16'384;

struct Inputs {
  fixtures::TempDir dir;
  std::string folder;  // the hotlap folder
  std::string overlay;
  RunFacts facts;  // what the run's road recorded
  OverlayMap map;
};
Inputs* g_inputs = nullptr;

// One lap round an oval that fills most of the map, 16,384 points, with a
// few pixels of the driver's own scatter.
std::vector<fixtures::GhostPointPlan> Lap(int driver) {
  std::vector<fixtures::GhostPointPlan> points;
  std::uint32_t state = 2'654'435'761u * static_cast<std::uint32_t>(driver + 1);
  const auto scatter = [&] {
    state = state * 1'664'525u + 1'013'904'223u;
    return static_cast<double>((state >> 16) % 121) - 60.0;  // ±2 pixels in units
  };
  for (int k = 0; k < kGhostPoints; ++k) {
    const double a = 2 * std::numbers::pi * (k + 0.3 * driver) / kGhostPoints;
    const double x = (256 + 200 * std::cos(a)) * 29.5 + scatter();
    const double y = (256 + 150 * std::sin(a)) * 29.5 + scatter();
    points.push_back(
        {static_cast<std::uint16_t>(std::lround(x)), static_cast<std::uint16_t>(std::lround(y))});
  }
  return points;
}

// 98 entries on one track; entry 20 copies 3,000 points of entry 10's lap
// and entry 30 leaves the line for 400 points, so that every check has
// something to find.
void WriteCompetition(Inputs& in) {
  in.folder = in.dir.MakeFolder("competition");
  in.overlay = in.dir.path() + "overlay.png";
  in.dir.WriteFile("google_charts.txt", std::string("https://chart.example/?\n&cht=bhs&\n"));
  const std::vector<std::uint8_t> block = bench::StandardCarBlock();
  in.dir.WriteFile("competition/Reference.car",
                   fixtures::MakeReferenceCarFile(block, 20'000, 60'000));
  const std::vector<std::uint8_t> shot =
      fixtures::EncodeJpeg(bench::MakeNaturalPicture(640, 360, 5), {/*quality=*/85});
  const std::vector<fixtures::GhostPointPlan> copied = Lap(10);
  for (int i = 1; i <= kEntries; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Entry %02d", i);
    fixtures::TrackFilePlan t;
    t.version = 288;
    for (int w = 0; w < 2048; ++w) t.terrain.push_back(fixtures::TerrainWord(w % 13, 128));
    t.ghostTime = static_cast<std::int16_t>(4400 + (i * 37) % 1500);
    t.ghostDriver = std::string("Driver ") + std::to_string(i);
    t.ghostCarBlock = block;
    t.ghostPoints = Lap(i);
    if (i == 20) std::copy_n(copied.begin() + 5'000, 3'000, t.ghostPoints.begin() + 9'000);
    if (i == 30) {
      for (int k = 2'000; k < 2'400; ++k) t.ghostPoints[k].y += 40 * 29;
    }
    t.ghostWord = 32'767;
    const std::string base = std::string("competition/") + name + "/";
    in.dir.WriteFile(base + bench::kTrackName + ".trk", fixtures::WriteTrackFile(t));
    in.dir.WriteFile(base + bench::kTrackName + ".gam", bench::MakeGameFile(bench::kTrackName, 1));
    in.dir.WriteFile(base + "Screenshot.jpg", shot);
  }
}

// The batch program's road through the run without the review: start-up,
// Load, Next to End, Google, Clip, shut-down. With `keep` the overlay's map
// is kept on the way, as the batch program does with --overlay.
RunFacts PressThroughTheRun(const Inputs& in, OverlayMap* keep) {
  ui::headless::Reset();
  RunState s;
  std::string error;
  if (!StartUp(s, platform::WorkingDirectory(), ui::ScreenDpi(), error)) {
    std::fprintf(stderr, "start-up failed: %s\n", error.c_str());
    return {};
  }
  ui::headless::SetChooserAnswer(in.folder);
  PressStepButton(s);
  while (s.EntryNumber != kEndEntryNumber) {
    if (const EntryFacts* shown = CurrentEntryFacts(s); shown != nullptr && keep != nullptr) {
      KeepOverlayMap(*shown, *keep);
    }
    PressStepButton(s);
  }
  PressActionButton(s);                            // Google
  if (!s.ChartText.empty()) PressActionButton(s);  // Clip
  RunFacts facts = s.Facts;
  ReleaseStartUp(s);
  return facts;
}

void RunRoad(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(PressThroughTheRun(*g_inputs, nullptr));
}

// The four checks and the overlay picture on the recorded facts (the
// program's fonts loaded, as they are while the batch program runs).
void Review(benchmark::State& st) {
  const Inputs& in = *g_inputs;
  ui::headless::Reset();
  RunState s;
  std::string error;
  StartUp(s, platform::WorkingDirectory(), ui::ScreenDpi(), error);
  const std::vector<std::vector<Warning>> before = EntryWarnings(in.facts);
  std::size_t findings = 0;
  for (auto _ : st) {
    std::vector<std::vector<Warning>> warnings = before;
    const std::vector<OffLineRun> runs = ReviewRun(in.facts, ReviewRules{}, warnings);
    const std::optional<platform::Image> picture = OverlayPicture(in.map, in.facts, runs);
    if (!picture || !WriteOverlay(in.overlay, *picture)) st.SkipWithError("overlay not written");
    findings = 0;
    for (std::size_t e = 0; e < warnings.size(); ++e)
      findings += warnings[e].size() - before[e].size();
  }
  st.counters["findings"] = static_cast<double>(findings);
  ReleaseStartUp(s);
}

// Each check alone, to see where the review's time goes.
void ReviewChecksOnly(benchmark::State& st) {
  const Inputs& in = *g_inputs;
  for (auto _ : st) {
    std::vector<std::vector<Warning>> warnings(in.facts.entries.size());
    benchmark::DoNotOptimize(ReviewRun(in.facts, ReviewRules{}, warnings));
  }
}

void WholeBatchProgram(benchmark::State& st) {
  const Inputs& in = *g_inputs;
  for (auto _ : st) {
    std::ostringstream out, err;
    const int status = RunBatch(
        {"--overlay", in.overlay, "--json", in.dir.path() + "summary.json", in.folder}, out, err);
    if (status != kBatchDone) st.SkipWithError(err.str().c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ui::Init(argc, argv);

  std::fprintf(stderr, "Making the inputs...\n");
  Inputs inputs;
  g_inputs = &inputs;
  WriteCompetition(inputs);
  // The chart template is read from the working directory.
  std::filesystem::current_path(inputs.dir.path());
  inputs.facts = PressThroughTheRun(inputs, &inputs.map);
  std::size_t points = 0;
  for (const EntryFacts& e : inputs.facts.entries) points += e.drawnGhost.size();
  std::fprintf(stderr, "%zu entries, %zu drawn ghost points\n", inputs.facts.entries.size(),
               points);

  benchmark::RegisterBenchmark("batch_98/run_without_review", RunRoad)
      ->Unit(kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("batch_98/review_with_overlay", Review)
      ->Unit(kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("batch_98/review_checks", ReviewChecksOnly)
      ->Unit(kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("batch_98/batch_program", WholeBatchProgram)
      ->Unit(kMillisecond)
      ->UseRealTime();

  // The review adds less than half of what the run takes without it.
  const std::vector<bench::Budget> budgets = {
      {"batch_98/review_with_overlay", "batch_98/run_without_review", 0.5},
  };
  const std::vector<bench::Ratio> ratios = {
      {"review and overlay / the run without them", "batch_98/review_with_overlay",
       "batch_98/run_without_review"},
      {"the four checks alone / the run without them", "batch_98/review_checks",
       "batch_98/run_without_review"},
      {"(batch program - the run without the review) / the run without it",
       "batch_98/batch_program", "batch_98/run_without_review", "batch_98/run_without_review"},
  };
  const int code = bench::RunAndReport(budgets, ratios);
  benchmark::Shutdown();
  ui::headless::Reset();
  platform::DeleteAllImages();
  return code;
}
