#!/usr/bin/env bash
# Installs what is needed, builds the benchmarks in Release and runs them:
# the heavy entry, the reference car check and End for 98 entries beside the
# floors of libjpeg, memmem and libpng (headless UI), then start-up until the
# main window is shown (offscreen Qt), the organiser's review over 98 entries
# beside the batch run without it, and a fuzz input beside the reset after
# it. Each benchmark is repeated 5 times, the
# repetitions of all benchmarks in random order so that a busy spell of the
# machine does not fall on one side of a ratio. The first program ends with
# the budgets, each marked as holding or missed, worked out from the medians
# of that one run; both programs then print further ratios for information.
# Extra arguments go to both programs (e.g. --benchmark_filter=car_check).
# THC_BENCH_BUILD_DIR names the build folder (default build/bench).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
build=${THC_BENCH_BUILD_DIR:-build/bench}
cmake --preset bench -B "$build"
cmake --build "$build" -j"$jobs" --target thc_bench thc_startup_bench thc_startup_probe \
  thc_review_bench thc_reset_bench

echo
echo "Machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)," \
  "$(c++ --version | head -n1), Release build"
echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

runs=(--benchmark_repetitions=5 --benchmark_display_aggregates_only=true
  --benchmark_enable_random_interleaving=true)
"$build"/bench/thc_bench "${runs[@]}" "$@"
echo
QT_QPA_PLATFORM=offscreen "$build"/bench/thc_startup_bench "${runs[@]}" "$@"
echo
"$build"/bench/thc_review_bench "${runs[@]}" "$@"
echo
"$build"/bench/thc_reset_bench "${runs[@]}" "$@"
