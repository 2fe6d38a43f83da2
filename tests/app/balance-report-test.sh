#!/usr/bin/env bash
# The balance report on a short autoplay of two seeds: the script runs, and
# its report and chart are there with a row per seed and a line per target.
# usage: balance-report-test.sh MOTOMERGE_BINARY WORK_DIR
set -u
bin="$1" work="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
rm -rf "$work"
out=$("$here/scripts/balance-report" --bin "$bin" --seeds 1,2 --minutes 3 --jobs 2 --out "$work" 2>&1)
code=$?
fail=0
check() { if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi; }
check "the report runs ($code)" "$code"
[ -s "$work/chart.png" ] && [ "$(head -c 8 "$work/chart.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]
check "the chart is a PNG" $?
grep -q '^| 1 | ' "$work/report.md" && grep -q '^| 2 | ' "$work/report.md"
check "a row per seed" $?
[ "$(grep -c ' of 2 seeds' "$work/report.md")" -eq 5 ]
check "a line per target" $?
grep -q 'chart.png' "$work/report.md"
check "the report shows the chart" $?
[ $fail -eq 0 ] || echo "$out"
exit $fail
