#!/usr/bin/env bash
# The season program on the batch program's own summaries: the sample folder
# checked three times as three rounds (with penalties in the later ones),
# then the season over them, from outside as a league's website would call
# both. What the batch program writes and what the season program reads
# must stay one layout.
#
# usage: season_program_test.sh <torvanic-hotlap-season> <torvanic-hotlap-batch> <make-sample> <work folder>
set -euo pipefail

season=$(realpath "$1")
batch=$(realpath "$2")
make_sample=$(realpath "$3")
work=$4
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

# round NAME [BATCH OPTION]...: the sample folder checked in work/NAME,
# its summary in work/NAME.json.
round() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  "$make_sample" "$work/$name" > /dev/null
  cp "$source_dir/sample/google_charts.txt" "$work/$name/"
  (cd "$work/$name" && "$batch" "$@" --json "$work/$name.json" hotlap > /dev/null 2> batch.txt) \
    || fail "the batch run of $name failed: $(cat "$work/$name/batch.txt")"
}
round r1
round r2 --penalty Marco
round r3 --penalty Marco=5000 --penalty "Anna Berg"
cd "$work"

status=0
"$season" --points "$source_dir/sample/points.toml" --json season.json --csv season.csv \
  r1.json r2.json r3.json > table.txt 2> err.txt || status=$?
[ "$status" -eq 0 ] || fail "exit status $status: $(cat err.txt)"
cat table.txt
grep -q '^Standings after 3 rounds$' table.txt || fail "no title: $(cat table.txt)"
grep -q '"summaryVersion"' r1.json || fail "the batch summary has no summaryVersion"
# Kenji's ghost car is not the reference car in the sample: car_not_found,
# which sample/points.toml scores 0 in every round.
grep -Eq '^ *[0-9]+  Kenji Sato +0  ' table.txt || fail "Kenji Sato scored: $(cat table.txt)"
grep -q '"warning": "car_not_found"' season.json || fail "no warning that cost points in the JSON"
# The penalties reach the season's reasons.
grep -q '"time": 5000' season.json || fail "the penalty of round 3 is not in the season's JSON"
rows=$(($(wc -l < season.csv) - 1))
drivers=$(grep -c '"ghostDriver": "' r1.json || true)
[ "$rows" -ge 2 ] && [ "$rows" -le "$drivers" ] || fail "$rows standings rows for $drivers entries"

# A summary of another version is refused by name, and nothing is written.
sed 's/"summaryVersion": 1/"summaryVersion": 2/' r2.json > r2-v2.json
rm -f season.csv
status=0
"$season" --csv season.csv r1.json r2-v2.json > /dev/null 2> err.txt || status=$?
[ "$status" -eq 1 ] || fail "a summary of version 2 gave $status, not 1"
grep -q 'r2-v2.json: summaryVersion 2 is not one this program reads' err.txt || fail "message: $(cat err.txt)"
[ ! -e season.csv ] || fail "a refused run wrote its CSV"
echo "PASS: season program"
