# What the real-window tests share (sourced): messages, the season folder, a
# display of their own, clicks at the window's layout, pixel probes of
# screenshots and the checks of what the program leaves behind.
#
# The sourcing script sets `source_dir` (the source tree) and `work` (its
# work folder, made empty here by make_season) first, and `ox`, `oy` (the
# client area's corner on the screen) before it clicks.

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }
settle() { sleep "${1:-1.5}"; }

# The organisers' own names: the program starts in, and the chooser is
# answered with, a path with an accent; one entry folder is named with
# accents as well. make_season <make-sample> makes the work folder afresh
# with the sample season in it, and sets season, hotlap and entries.
make_season() {
  rm -rf "$work"
  mkdir -p "$work"
  work=$(realpath "$work")
  season="$work/Saison 2026 Jörg"
  "$1" "$season" > /dev/null
  cp "$source_dir/sample/google_charts.txt" "$season/"
  hotlap="$season/hotlap"
  mv "$hotlap/JoergH" "$hotlap/Jörg Hähnel"
  entries=$(find "$hotlap" -mindepth 1 -maxdepth 1 -type d | wc -l)
  [ "$entries" -ge 2 ] || fail "the sample folder has $entries entries"
}

# A display of our own: Xvfb takes a free number itself and writes it to
# fd 3 once it accepts clients, so a run never shares a display with a
# desktop or another run, nor talks to one before it is up. Sets xvfb_pid
# and DISPLAY.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  xdpyinfo > /dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}

# Clicks at (x, y) of the main window's client area.
click() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; }
click_step() { click 535 672; }    # StepButton at (510, 660), 50 x 24
click_action() { click 745 672; }  # ActionButton at (720, 660), 50 x 24

pixel() {  # pixel <png> <x> <y>  ->  r,g,b
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
expect_pixel() {  # expect_pixel <png> <x> <y> <r,g,b> <what>
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) is $got, expected $4"
}

# The first entry's views in the screenshot <png>: the map view at (490, 5)
# shows the text band's background, the settings view at (5, 570) the
# panel colour, the progress view at (490, 598) the bar's colours.
expect_entry_views() {
  expect_pixel "$1" $((ox + 492)) $((oy + 558)) "0,100,150" "map text band"
  expect_pixel "$1" $((ox + 7)) $((oy + 572)) "212,208,200" "settings panel"
  expect_pixel "$1" $((ox + 491)) $((oy + 599)) "160,180,200" "progress bar"
}

# The viewer window <id> shows the screenshot at its size: its title is
# "Screen <w> x <h>" for its own size. Sets viewer_geometry.
expect_viewer_titled_by_size() {
  local title size
  title=$(xdotool getwindowname "$1")
  viewer_geometry=$(xdotool getwindowgeometry "$1")
  size=$(echo "$viewer_geometry" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')
  [ "$title" = "Screen ${size/x/ x }" ] || fail "viewer '$title' has the size $size"
}

# Penalty on the first entry, then Next through every other one.
penalty_then_every_entry() {
  click_action
  settle 0.5
  for _ in $(seq 2 "$entries"); do
    click_step
    settle
  done
}

# The results text file and the chart End wrote in the hotlap folder; sets
# name, report and chart.
find_reports() {
  name=$(ls "$hotlap" | sed -n 's/\.txt$//p' | head -1)
  report="$hotlap/$name.txt"
  chart="$hotlap/$name.png"
  [ -f "$report" ] || fail "no results text file in $hotlap"
  [ -f "$chart" ] || fail "no chart PNG in $hotlap"
}

# The clipboard after Clip: the chart request, on one line.
expect_chart_request() {
  case "$1" in
    h*chd=t:*) ;;
    *) fail "clipboard holds '${1:0:80}'" ;;
  esac
  [[ "$1" != *$'\n'* ]] || fail "the clipboard text has line breaks"
}

# Quit (StepButton after Clip); the program must end, with exit code 0,
# within <tenths> tenths of a second.
quit_program() {
  click_step
  for _ in $(seq "$1"); do kill -0 "$program_pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2> /dev/null; then fail "the program did not end"; fi
  wait "$program_pid" || fail "the program ended with exit code $?"
  program_pid=
}
