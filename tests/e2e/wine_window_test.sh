#!/usr/bin/env bash
# Drives the Windows program in a real window the way an organiser does, under
# Wine with xdotool on Xvfb, and checks what it leaves behind from outside:
# the results text file and the chart against the Linux batch program's over
# a copy of the same folder, the clipboard and the screen.
#
# usage: wine_window_test.sh <torvanic-hotlap-check.exe> <make-sample> <torvanic-hotlap-batch> <work folder>
#
# make-sample and torvanic-hotlap-batch are Linux programs. The Wine prefix
# is $THC_WINEPREFIX when set (built there on first use, so that a CI run
# builds it once), otherwise one under the work folder.
set -euo pipefail

program=$(realpath "$1")
make_sample=$(realpath "$2")
batch=$(realpath "$3")
work=$4
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# shellcheck source=window_test_lib.sh
source "$source_dir/tests/e2e/window_test_lib.sh"
make_season "$make_sample"

# shellcheck source=../../scripts/wine-env.sh
source "$source_dir/scripts/wine-env.sh" "${THC_WINEPREFIX:-$work/wineprefix}"
[ -x "$wine" ] || fail "no $wine (Debian's wine64)"

# The batch program's copy, taken before the window writes anything.
reference="$work/reference"
mkdir -p "$reference"
cp -r "$season" "$reference/"
reference_hotlap="$reference/$(basename "$season")/hotlap"
# Entry 1 is the first entry folder in byte order (the order of the window).
first_entry=$(cd "$hotlap" && LC_ALL=C find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | LC_ALL=C sort | head -1)

step "Wine prefix $WINEPREFIX"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  started=$(date +%s)
  wine_prefix_init "$work/wineboot.log" || fail "wineboot: $(tail -5 "$work/wineboot.log")"
  echo "   built in $(($(date +%s) - started)) s"
fi
# A Wine desktop process left from an earlier run would still serve the
# clipboard on that run's display.
wine_stop

program_pid=
xvfb_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2> /dev/null || true
  # Every process of the prefix goes with this run's display; the test runs
  # alone on its prefix.
  wine_stop
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
}
trap cleanup EXIT
start_display

# Waits until no visible window matches the name pattern. Wine waits up to
# two seconds for a window manager when it unmaps a window; there is none.
wait_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" > /dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

step "start the program in $season"
(cd "$season" && exec "$wine" "$program") > "$work/program.log" 2>&1 &
program_pid=$!
main=$(timeout 120 xdotool search --sync --onlyvisible --name '^Torvanic Hotlap Check$' | head -1) ||
  fail "no main window: $(cat "$work/program.log")"
settle 1

# Without a window manager Wine keeps the frame to itself: the X window is
# the client area alone, below the title bar Wine has room for. Measure it.
geometry=$(xdotool getwindowgeometry "$main")
ox=$(echo "$geometry" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1/p')
oy=$(echo "$geometry" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\2/p')
size=$(echo "$geometry" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')
[ "$size" = "1010x720" ] || fail "the main window's client area is $size"
# The outer corner at (5, 5): the client area lies right and below it.
[ "$ox" -ge 5 ] && [ "$oy" -gt 5 ] && [ "$ox" -lt 40 ] && [ "$oy" -lt 80 ] ||
  fail "the client area is at ($ox, $oy)"
echo "   client area at ($ox, $oy)"
shot() { import -window root "$work/$1.png"; }

step "Load: choose the hotlap folder, typed as a Windows path"
click_step
timeout 60 xdotool search --sync --onlyvisible --name '^Directory$' > /dev/null ||
  fail "no folder chooser"
settle 1
shot chooser
# The name box of the chooser has the focus when it opens.
xdotool type --delay 20 "$(windows_path "$hotlap")"
xdotool key Return
wait_gone '^Directory$' || fail "the chooser did not take the folder"
settle 2

shot screen-entry1
expect_entry_views "$work/screen-entry1.png"

step "open the first entry's screenshot and click it away"
click 240 180
viewer=$(timeout 30 xdotool search --sync --onlyvisible --name '^Screen [0-9]+ x [0-9]+$' | head -1) ||
  fail "no screenshot viewer"
expect_viewer_titled_by_size "$viewer"
position=$(echo "$viewer_geometry" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$position" = "1,1" ] || fail "the viewer's picture is at ($position), not (1, 1)"
xdotool mousemove 20 20 click 1
wait_gone '^Screen [0-9]+ x [0-9]+$' || fail "the viewer is still open"

step "Penalty on entry 1 ($first_entry), then Next through every entry"
penalty_then_every_entry
shot screen-last-entry

step "End"
click_step
# The reports appear when End has run; a slow machine gets time.
for _ in $(seq 100); do
  ls "$hotlap"/*.png > /dev/null 2>&1 && ls "$hotlap"/*.txt > /dev/null 2>&1 && break
  sleep 0.2
done
settle 1
find_reports
shot screen-end
# The chart replaces the map at (490, 5): white background.
expect_pixel "$work/screen-end.png" $((ox + 492)) $((oy + 8)) "255,255,255" "chart background"

step "Google, then Clip"
click_action
settle 1
click_action
# Wine serves the clipboard to X11 while the program runs.
clip=
for _ in $(seq 50); do
  clip=$(xclip -o -selection clipboard 2> /dev/null || true)
  [ -n "$clip" ] && break
  sleep 0.2
done
expect_chart_request "$clip"
shot screen-clip

step "quit"
quit_program 150

step "the same folder through the Linux batch program"
# From its season folder, as the window ran: the chart request's template
# is read from the working directory.
(cd "$reference_hotlap/.." &&
  "$batch" --penalty "$first_entry" --json "$work/summary.json" hotlap) \
  > "$work/batch-ranking.txt" 2> "$work/batch.log" ||
  fail "the batch program failed: $(cat "$work/batch.log")"
cmp "$reference_hotlap/$name.txt" "$report" ||
  fail "the results text file differs from the batch program's (diff $reference_hotlap/$name.txt '$report')"
# The chart: the same size, and the same bars, pixel for pixel. Only the
# bars' pure blue is compared: the labels are drawn with whatever faces the
# system has, which may differ from the Linux machine's.
[ "$(identify -format %wx%h "$chart")" = "$(identify -format %wx%h "$reference_hotlap/$name.png")" ] ||
  fail "the chart is $(identify -format %wx%h "$chart"), the batch program's $(identify -format %wx%h "$reference_hotlap/$name.png")"
bars() { convert "$1" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' "$2"; }
bars "$chart" "$work/bars-window.png"
bars "$reference_hotlap/$name.png" "$work/bars-batch.png"
blue=$(convert "$work/bars-window.png" -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$blue" -gt 0 ] || fail "the chart has no bars"
differing=$(compare -metric AE "$work/bars-window.png" "$work/bars-batch.png" null: 2>&1 || true)
[ "$differing" = "0" ] || fail "$differing pixels of the bars differ from the batch program's chart"
# The clipboard as X11 programs read it (UTF-8) against the batch program's
# chart request (UTF-8 in its JSON summary; the request holds no character
# JSON would escape).
request=$(sed -n 's/^  "chartRequest": "\(.*\)",\{0,1\}$/\1/p' "$work/summary.json")
[ -n "$request" ] || fail "the batch program made no chart request"
[ "$clip" = "$request" ] || fail "the clipboard holds '$clip', the batch program's request is '$request'"

echo "PASS: Wine window test ($entries entries)"
