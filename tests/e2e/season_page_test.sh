#!/usr/bin/env bash
# The season program's HTML page in a real browser: three rounds made by
# hand as the batch program writes them, the page written from outside as a
# user would, then checked by tidy, shown in headless Chromium (its table
# measured by a script in a copy of the page), and printed to PDF.
#
# usage: season_page_test.sh <torvanic-hotlap-season> <work folder>
set -euo pipefail

season=$(realpath "$1")
work=$2
lib_dir=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
cd "$work"
browser_log=$work/browser.log
source "$lib_dir/browser_lib.sh"

# entry NUMBER DRIVER RANK|null [WARNING_CODE]
entry() {
  local warnings='[]'
  [ -n "${4:-}" ] && warnings="[{\"code\": \"$4\", \"text\": \"$4\"}]"
  printf '{"number": %s, "folder": "%s", "ghostDriver": "%s", "ghostTime": 4500, "penalty": null, "rank": %s, "warnings": %s}' \
    "$1" "$2" "$2" "$3" "$warnings"
}
# round FILE TRACK DATE ENTRY...
round() {
  local file=$1 track=$2 date=$3
  shift 3
  {
    printf '{"summaryVersion": 1, "trackBaseName": "%s", "runDate": "%s", "ranking": [], "entries": [\n' \
      "$track" "$date"
    local first=1
    for e in "$@"; do
      [ "$first" -eq 1 ] || printf ',\n'
      printf '%s' "$e"
      first=0
    done
    printf '\n]}\n'
  } > "$file"
}
hostile='<script>document.title=1</script> & Co'
round r1.json Lakeside 2026-10-04 "$(entry 1 'Anna Berg' 1)" "$(entry 2 'Joerg Haas' 2)" \
  "$(entry 3 'Kenji Sato' 3 car_not_found)"
round r2.json 'Desert <Run>' 2026-11-08 "$(entry 1 'Jörg Haas' 1)" "$(entry 2 "$hostile" 2)" \
  "$(entry 3 'Anna Berg' 3)"
round r3.json Harbour 2026-12-13 "$(entry 1 'Kenji Sato' 1)" "$(entry 2 'Anna Berg' 2)" \
  "$(entry 3 "$hostile" 3)"
printf 'drop_worst = 1\n[aliases]\n"Joerg Haas" = "Jörg Haas"\n' > points.toml

"$season" --points points.toml --html season.html r1.json r2.json r3.json > table.txt 2> err.txt \
  || fail "the program failed: $(cat err.txt)"
[ -s season.html ] || fail "no page"
"$season" --points "$lib_dir/../../sample/points.toml" r1.json r2.json r3.json > /dev/null 2> err.txt \
  || fail "the sample points file is refused: $(cat err.txt)"

# tidy: warnings (status 1) are allowed, errors (2) are not.
status=0
tidy -errors -q season.html > tidy.txt 2>&1 || status=$?
[ "$status" -le 1 ] || fail "tidy reports errors: $(cat tidy.txt)"
grep -qi '<script' season.html && fail "the page holds a script element"

# The DOM after load: the hostile name is text.
browser_dump_dom season.html > dom.html || fail "no DOM: $(tail -n 5 "$browser_log")"
grep -q '&lt;script&gt;document.title=1&lt;/script&gt; &amp; Co' dom.html \
  || fail "the hostile name is not text in the DOM"
grep -q '<title>Standings after 3 rounds</title>' dom.html || fail "the title changed"

# Measurements of the shown page: the standings as the browser lays them out
# (dropped cells marked *), the round sections, overflow, dark backgrounds.
cat > measure.js <<'JS'
const rows = [...document.querySelectorAll("#standings tbody tr")].map(tr =>
  [...tr.cells].map(td => td.textContent.trim() + (td.classList.contains("dropped") ? "*" : "")).join("|"));
let dark = 0;
for (const el of document.querySelectorAll("*")) {
  const m = getComputedStyle(el).backgroundColor.match(/[\d.]+/g);
  if (!m || (m.length > 3 && Number(m[3]) === 0)) continue;
  const lum = (0.2126 * m[0] + 0.7152 * m[1] + 0.0722 * m[2]) / 255;
  if (lum < 0.75) dark++;
}
const table = document.getElementById("standings").getBoundingClientRect();
document.title = JSON.stringify({
  rows: rows,
  sections: document.querySelectorAll("section.entry").length,
  overflow: document.documentElement.scrollWidth > innerWidth,
  tableInside: table.left >= 0 && table.right <= innerWidth,
  dark: dark,
  scripts: document.scripts.length,
});
JS
for width in 1280 800; do
  got=$(browser_measure season.html measure.js "$width" 1200) || fail "no measurement at $width"
  [ -n "$got" ] || fail "the measuring script set no title at $width"
  for want in '"1|Anna Berg|43|25|15*|18|▲ 1"' '"2|Jörg Haas|43|18|25|–*|▼ 1"' \
    '"sections":3' '"overflow":false' '"tableInside":true' '"dark":0' '"scripts":1'; do
    grep -qF -- "$want" <<< "$got" || fail "at width $width: $want not in $got"
  done
done

# The screenshot: the page drawn, on white.
browser_screenshot season.html season.png 1280 2000 || fail "no screenshot: $(tail -n 5 "$browser_log")"
read -r w h colours <<< "$(identify -format '%w %h %k' season.png)"
[ "$w" -eq 1280 ] && [ "$h" -eq 2000 ] || fail "screenshot is ${w}x${h}"
[ "$colours" -gt 50 ] || fail "the screenshot has only $colours colours: nothing drawn?"
corner=$(convert season.png -crop 1x1+2+2 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
[ "$corner" = "255,255,255" ] || fail "the page is not on white: $corner"

# Printed on A4: the standings, then each round on a page of its own.
browser_print_pdf season.html season.pdf || fail "no PDF: $(tail -n 5 "$browser_log")"
pages=$(browser_pdf_pages season.pdf)
[ "$pages" -ge 4 ] || fail "the print has $pages pages, not the standings and 3 rounds"
grep -aqE '/MediaBox \[0 0 59[45]\.?[0-9]* 84[12]' season.pdf || fail "the print is not A4"
echo "PASS: season page"
