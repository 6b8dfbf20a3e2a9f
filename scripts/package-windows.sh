#!/usr/bin/env bash
# Builds the Windows release and writes dist/torvanic-hotlap-check-windows.zip:
# one folder "Torvanic Hotlap Check" with the program, the batch and season
# programs, the chart template, the sample hotlap folder and the readme of
# scripts/windows-readme.txt.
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

jobs=$(nproc)
# The programs of the zip, as paths in the build tree without ".exe": each
# is built, stripped and copied into the folder.
programs=(app/torvanic-hotlap-check batch/torvanic-hotlap-batch season/torvanic-hotlap-season)
# Files copied into the folder as they are.
files=(sample/google_charts.txt)

build=build/windows-release
cmake --preset windows-release > /dev/null
targets=(make-sample)
for program in "${programs[@]}"; do targets+=("$(basename "$program")"); done
cmake --build --preset windows-release -j"$jobs" --target "${targets[@]}"

stage=$root/build/windows-package
folder="$stage/Torvanic Hotlap Check"
rm -rf "$stage"
mkdir -p "$folder"
for program in "${programs[@]}"; do
  x86_64-w64-mingw32-strip -o "$folder/$(basename "$program").exe" "$build/$program.exe"
done
cp "${files[@]}" "$folder/"

# The sample folder, written by the Windows make-sample in a prefix of our
# own.
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh "$root/build/windows-package-wineprefix"
wine_prefix_init "$build/wineboot.log"
wine_headless "$build/tools/make-sample.exe" "$(windows_path "$folder")" > /dev/null
"$wineserver" -w
[ -d "$folder/hotlap" ] || { echo "package-windows: the sample folder was not written" >&2; exit 1; }

# The readme in Windows' own line breaks, for Notepad.
sed 's/$/\r/' scripts/windows-readme.txt > "$folder/README.txt"

mkdir -p dist
rm -f dist/torvanic-hotlap-check-windows.zip
(cd "$stage" && zip -q -r -X "$root/dist/torvanic-hotlap-check-windows.zip" "Torvanic Hotlap Check")
echo "package-windows: wrote dist/torvanic-hotlap-check-windows.zip"
