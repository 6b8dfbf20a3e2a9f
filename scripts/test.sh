#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the normal build, the
# Windows build under Wine, then the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Includes point one way (platform/ at the bottom, app/ on top).
bash scripts/check-includes.sh

jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

# The Windows build, cross-built and tested under Wine (it compares the
# Windows program's report with the Linux batch program's of build/release).
bash scripts/test-windows.sh

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTHC_SANITIZE=ON
cmake --build build/sanitize -j"$jobs"
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# Each fuzz target for a bounded time (seconds per target; THC_FUZZ_SECONDS
# overrides), after the kept findings of tests/bad/ are replayed.
bash scripts/fuzz.sh "${THC_FUZZ_SECONDS:-60}"
