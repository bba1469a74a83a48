#!/bin/sh
# The flight check's comparison of the units' true airspeed with FlightGear's own.
#   tas_check.sh FILE [LIMIT_KT]
# FILE holds a line per status line of the units: "BRIDGE_KT FLIGHTGEAR_KT
# BRIDGE_TIME FLIGHTGEAR_TIME" (simulated seconds). Pairs more than 5 simulated
# seconds apart are not compared. Prints the largest difference and the number of
# pairs compared; exits 1 when no pair was compared or the largest difference,
# either way, is more than LIMIT_KT (default 2).
file=${1:?tas_check.sh: no file}
limit=${2:-2}
awk -v limit="$limit" '
  NF == 4 {
    t = $3 - $4
    if (t < -5 || t > 5) next
    d = $1 - $2
    d = d < 0 ? -d : d
    if (d > m) m = d
    n++
  }
  END {
    if (!n) {
      print "flightgear-check: FAILED: no true airspeed to compare with FlightGear'\''s" > "/dev/stderr"
      exit 1
    }
    printf "flightgear-check: true airspeed within %.1f kt of FlightGear'\''s own (%d samples)\n", m, n
    if (m > limit + 0) {
      printf "flightgear-check: FAILED: true airspeed %.1f kt off FlightGear'\''s\n", m > "/dev/stderr"
      exit 1
    }
  }' "$file"
