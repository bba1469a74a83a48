#!/bin/sh
# The flight check's true airspeed comparison (tools/flightgear/tas_check.sh) on
# pairs written by hand, without FlightGear: more than 2 kt off either way fails,
# pairs more than 5 simulated seconds apart are not compared, and a check with
# nothing to compare fails.
#   tas_check_test.sh PATH_TO_TAS_CHECK
check=${1:?tas_check_test.sh: no tas_check.sh}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
# what | expected exit status | lines "bridge flightgear bridge_time flightgear_time"
while IFS='|' read -r what expected lines; do
  [ -n "$what" ] || continue
  printf '%b' "$lines" >"$dir/tas.txt"
  sh "$check" "$dir/tas.txt" 2 >"$dir/out.txt" 2>&1
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAILED: $what: status $status, expected $expected"
    sed 's/^/  /' "$dir/out.txt"
    failures=$((failures + 1))
  fi
done <<'CASES'
within 1.5 kt|0|100.0 101.5 10.0 11.0\n99.0 100.0 20.0 20.5\n
exactly 2 kt|0|102.0 100.0 10.0 10.0\n
20 kt fast|1|100.0 100.5 10.0 10.0\n120.0 100.0 20.0 20.0\n
20 kt slow|1|80.0 100.0 10.0 10.0\n
2.1 kt off|1|102.1 100.0 10.0 10.0\n
20 kt off but 6 s apart, the rest close|0|120.0 100.0 10.0 16.0\n100.0 100.4 20.0 20.0\n
only pairs far apart|1|120.0 100.0 10.0 16.0\n
nothing at all|1|
CASES
[ "$failures" -eq 0 ] && echo "tas_check: every case as expected"
exit "$failures"
