#!/usr/bin/env bash
# The hotlap folder dropped on the Windows batch program, under Wine: the
# program started with the folder as its only argument in a console of its
# own (a terminal it alone runs in, as Explorer gives it) writes the reports,
# results.html and results.csv into the folder, says where the page is when
# no browser is registered, shows the accented names of its ranking as
# their characters, and returns only after Enter. Started with its output to
# a pipe, as a script would, the same command line runs as usual, writes
# UTF-8 and waits for nothing.
#
# usage: wine_drop_start_test.sh <torvanic-hotlap-batch.exe> <make-sample> <work folder>
#
# make-sample is the Linux program. The Wine prefix is $THC_WINEPREFIX when
# set, otherwise one under the work folder.
set -euo pipefail

batch=$(realpath "$1")
make_sample=$(realpath "$2")
work=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
cd "$work"
# shellcheck source=../../scripts/wine-env.sh
source "$source_dir/scripts/wine-env.sh" "${THC_WINEPREFIX:-$work/wineprefix}"
[ -x "$wine" ] || fail "no $wine (Debian's wine64)"
wine_prefix_init "$work/wineboot.log" || fail "wineboot: $(tail -5 "$work/wineboot.log")"
# No program is registered for pages (Wine registers its own winebrowser,
# which would hand the page to the Linux desktop).
for key in 'HKCR\.html' 'HKCR\.htm' 'HKCR\htmlfile' 'HKLM\Software\Classes\.html' \
    'HKLM\Software\Classes\.htm' 'HKLM\Software\Classes\htmlfile'; do
  wine_headless reg delete "$key" /f > /dev/null 2>&1 || true
done

"$make_sample" "$work" > /dev/null
hotlap="$work/hotlap"
windows_hotlap=$(windows_path "$hotlap")

# Started as a script would, with its output to a pipe: no page, no wait.
status=0
DISPLAY='' timeout 120 "$wine" "$batch" "$windows_hotlap" < /dev/null > piped.txt 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the piped run gave $status: $(cat piped.txt)"
[ -e "$hotlap/results.html" ] && fail "the piped run wrote the page"
grep -q 'Press Enter' piped.txt && fail "the piped run waits for Enter"
rm -f "$hotlap"/Lakeside.*

# Dropped: in a terminal of its own. The program must still run once it has
# said "Press Enter", and end once Enter is pressed.
DISPLAY='' WINE="$wine" BATCH="$batch" FOLDER="$windows_hotlap" python3 - > console.txt <<'PY' ||
import fcntl, os, pty, re, select, struct, sys, termios, time

# Wine's console draws on the terminal: a space is "erase, one to the
# right", and every character comes between cursor hide and show.
def plain(data):
    data = data.replace(b"\x1b[K\x1b[1C", b" ").replace(b"\x1b[1C", b" ")
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", data).replace(b"\r\n", b"\n")

def read_until(fd, want, seconds):
    out = b""
    end = time.time() + seconds
    while want not in plain(out) and time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                break
            if not data:
                break
            out += data
    return out

pid, fd = pty.fork()
if pid == 0:
    # A terminal wide enough that no line of the program wraps.
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 250, 0, 0))
    os.execv(os.environ["WINE"], [os.environ["WINE"], os.environ["BATCH"], os.environ["FOLDER"]])
said = plain(read_until(fd, b"Press Enter", 240))
sys.stdout.write(said.decode("utf-8", "replace"))
if b"Press Enter" not in said:
    sys.exit("no prompt for Enter")
time.sleep(2)
if os.waitpid(pid, os.WNOHANG) != (0, 0):
    sys.exit("the program ended before Enter")
os.write(fd, b"\r")
end = time.time() + 60
while time.time() < end:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        sys.exit(0 if os.waitstatus_to_exitcode(status) == 0 else "exit status %d" % os.waitstatus_to_exitcode(status))
    read_until(fd, b"\0", 0.5)
os.kill(pid, 9)
sys.exit("the program did not end after Enter")
PY
  fail "$(cat console.txt)"
"$wineserver" -w 2> /dev/null || true
for file in Lakeside.txt Lakeside.png results.html results.csv; do
  [ -s "$hotlap/$file" ] || fail "no $file in the hotlap folder: $(cat console.txt)"
done
grep -q 'the results page is at Z:.*\\hotlap\\results.html' console.txt ||
  fail "no line says where the page is: $(cat console.txt)"
# The ranking's "Jörg Haas" (Windows-1252 in his track file) reaches the
# console as its characters, not as the bytes of its UTF-8 read in the
# console's code page.
grep -qF -- ' - 4512 Jörg Haas' console.txt ||
  fail "the console shows no \"Jörg Haas\": $(grep -a Haas console.txt)"
grep -qF -- ' - 4512 Jörg Haas' piped.txt || fail "the piped run's ranking is not UTF-8"
head -c 3 "$hotlap/results.csv" | cmp -s - <(printf '\xef\xbb\xbf') || fail "the CSV has no byte-order mark"
echo "PASS: Wine drop start"
