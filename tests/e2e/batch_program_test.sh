#!/usr/bin/env bash
# The batch program itself, as a league's website would call it: the sample
# folder checked from outside, its exit statuses, its files and its output.
#
# usage: batch_program_test.sh <torvanic-hotlap-batch> <make-sample> <work folder>
set -euo pipefail

batch=$(realpath "$1")
make_sample=$(realpath "$2")
work=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
"$make_sample" "$work" > /dev/null
cp "$source_dir/sample/google_charts.txt" "$work/"
cd "$work"

status=0
"$batch" --json summary.json --penalty Marco hotlap > ranking.txt 2> progress.txt || status=$?
[ "$status" -eq 0 ] || fail "exit status $status: $(cat progress.txt)"
[ -s hotlap/Lakeside.txt ] || fail "no results text file"
[ -s hotlap/Lakeside.png ] || fail "no chart"
[ "$(grep -c '^[0-9]* - ' ranking.txt)" -eq 6 ] || fail "ranking: $(cat ranking.txt)"
# The review after the ranking: Pierre raced with damage 0.
[ "$(sed -n 7,8p ranking.txt)" = "Review
  5 Pierre: settings_differ: raced with damage 0 (expected 100)" ] ||
  fail "review: $(cat ranking.txt)"
grep -q '^6 - 6000 Marco Rossi ##$' ranking.txt || fail "the penalty is not last: $(cat ranking.txt)"
grep -q '^1/6 Anna Berg: 44.87, car ok$' progress.txt || fail "progress: $(cat progress.txt)"
grep -q '"chartRequest": "https://' summary.json || fail "no chart request in the summary"

# The sample rules and the overlay picture.
"$batch" --rules "$source_dir/sample/rules.toml" --overlay overlay.png hotlap > review.txt 2>&1 ||
  fail "with the sample rules: $(cat review.txt)"
grep -q 'settings_differ' review.txt || fail "the sample rules: $(cat review.txt)"
[ "$(head -c 8 overlay.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "no PNG overlay"
rm -f hotlap/Lakeside.txt hotlap/Lakeside.png
printf '[review]\nahead_percent = 3.0\ncopied_stretch = [50\n' > bad.toml
status=0
"$batch" --rules bad.toml --json bad.json hotlap > /dev/null 2> message.txt || status=$?
[ "$status" -eq 2 ] || fail "a rules file with a syntax error gave $status, not 2"
grep -q 'bad.toml:3:' message.txt || fail "no line in the message: $(cat message.txt)"
[ ! -e bad.json ] && [ ! -e hotlap/Lakeside.txt ] || fail "a bad rules file still wrote"

status=0
"$batch" --strict hotlap > /dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "--strict with warnings gave $status, not 3"
status=0
"$batch" "$work/nowhere" > /dev/null 2> message.txt || status=$?
[ "$status" -eq 1 ] || fail "a missing folder gave $status, not 1"
grep -q 'no such folder' message.txt || fail "message: $(cat message.txt)"
status=0
"$batch" --unknown hotlap > /dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown option gave $status, not 2"
"$batch" --help | grep -q 'HOTLAP_FOLDER' || fail "--help prints no usage"
echo "PASS: batch program"
