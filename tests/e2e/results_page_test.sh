#!/usr/bin/env bash
# The batch program's results page in a real browser, and its CSV: the
# sample folder checked from outside with --html, --csv and --json; the page
# checked by tidy, shown in headless Chromium (pixel probes of the map and
# the chart in a screenshot against the pictures the page holds, the ranking
# and the decoded pictures measured by a script in a copy of the page),
# printed on A4; the CSV read back against the JSON. A second run adds an
# entry whose folder and driver are markup: both stay text.
#
# usage: results_page_test.sh <torvanic-hotlap-batch> <make-sample> <work folder> [SHOT.png]
# With SHOT.png the top of the sample page's screenshot is kept there (docs/).
set -euo pipefail

batch=$(realpath "$1")
make_sample=$(realpath "$2")
work=$3
keep_shot=${4:+$(realpath -m "$4")}
lib_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$lib_dir/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
cd "$work"
browser_log=$work/browser.log
source "$lib_dir/browser_lib.sh"

"$make_sample" "$work" > /dev/null
cp "$source_dir/sample/google_charts.txt" "$work/"
"$batch" --html results.html --csv results.csv --json summary.json --penalty Marco hotlap \
  > /dev/null 2> progress.txt || fail "the program failed: $(cat progress.txt)"
[ -s results.html ] && [ -s results.csv ] || fail "no page or no CSV"

# tidy: warnings (status 1) are allowed, errors (2) are not.
tidy_page() {
  local status=0
  tidy -errors -q "$1" > tidy.txt 2>&1 || status=$?
  [ "$status" -le 1 ] || fail "tidy reports errors in $1: $(cat tidy.txt)"
  grep -qi '<script' "$1" && fail "$1 holds a script element"
  grep -qE '(src|href)="(https?:)?//' "$1" && fail "$1 loads something from the network"
  return 0
}
tidy_page results.html

# The CSV read back: a byte-order mark, CR LF, and each row the entry's
# values in the JSON summary.
python3 - <<'PY' || fail "the CSV does not agree with the summary"
import csv, io, json
raw = open("results.csv", "rb").read()
assert raw.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
assert raw.count(b"\r\n") == raw.count(b"\n"), "a line end is not CR LF"
rows = list(csv.DictReader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
entries = json.load(open("summary.json", encoding="utf-8"))["entries"]
assert len(rows) == len(entries), (len(rows), len(entries))
def text(v):
    v = "" if v is None else str(v)
    return "'" + v if v[:1] in ("=", "+", "-", "@", "\t", "\r") else v
def value(v): return "" if v is None else str(v)
for row, e in zip(rows, entries):
    settings = e["settings"] or {}
    want = {
        "number": value(e["number"]), "folder": text(e["folder"]), "driver": text(e["ghostDriver"]),
        "ghostSeconds": "" if e["ghostTime"] is None else "%.2f" % (e["ghostTime"] / 100),
        "rank": value(e["rank"]), "penalty": value(e["penalty"] and e["penalty"]["text"]),
        "car": value(e["car"]),
        **{k: value(settings.get(k)) for k in ("tyres", "consumption", "fuelMass", "damage", "speed")},
        "warnings": " ".join(w["code"] for w in e["warnings"]),
    }
    assert row == want, (row, want)
assert rows[1]["driver"] == "Jörg Haas", rows[1]
assert rows[3]["penalty"] == "6000" and rows[4]["warnings"] == "screenshot_missing settings_differ", rows
PY

# measure.js: what the browser made of the page, as JSON in the title.
cat > measure.js <<'JS'
const box = img => {
  const r = img.getBoundingClientRect();
  return [Math.round(r.left + img.clientLeft + scrollX), Math.round(r.top + img.clientTop + scrollY),
          img.naturalWidth, img.naturalHeight];
};
const images = [...document.images];
// Backgrounds darker than light grey (none: the page prints as it shows).
let dark = 0;
for (const el of document.querySelectorAll("*")) {
  const c = getComputedStyle(el).backgroundColor.match(/[\d.]+/g);
  if (!c || (c.length > 3 && Number(c[3]) === 0)) continue;
  if ((0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]) / 255 < 0.75) dark++;
}
document.title = JSON.stringify({
  ranks: [...document.querySelectorAll("#ranking tbody tr")].map(tr => Number(tr.cells[0].textContent)),
  drivers: [...document.querySelectorAll("#ranking tbody tr")].map(tr => tr.cells[1].textContent),
  links: [...document.querySelectorAll("#ranking td.driver a")].every(a =>
    document.getElementById(a.hash.slice(1)) !== null),
  images: images.length,
  decoded: images.filter(i => i.complete && i.naturalWidth > 0).length,
  shown: images.filter(i => i.width === i.naturalWidth).length,
  chart: box(document.querySelector("img[alt='Results chart']")),
  map: box(document.querySelector("#entry-1 figure.map img")),
  sections: document.querySelectorAll("section.entry").length,
  bold: document.querySelectorAll("b").length,
  overflow: document.documentElement.scrollWidth > innerWidth,
  dark: dark,
});
JS
got=$(browser_measure results.html measure.js 1280 2400) || fail "no measurement: $(tail -n 5 "$browser_log")"
echo "$got" > measured.json
python3 - <<'PY' || fail "the page as shown: $(cat measured.json)"
import json
m = json.load(open("measured.json"))
ranking = json.load(open("summary.json", encoding="utf-8"))["ranking"]
assert m["ranks"] == [r["rank"] for r in ranking] == sorted(m["ranks"]), m["ranks"]
assert m["drivers"] == [r["line"].split(" ", 1)[1].removesuffix(" ##") for r in ranking], m["drivers"]
assert m["links"], "a driver's link leads nowhere"
# The chart, the review's ghost overlay, and per entry its map and its
# screenshot (the placeholder where the screenshot is missing): all decoded,
# at their own size.
assert m["images"] == 2 + 2 * 6 == m["decoded"] == m["shown"], m
assert m["sections"] == 6 and m["bold"] == 0 and not m["overflow"] and m["dark"] == 0, m
assert m["map"][2] == 512, m["map"]
PY

# The screenshot: at the places the measurement gave, the map and the chart
# are drawn as the pictures the page holds (a 6 x 6 grid of probes each).
browser_screenshot results.html results.png 1280 2400 || fail "no screenshot: $(tail -n 5 "$browser_log")"
python3 - <<'PY' || fail "a picture is not drawn where it belongs"
import base64, json, re, subprocess
m = json.load(open("measured.json"))
page = open("results.html", encoding="utf-8").read()
def rgb(png_args):
    return subprocess.run(["convert", *png_args, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout
shot_w = 1280
shot = rgb(["results.png"])
def picture(alt_or_id):
    if alt_or_id == "chart":
        data = re.search(r'<img src="data:image/png;base64,([^"]+)"[^>]*alt="Results chart"', page)
    else:
        section = page[page.index('id="entry-1"'):]
        data = re.search(r'<figure class="map"><img src="data:image/png;base64,([^"]+)"', section)
    open("probe.png", "wb").write(base64.b64decode(data.group(1)))
    return rgb(["probe.png"])
for name in ("chart", "map"):
    x0, y0, w, h = m[name]
    own = picture(name)
    seen = set()
    for i in range(6):
        for j in range(6):
            x, y = (w - 1) * i // 5, (h - 1) * j // 5
            a = own[3 * (y * w + x):3 * (y * w + x) + 3]
            at = 3 * ((y0 + y) * shot_w + x0 + x)
            b = shot[at:at + 3]
            assert all(abs(p - q) <= 3 for p, q in zip(a, b)), (name, x, y, list(a), list(b))
            seen.add(bytes(a))
    # Probes that all meet one colour would pass on a blank box too.
    assert len(seen) >= 3, (name, seen)
PY
[ -z "$keep_shot" ] || convert results.png -crop 1280x1500+0+0 +repage "$keep_shot"

# Printed on A4: the header, ranking and chart, the ghost overlay (taller
# than what is left of the page), then each entry on a page of its own.
browser_print_pdf results.html results.pdf || fail "no PDF: $(tail -n 5 "$browser_log")"
pages=$(browser_pdf_pages results.pdf)
[ "$pages" -eq 8 ] || fail "the print has $pages pages, not the ranking, the overlay and 6 entries one to a page"
grep -aqE '/MediaBox \[0 0 59[45]\.?[0-9]* 84[12]' results.pdf || fail "the print is not A4"

# Markup in a folder name and in a driver name stays text.
hostile_folder='<img src=x onerror="document.title=1"> & Co'
cp -r "hotlap/Anna Berg" "hotlap/$hostile_folder"
python3 - "hotlap/$hostile_folder/Lakeside.trk" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
# Driver names are 13-byte fields, NUL-padded.
data = data.replace(b"Anna Berg\0\0\0\0", b"<b>Bold</b>\0\0")
open(path, "wb").write(data)
PY
"$batch" --html hostile.html hotlap > /dev/null 2> progress.txt || fail "the hostile run failed: $(cat progress.txt)"
tidy_page hostile.html
browser_dump_dom hostile.html > dom.html || fail "no DOM: $(tail -n 5 "$browser_log")"
grep -qF '&lt;img src=x onerror="document.title=1"&gt; &amp; Co' dom.html \
  || fail "the hostile folder name is not text in the DOM"
grep -qF '&lt;b&gt;Bold&lt;/b&gt;' dom.html || fail "the hostile driver name is not text in the DOM"
grep -q '<title>Lakeside results, ' dom.html || fail "the title changed"
grep -q '<b>' dom.html && fail "the driver's markup made an element"
echo "PASS: results page"
