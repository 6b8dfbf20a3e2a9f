#!/usr/bin/env bash
# Cross-builds the checker and its tests for Windows (scripts/windows-deps.sh
# makes the libraries) and runs them under Wine: the test programs, the Win32
# backend's tests on an Xvfb display, and the Windows program in a real window
# checked against the Linux batch program of build/release (the README's test
# command builds that first); then writes the release zip and looks into it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/windows-deps.sh

jobs=$(nproc)
cmake --preset windows
cmake --build --preset windows -j"$jobs"

# One Wine prefix for every test, the real-window test's too; built on first
# use.
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh "$PWD/build/windows/wineprefix"
export THC_WINEPREFIX=$WINEPREFIX
wine_prefix_init build/windows/wineboot.log
# Without a window manager Wine waits two seconds at every window's close
# for one to answer; the Win32 backend's tests open and close many windows,
# so their program manages its windows itself. (The real-window test keeps
# Wine's default, as an organiser's machine has it.)
"$wine" reg add 'HKCU\Software\Wine\AppDefaults\platform_win32_tests.exe\X11 Driver' \
  /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
# The tests' temporary folders go where the Linux tests' go, not into the
# prefix inside the build tree: the file system a clone lies on may refuse
# what the tests make there (a sparse file of 64 GiB, say).
wine_temp_folder "${TMPDIR:-/tmp}/thc-wine-temp"
# Wine's desktop process keeps the display of the process that started it:
# every Wine process ends here, so the tests' own start it on their display.
"$wineserver" -w
# The Win32 backend's tests open windows: a display of their own.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ctest --preset windows -j"$jobs"
wine_stop

# The release zip as an organiser gets it: built from Debian's packages alone,
# with everything an organiser starts or reads.
bash scripts/package-windows.sh
listing=$(unzip -Z1 dist/torvanic-hotlap-check-windows.zip)
for file in torvanic-hotlap-check.exe torvanic-hotlap-batch.exe torvanic-hotlap-season.exe \
    google_charts.txt README.txt hotlap/Formula.car "hotlap/Anna Berg/Lakeside.trk"; do
  grep -qxF "Torvanic Hotlap Check/$file" <<< "$listing" ||
    { echo "test-windows: the zip lacks $file" >&2; exit 1; }
done
echo "test-windows: the zip holds the programs, the template and the sample folder"
