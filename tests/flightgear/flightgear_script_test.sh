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

[ "$failures" -eq 0 ] && echo "flightgear.sh: every case as expected"
exit "$failures"
