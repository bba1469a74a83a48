#!/usr/bin/env bash
# Imports FlightGear's real navigation data into the data manager's navaid files,
# in place of the invented samples: Navaids/nav.dat.gz (VORs, NDBs, DMEs) into the
# six region files N_<key>.dtb, Navaids/fix.dat.gz (named fixes) into the custom
# set N_CUST1.dtb. The data is GPL, carried by FlightGear's data package; it is
# converted on this machine and never shipped with Tervane. NAVDATA-SOURCE.txt
# beside the files says where they came from. Called by ./tervane navdata and
# ./tervane flightgear after the optimised build.
#
#   navdata.sh [OUT_DIR]   default: build/release/sim/TERVANE/FS98dtb
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
navaids=${TERVANE_FG_NAVAIDS:-/usr/share/games/flightgear/Navaids}
out=${1:-$root/build/release/sim/TERVANE/FS98dtb}
dtb=${TERVANE_DTB:-$root/build/release/tools/tervane-dtb}
source_note="$out/NAVDATA-SOURCE.txt"

if [ ! -f "$navaids/nav.dat.gz" ] || [ ! -f "$navaids/fix.dat.gz" ]; then
  echo "navdata: no FlightGear navigation data in $navaids; the invented sample navaids stay"
  exit 0
fi
if [ -f "$source_note" ] && [ "$source_note" -nt "$navaids/nav.dat.gz" ] &&
   [ "$source_note" -nt "$navaids/fix.dat.gz" ]; then
  echo "navdata: FlightGear's navaids already imported into $out (see $source_note)"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
started=$(date +%s.%N)
gunzip -c "$navaids/nav.dat.gz" >"$work/nav.dat"
gunzip -c "$navaids/fix.dat.gz" >"$work/fix.dat"
"$dtb" navaids "$work/nav.dat" "$out" | sed 's/^/navdata: /'
"$dtb" fixes "$work/fix.dat" "$out" --key CUST1 | sed 's/^/navdata: /'
seconds=$(awk -v a="$(date +%s.%N)" -v b="$started" 'BEGIN { printf "%.1f", a - b }')

package=$(dpkg-query -W -f='${Package} ${Version}' flightgear-data-base 2>/dev/null || echo "FlightGear data")
{
  echo "Navaid files generated on this machine by ./tervane navdata from FlightGear's data,"
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), in $seconds s."
  echo
  echo "N_NAMa-k.dtb N_NAMl-z.dtb N_SAM.dtb N_EUR.dtb N_AFR.dtb N_ASIOCE.dtb:"
  echo "  VOR, NDB and DME records from $navaids/nav.dat.gz"
  echo "N_CUST1.dtb:"
  echo "  named fixes from $navaids/fix.dat.gz"
  echo "Source package: $package"
  echo
  echo "Licence: GNU General Public License, version 2 or later, as stated in the"
  echo "source files' own headers (below). Tervane does not distribute this data: it"
  echo "reads the copy FlightGear installed and writes these files for this machine only."
  echo
  echo "nav.dat header: $(sed -n 2p "$work/nav.dat" | tr -d '\r')"
  echo
  echo "fix.dat header: $(sed -n 2p "$work/fix.dat" | tr -d '\r')"
} >"$source_note"
echo "navdata: imported in $seconds s; source and licence in $source_note"
