# What the real-window tests share (sourced): messages, a display of their
# own, clicks at the window's layout and pixel probes of screenshots.
#
# The sourcing script sets `work` (its work folder) before start_display,
# and `ox`, `oy` (the client area's corner on the screen) before it clicks.

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }
settle() { sleep "${1:-1.5}"; }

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
