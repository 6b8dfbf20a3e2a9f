#!/usr/bin/env bash
# Builds the Windows release and writes dist/torvanic-hotlap-check-windows.zip:
# one folder "Torvanic Hotlap Check" with the program, the batch and season
# programs, the chart template, the sample hotlap folder and a short readme.
#
# Runs as root on Debian 12 from nothing but Debian's packages: the
# toolchain and libraries come from scripts/windows-deps.sh; the sample
# folder is written by the Windows make-sample under Wine, so that its names
# are the ones Windows itself makes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/windows-deps.sh
bash scripts/install-packages.sh wine64 zip

build=build/windows-release
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTHC_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" -j"$(nproc)" --target torvanic-hotlap-check torvanic-hotlap-batch \
  torvanic-hotlap-season make-sample

stage=$root/build/windows-package
folder="$stage/Torvanic Hotlap Check"
rm -rf "$stage"
mkdir -p "$folder"
x86_64-w64-mingw32-strip -o "$folder/torvanic-hotlap-check.exe" "$build/app/torvanic-hotlap-check.exe"
x86_64-w64-mingw32-strip -o "$folder/torvanic-hotlap-batch.exe" "$build/batch/torvanic-hotlap-batch.exe"
x86_64-w64-mingw32-strip -o "$folder/torvanic-hotlap-season.exe" "$build/season/torvanic-hotlap-season.exe"
cp sample/google_charts.txt "$folder/"

# Wine maps / to drive Z:. A prefix of our own, built on first use.
export WINEPREFIX=$root/build/windows-package-wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
DISPLAY= /usr/lib/wine/wine64 "$build/tools/make-sample.exe" "Z:${folder//\//\\}" > /dev/null
/usr/lib/wine/wineserver -w
[ -d "$folder/hotlap" ] || { echo "package-windows: the sample folder was not written" >&2; exit 1; }

# The readme in Windows' own line breaks, for Notepad.
sed 's/$/\r/' > "$folder/README.txt" <<'TEXT'
Torvanic Hotlap Check
=====================

Checks the entries of a Torvanic hotlap competition: each driver's track
file, saved game file and screenshot, the ghost lap's car against the
reference car, the lap times and race settings, and whether every entry
raced the same track. It ranks the laps and writes a results text file and
a PNG chart into the hotlap folder.

Starting it
-----------
Keep torvanic-hotlap-check.exe and google_charts.txt in one folder and
start torvanic-hotlap-check.exe from there (double-click). Nothing needs to
be installed; the program writes nothing but its two report files.

1. Load: choose the hotlap folder. It holds the reference car file (*.car)
   and one folder per entry with the driver's track file (*.trk), saved
   game file (*.gam) and screenshot (*.jpg or *.bmp).
2. Next steps through the entries. Click the screenshot to see it at full
   size. Penalty replaces the entry's ghost lap time in the log by the time
   typed into the field beside it (6000, one minute, unless changed) and
   marks the driver with " ##".
3. After the last entry, End writes <track>.txt and <track>.png into the
   hotlap folder. Google then writes the chart request into the log (from
   google_charts.txt), and Clip copies it to the clipboard as one line.

The folder "hotlap" beside the program is a sample competition to try it on.

The batch program
-----------------
torvanic-hotlap-batch.exe runs the same steps without a window, from a
command prompt:

    torvanic-hotlap-batch.exe --penalty "Anna Berg=6000" hotlap

It prints each entry and the ranking, writes the same two report files and,
with --json FILE, a summary for other programs. --help lists the options.

Or drag the hotlap folder onto torvanic-hotlap-batch.exe: it writes the reports,
results.html and results.csv into that folder, opens the page, and waits for Enter.
TEXT

mkdir -p dist
rm -f dist/torvanic-hotlap-check-windows.zip
(cd "$stage" && zip -q -r -X "$root/dist/torvanic-hotlap-check-windows.zip" "Torvanic Hotlap Check")
echo "package-windows: wrote dist/torvanic-hotlap-check-windows.zip"
