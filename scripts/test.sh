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

# The configurations are the presets of CMakePresets.json.
cmake --preset release
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

# The Windows build, cross-built and tested under Wine (it compares the
# Windows program's report with the Linux batch program's of build/release).
bash scripts/test-windows.sh

# The sanitize test preset sets the sanitizers' options (leaks found, the
# first fault ends the test, tests/lsan.supp).
cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs"

# Each fuzz target for a bounded time (seconds per target; THC_FUZZ_SECONDS
# overrides), after the kept findings of tests/bad/ are replayed.
bash scripts/fuzz.sh "${THC_FUZZ_SECONDS:-60}"
