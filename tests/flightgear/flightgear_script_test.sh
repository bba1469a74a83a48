#!/usr/bin/env bash
# tools/flightgear/flightgear.sh (./tervane flightgear) against stand-ins, without
# FlightGear: a fake fgfs that records its options and then runs, exits or
# crashes as told, a fake tervane-sim whose panel closes after a while or runs
# until it is stopped, and a fake glxinfo that names the renderer. Each case
# checks the script's exit status, what it says, and the options fgfs was given.
#   flightgear_script_test.sh PATH_TO_FLIGHTGEAR_SH
set -euo pipefail
script=${1:?flightgear_script_test.sh: no flightgear.sh}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export FAKE_DIR="$dir/record"
mkdir -p "$dir/sim" "$dir/bin" "$FAKE_DIR"

# fgfs: its options one per line in fgfs-args; FAKE_FGFS says how it ends
# (run: until stopped; segv: killed by SIGSEGV; exit3: status 3; exit0: status 0).
cat >"$dir/bin/fgfs" <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >"$FAKE_DIR/fgfs-args"
sleep 0.5
case "${FAKE_FGFS:-run}" in
  segv) kill -SEGV $$ ;;
  exit3) exit 3 ;;
  exit0) exit 0 ;;
esac
trap 'exit 0' TERM
while :; do sleep 0.1; done
EOF
# tervane-sim: the panel (fly) runs for FAKE_PANEL_SECONDS, or until stopped, and
# prints counts as the real one does when it ends.
cat >"$dir/sim/tervane-sim" <<'EOF'
#!/bin/sh
case "$1" in
  flightgear-protocol) mkdir -p "$2/Protocol" ;;
  flightgear-start) printf '%s\n' --lat=64.0 --lon=-22.65 --altitude=3000 ;;
  fly)
    printf '%s\n' "$@" >"$FAKE_DIR/panel-args"
    trap 'echo "FlightGear: 0 packets applied"; exit 0' TERM INT
    i=0
    while [ -z "${FAKE_PANEL_SECONDS:-}" ] || [ "$i" -lt "$((FAKE_PANEL_SECONDS * 10))" ]; do
      sleep 0.1
      i=$((i + 1))
    done
    echo "FlightGear: 0 packets applied"
    ;;
  *) echo "fake tervane-sim: $1 not faked" >&2; exit 9 ;;
esac
EOF
cat >"$dir/sim/tervane-plan" <<'EOF'
#!/bin/sh
cp "$2" "$3"
EOF
# glxinfo -B names the renderer as FAKE_RENDERER says.
cat >"$dir/bin/glxinfo" <<'EOF'
#!/bin/sh
echo "OpenGL renderer string: ${FAKE_RENDERER:-llvmpipe (LLVM 15.0.6, 256 bits)}"
EOF
chmod +x "$dir/bin/"* "$dir/sim/"*

export TERVANE_FG_SIM_DIR="$dir/sim" TERVANE_FG_WORK="$dir/work" TERVANE_FG_FGFS="$dir/bin/fgfs"
export PATH="$dir/bin:$PATH" DISPLAY=:tervane-test
failures=0
fail() {
  echo "FAILED: $case_name: $*"
  sed 's/^/  | /' "$dir/out.txt"
  failures=$((failures + 1))
}
# Runs the script as a pilot would; its status in $status, its output in out.txt.
fly() {
  rm -f "$FAKE_DIR"/*
  status=0
  timeout 60 bash "$script" fly "$@" >"$dir/out.txt" 2>&1 || status=$?
}

# Every port fgfs opens is on the loopback: the two generic channels name
# 127.0.0.1, its property server is the HTTP one bound to 127.0.0.1 (the telnet
# one listens on every interface whatever it is told), and nothing else listens.
case_name="every port on the loopback"
FAKE_PANEL_SECONDS=2 fly
[ "$status" -eq 0 ] || fail "status $status, expected 0"
generic=0
while IFS= read -r option; do
  case "$option" in
    --generic=socket,*)
      generic=$((generic + 1))
      host=$(cut -d, -f4 <<<"$option")
      [ "$host" = 127.0.0.1 ] || fail "$option: host $host is not the loopback"
      ;;
    --httpd=*) [[ "$option" =~ ^--httpd=127\.0\.0\.1:[0-9]+$ ]] || fail "$option is not on the loopback" ;;
    --telnet* | --props* | --jsclient* | --multiplay* | --native* | --opengc* | --atlas* | --nmea* | --garmin* | --AV400*)
      fail "$option opens a port that is not bound to the loopback" ;;
  esac
done <"$FAKE_DIR/fgfs-args"
[ "$generic" -eq 2 ] || fail "$generic generic channels, expected 2"
grep -qx -- '--httpd=127.0.0.1:5503' "$FAKE_DIR/fgfs-args" || fail "no property server on 5503"

# How fgfs ends is how the script ends: a crash or a failure is said, with the
# signal or status, and ends the script non-zero after the panel is stopped (its
# counts printed); FlightGear's own exit is the end of a flight.
# The panel runs until stopped unless a number of seconds is given.
# what | FAKE_FGFS | panel seconds | expected status | expected message (grep -E)
while IFS='|' read -r case_name how panel expected message; do
  [ -n "$case_name" ] || continue
  FAKE_FGFS=$how FAKE_PANEL_SECONDS=$panel fly
  [ "$status" -eq "$expected" ] || fail "status $status, expected $expected"
  grep -Eq "$message" "$dir/out.txt" || fail "no line matching '$message'"
  # The panel was stopped and printed its counts.
  grep -q '^FlightGear: 0 packets applied' "$dir/out.txt" || fail "the panel printed no counts"
done <<'CASES'
fgfs crashes|segv||1|^flightgear: FlightGear ended: fgfs was killed by SIGSEGV \(a crash\) [0-9]+ s after it started
fgfs fails|exit3||1|^flightgear: FlightGear ended: fgfs exited with status 3 
fgfs exits|exit0||0|^flightgear: FlightGear ended: fgfs exited with status 0 
the pilot closes the panel|run|2|0|^flightgear: fgfs started
CASES

# On a display that draws in software fgfs starts with the light drawing (terrain,
# scenery models and clouds masked off) and the script says so; on a GPU it draws
# everything.
# what | glxinfo's renderer | masked (yes/no)
while IFS='|' read -r case_name renderer masked; do
  [ -n "$case_name" ] || continue
  FAKE_RENDERER=$renderer FAKE_PANEL_SECONDS=1 fly
  [ "$status" -eq 0 ] || fail "status $status, expected 0"
  said=no
  grep -q "draws with software OpenGL ($renderer): fgfs starts with terrain, scenery models and clouds masked off" \
    "$dir/out.txt" && said=yes
  [ "$said" = "$masked" ] || fail "said software OpenGL: $said, expected $masked"
  for mask in terrain models clouds; do
    got=no
    grep -qx -- "--prop:/sim/rendering/draw-mask/$mask=false" "$FAKE_DIR/fgfs-args" && got=yes
    [ "$got" = "$masked" ] || fail "$mask masked: $got, expected $masked"
  done
done <<'CASES'
llvmpipe|llvmpipe (LLVM 15.0.6, 256 bits)|yes
softpipe|softpipe|yes
swrast|Mesa DRI Intel(R) swrast|yes
a GPU|AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)|no
CASES

[ "$failures" -eq 0 ] && echo "flightgear.sh: every case as expected"
exit "$failures"
