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
[ "$(wc -l < ranking.txt)" -eq 6 ] || fail "ranking: $(cat ranking.txt)"
grep -q '^6 - 6000 Marco Rossi ##$' ranking.txt || fail "the penalty is not last: $(cat ranking.txt)"
grep -q '^1/6 Anna Berg: 44.87, car ok$' progress.txt || fail "progress: $(cat progress.txt)"
grep -q '"chartRequest": "https://' summary.json || fail "no chart request in the summary"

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
