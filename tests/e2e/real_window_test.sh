#!/usr/bin/env bash
# Drives the real program in a real X window the way an organiser does, with
# xdotool under Xvfb, and checks what it leaves behind from outside: the
# results text file, the chart PNG, the clipboard and the screen.
#
# usage: real_window_test.sh <program> <make-sample> <work folder>
set -euo pipefail

program=$(realpath "$1")
make_sample=$(realpath "$2")
work=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# shellcheck source=window_test_lib.sh
source "$source_dir/tests/e2e/window_test_lib.sh"
make_season "$make_sample"

program_pid=
xvfb_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2> /dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
}
trap cleanup EXIT
start_display

# Without a window manager the client area sits where the program put the
# window: its outer corner at (5, 5), no decorations.
ox=5
oy=5

step "start the program in $season"
(cd "$season" && QT_QPA_PLATFORM=xcb exec "$program") > "$work/program.log" 2>&1 &
program_pid=$!
xdotool search --sync --onlyvisible --name '^Torvanic Hotlap Check$' > /dev/null
settle 1

step "Load: choose the hotlap folder"
click_step
xdotool search --sync --onlyvisible --name '^Directory$' > /dev/null
settle 1
xdotool key ctrl+a
xdotool type --delay 20 "$hotlap"
xdotool key Return
settle 2

import -window root "$work/screen-entry1.png"
convert "$work/screen-entry1.png" -crop 1020x730+0+0 +repage "$work/window-entry.png"
expect_entry_views "$work/screen-entry1.png"

step "open the first entry's screenshot and click it away"
click 240 180
viewer=$(xdotool search --sync --onlyvisible --name '^Screen [0-9]+ x [0-9]+$' | head -1)
expect_viewer_titled_by_size "$viewer"
xdotool mousemove 20 20 click 1
settle 1
if xdotool search --onlyvisible --name '^Screen [0-9]+ x [0-9]+$' > /dev/null 2>&1; then
  fail "the viewer is still open"
fi

step "Penalty on entry 1, then Next through every entry"
penalty_then_every_entry
import -window root "$work/screen-last-entry.png"

step "End"
click_step
settle 2
find_reports
ranked=$(grep -c '^[0-9]* - ' "$report" || true)
# Every sample entry has a lap: one ranking line each, or Next did not step.
[ "$ranked" -eq "$entries" ] || fail "the report ranks $ranked laps of $entries entries"
grep -q ' ##' "$report" || fail "the penalised driver is not marked"
grep -q '^[0-9]* - 6000 .* ##' "$report" || fail "the penalty time is not in the ranking"
import -window root "$work/screen-end.png"
convert "$work/screen-end.png" -crop 1020x730+0+0 +repage "$work/window-end.png"
# The chart replaces the map at (490, 5): white background, a blue first bar.
expect_pixel "$work/screen-end.png" $((ox + 492)) $((oy + 8)) "255,255,255" "chart background"

step "Google, then Clip"
click_action
settle 1
click_action
settle 1
clip=$(xclip -o -selection clipboard)
expect_chart_request "$clip"
import -window root "$work/screen-clip.png"

step "quit"
quit_program 50
echo "PASS: real window test ($entries entries)"
