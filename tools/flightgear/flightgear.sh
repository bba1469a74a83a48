#!/usr/bin/env bash
# Flies Tervane's GPS units in FlightGear: starts fgfs with the bridge's protocol
# files at a scenario's start position, runs tervane-sim with --flightgear, and
# stops them all (by process id, the panel first) on exit. Called by ./tervane
# after it has installed FlightGear and built the optimised tree.
#
#   flightgear.sh fly [SCENARIO_OR_PANEL] [--aircraft NAME] [--plan FILE] [--couple]
#                                 the panel window beside FlightGear's; --plan loads
#                                 the plan into the unit and into FlightGear's route
#                                 manager, which it activates; --couple couples the
#                                 unit to the autopilot two simulated seconds in
#   flightgear.sh check [--aircraft ufo]   headless check near Keflavik, figures printed
#   flightgear.sh MODE --help     this text
#   flightgear.sh MODE --check-options ...   checks the options and exits (./tervane
#                                 runs it before it installs and builds anything)
#
# --aircraft takes any FlightGear aircraft name (default c172p); one without an
# autopilot mapping is flown for data only. Without --plan the unit flies the
# program last loaded or saved in the work folder (the Keflavik program at first);
# the panel names it, on stdout and in its side panel.
# Without a display fgfs runs on an Xvfb of its own; on a display that draws in
# software (glxinfo) it draws without terrain, scenery models and clouds.
# fgfs ending (a crash too) closes the panel and is said; a crash or a non-zero
# status of fgfs or of the panel ends the script with status 1 or the panel's.
# Every port opened is on 127.0.0.1: UDP 5501 and 5502 for the bridge, fgfs's HTTP
# property server on 5503 (TERVANE_FG_LISTEN, TERVANE_FG_SEND, TERVANE_FG_PROPERTIES).
# Extra fgfs options: TERVANE_FG_OPTIONS. Work files (protocol files, a simulator
# directory with the Keflavik program, logs) go to .cache/flightgear
# (TERVANE_FG_WORK); TERVANE_FG_SIM_DIR and TERVANE_FG_FGFS name another build's
# sim/ folder and another fgfs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# The optimised build; TERVANE_FG_SIM_DIR points elsewhere (another build's sim/).
sim="${TERVANE_FG_SIM_DIR:-$root/build/release/sim}"
# Work files, and fgfs itself, may be elsewhere (the script's tests use stand-ins).
work="${TERVANE_FG_WORK:-$root/.cache/flightgear}"
# Debian installs fgfs in /usr/games, which is not on every PATH.
fgfs="${TERVANE_FG_FGFS:-$(command -v fgfs || echo /usr/games/fgfs)}"
listen_port=${TERVANE_FG_LISTEN:-5501}
send_port=${TERVANE_FG_SEND:-5502}
property_port=${TERVANE_FG_PROPERTIES:-5503}
usage() { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; }
mode=${1:-fly}
[ $# -gt 0 ] && shift
case "$mode" in
  fly | check) ;;
  -h | --help) usage; exit 0 ;;
  *) echo "flightgear: unknown mode '$mode' (fly or check)" >&2; exit 2 ;;
esac
aircraft=c172p
plan=""
panel=""
check_only=0
couple=0
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --check-options) check_only=1; shift ;;
    --aircraft) aircraft=${2:?--aircraft needs a name}; shift 2 ;;
    --aircraft=*) aircraft=${1#*=}; shift ;;
    --plan) plan=${2:?--plan needs a file}; shift 2 ;;
    --plan=*) plan=${1#*=}; shift ;;
    --couple) couple=1; shift ;;
    -*) echo "flightgear: unknown option '$1' (--help lists them)" >&2; exit 2 ;;
    *) panel=$1; shift ;;
  esac
done
[ "$couple" -eq 0 ] || [ "$mode" = fly ] || { echo "flightgear: --couple is for the fly mode" >&2; exit 2; }
if [ -n "$plan" ]; then
  [ "$mode" = fly ] || { echo "flightgear: --plan is for the fly mode" >&2; exit 2; }
  [ -f "$plan" ] || { echo "flightgear: no plan file $plan" >&2; exit 1; }
  plan=$(cd "$(dirname "$plan")" && pwd)/$(basename "$plan")
fi
if [ -n "$panel" ] && [ ! -f "$panel" ]; then
  echo "flightgear: no panel or scenario file $panel" >&2
  exit 1
fi
[ "$check_only" -eq 1 ] && exit 0

pids=()
# Stops what this script started, the last started first, so the panel stops
# (and prints its counts) before fgfs and the X server it draws on: each
# politely, then for good after 10 s.
cleanup() {
  local i pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A simulator directory of its own: the built modules and data manager, with the
# Keflavik program as the GPS memory file until the pilot saves another.
mkdir -p "$work/sim" "$work/logs"
for entry in Gauges TervData.so libtervane_platform.so IpcProbe TERVANE/FS98dtb Scenarios Panels; do
  mkdir -p "$(dirname "$work/sim/$entry")"
  [ -e "$sim/$entry" ] && ln -sfn "$sim/$entry" "$work/sim/$entry"
done
mkdir -p "$work/sim/TERVANE/Programs"
[ -f "$work/sim/TERVANE.dat" ] || cp "$root/data/flightgear/bikf-program.dat" "$work/sim/TERVANE.dat"
# The protocol files: one per mapping, and the aircraft's own (data only when unmapped).
"$sim/tervane-sim" flightgear-protocol "$work/data" --fg-aircraft "$aircraft" >/dev/null

# A display: the one given, else a virtual one (fgfs aborts without a display),
# on the first free display number (Xvfb picks it and writes it to fd 3). Xvfb
# runs in a session of its own: Ctrl-C in the terminal then reaches the panel and
# fgfs but not the X server they draw on, which would otherwise vanish under the
# panel (an X error instead of its counts); cleanup stops it last.
start_xvfb() {
  local number="$work/logs/xvfb.display"
  : >"$number"
  setsid Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$number" >"$work/logs/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    if grep -q '^[0-9][0-9]*$' "$number"; then
      export DISPLAY=":$(head -1 "$number")"
      return 0
    fi
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "flightgear: could not start Xvfb (log: $work/logs/xvfb.log)" >&2
  exit 1
}

# FlightGear's property server, reached through its HTTP server: fgfs's telnet
# property server listens on every interface whatever address it is given, so
# anyone on the network could set properties and run commands; its HTTP server
# binds to the address given, the loopback here.
#   fg_http METHOD PATH [BODY]   prints FlightGear's answer (nothing when none)
#   fg_get PATH                  prints the property's value
#   fg_set PATH VALUE            sets it
fg_http() {
  local body=${3:-}
  # In a subshell: a refused connection must not end this script.
  ( (exec 5<>"/dev/tcp/127.0.0.1/$property_port" &&
    printf '%s /json%s HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s' \
      "$1" "$2" "${#body}" "$body" >&5 && timeout 2 cat <&5) 2>/dev/null || true)
}
fg_get() {
  fg_http GET "$1" | grep -o '"value": *[^,}]*' | head -1 | sed 's/^"value": *//; s/"//g' || true
}
fg_set() { fg_http POST "$1" "{\"value\":\"$2\"}" >/dev/null; }

# Activates the route of --flight-plan in FlightGear's route manager once fgfs
# answers with its waypoints (its HTTP server starts some seconds in), and says so.
activate_route() {
  local legs=""
  for _ in $(seq 180); do
    legs=$(fg_get /autopilot/route-manager/route/num)
    [ -n "$legs" ] && [ "$legs" != 0 ] && break
    sleep 1
  done
  if [ -z "$legs" ] || [ "$legs" = 0 ]; then
    echo "flightgear: FlightGear's route manager shows no route; activate it in its Route Manager dialog" >&2
    return 0
  fi
  fg_set /autopilot/route-manager/input @ACTIVATE
  case "$(fg_get /autopilot/route-manager/active)" in
    true | 1) echo "flightgear: FlightGear's route manager: the route of $legs waypoints is active" ;;
    *) echo "flightgear: FlightGear's route manager did not activate the route; activate it in its Route Manager dialog" >&2 ;;
  esac
}

# fgfs with the bridge's two channels and its property server, all on the
# loopback; $1 = scenario, the rest are extra options.
start_fgfs() {
  local scenario=$1; shift
  mapfile -t position < <("$sim/tervane-sim" flightgear-start "$scenario")
  if [ ${#position[@]} -eq 0 ]; then
    echo "flightgear: $scenario gives no start position (it needs an \"aircraft\")" >&2
    exit 1
  fi
  # Under Xvfb fgfs trips over a D-Bus assertion unless warnings are not fatal.
  DBUS_FATAL_WARNINGS=0 "$fgfs" --data="$work/data" --aircraft="$aircraft" "${position[@]}" \
    --disable-sound --disable-terrasync --disable-real-weather-fetch \
    --generic=socket,out,18,127.0.0.1,"$listen_port",udp,tervane-"$aircraft" \
    --generic=socket,in,18,127.0.0.1,"$send_port",udp,tervane-"$aircraft" \
    --httpd=127.0.0.1:"$property_port" \
    "$@" >"$work/logs/fgfs.log" 2>&1 &
  pids+=($!)
  fgfs_pid=$!
  fgfs_started=$(date +%s.%N)
}

# What fgfs draws on a software OpenGL renderer: fgfs 2020.3 segfaulted drawing
# terrain and scenery models there; with them and the clouds masked off the
# cockpit and the sky still draw.
light_drawing=(--prop:/sim/rendering/draw-mask/terrain=false
  --prop:/sim/rendering/draw-mask/models=false --prop:/sim/rendering/draw-mask/clouds=false)

# Rendering masked off: with software GL and rendering on, simulated time runs at a
# fraction of real time.
headless_options=(--geometry=160x120 "${light_drawing[@]}"
  --prop:/sim/rendering/draw-mask/aircraft=false --prop:/sim/frame-rate-throttle-hz=20)

# Prints the OpenGL renderer of $DISPLAY and succeeds when it draws in software
# (Mesa's llvmpipe, softpipe or swrast); fails when the renderer is a GPU's or
# cannot be told.
software_renderer() {
  if ! command -v glxinfo >/dev/null 2>&1; then
    echo "flightgear: cannot tell whether $DISPLAY draws with software OpenGL (no glxinfo: package mesa-utils); fgfs draws everything" >&2
    return 1
  fi
  local renderer
  renderer=$(timeout 20 glxinfo -B 2>/dev/null | sed -n 's/^ *OpenGL renderer string: *//p' | head -1 || true)
  case "$renderer" in
    *llvmpipe* | *softpipe* | *swrast* | *"Software Rasterizer"*) echo "$renderer" ;;
    *) return 1 ;;
  esac
}

# How a process ended, from the status wait gave: "exited with status N" or
# "was killed by SIGSEGV (a crash)".
describe_end() {
  local status=$1
  if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
    local name
    name=SIG$(kill -l "$((status - 128))" 2>/dev/null || echo "$((status - 128))")
    case "$name" in
      SIGSEGV | SIGBUS | SIGABRT | SIGILL | SIGFPE) echo "was killed by $name (a crash)" ;;
      *) echo "was killed by $name" ;;
    esac
  else
    echo "exited with status $status"
  fi
}

case "$mode" in
  fly)
    scenario=${panel:-$root/data/flightgear/bikf-panel.json}
    # Extra fgfs options from the environment, e.g. TERVANE_FG_OPTIONS=--timeofday=noon.
    read -r -a extra <<<"${TERVANE_FG_OPTIONS:-}"
    plan_options=()
    if [ -n "$plan" ]; then
      # The same route in FlightGear's route manager, written by the plan library.
      "$sim/tervane-plan" convert "$plan" "$work/plan.fgfp"
      extra+=(--flight-plan="$work/plan.fgfp")
      plan_options=(--plan "$plan")
    fi
    [ "$couple" -eq 1 ] && plan_options+=(--couple)
    if [ -z "${DISPLAY:-}" ]; then
      start_xvfb
      echo "flightgear: no display: fgfs draws on an Xvfb of its own, with terrain, scenery models and clouds masked off (software OpenGL crashes drawing them)"
      extra+=("${light_drawing[@]}")
    elif renderer=$(software_renderer); then
      echo "flightgear: $DISPLAY draws with software OpenGL ($renderer): fgfs starts with terrain, scenery models and clouds masked off, as on its own Xvfb (it crashes drawing them)"
      extra+=("${light_drawing[@]}")
    fi
    start_fgfs "$scenario" --geometry=1024x768 "${extra[@]}"
    echo "flightgear: fgfs started (pid $fgfs_pid, log $work/logs/fgfs.log); the panel waits for its first packet"
    "$sim/tervane-sim" fly "$scenario" --gui --flightgear --sim-dir "$work/sim" \
      --fg-aircraft "$aircraft" "${plan_options[@]}" \
      --fg-listen "$listen_port" --fg-send "$send_port" &
    panel_pid=$!
    pids+=($panel_pid)
    if [ -n "$plan" ]; then
      # FlightGear loads the route into its route manager but leaves it inactive:
      # activated through the property server once the route is there.
      activate_route &
      pids+=($!)
    fi
    # The panel ends with its window; FlightGear ending ends the panel too.
    while kill -0 "$panel_pid" 2>/dev/null && kill -0 "$fgfs_pid" 2>/dev/null; do sleep 1; done
    if ! kill -0 "$fgfs_pid" 2>/dev/null; then
      fgfs_status=0
      wait "$fgfs_pid" || fgfs_status=$?
      lived=$(awk -v a="$(date +%s.%N)" -v b="$fgfs_started" 'BEGIN { printf "%.0f", a - b }')
      echo "flightgear: FlightGear ended: fgfs $(describe_end "$fgfs_status") $lived s after it started; closing the panel (fgfs's log: $work/logs/fgfs.log)" >&2
      # A crash is a failure, not the end of a flight; FlightGear's own exit is.
      [ "$fgfs_status" -eq 0 ] || exit 1
      exit 0
    fi
    panel_status=0
    wait "$panel_pid" || panel_status=$?
    if [ "$panel_status" -ne 0 ]; then
      echo "flightgear: the panel (tervane-sim) $(describe_end "$panel_status")" >&2
      exit "$panel_status"
    fi
    ;;
  check)
    scenario="$root/data/scenarios/flightgear-bikf.json"
    # Another aircraft flies its own check scenario when there is one (the UFO's).
    [ "$aircraft" != c172p ] && scenario="$root/data/scenarios/flightgear-$aircraft.json"
    [ -f "$scenario" ] || { echo "flightgear-check: no check for $aircraft ($scenario)" >&2; exit 2; }
    start_xvfb
    export LP_NUM_THREADS=0
    : >"$work/logs/status.txt"
    check_options=()
    # The UFO moves by its throttle alone (about 194 kt at 0.05) and ignores --vc;
    # a touch of aileron turns it, so the heading moves too.
    [ "$aircraft" = ufo ] && check_options=(--prop:/controls/engines/engine[0]/throttle=0.05
      --prop:/controls/flight/aileron=0.05)
    start_fgfs "$scenario" "${headless_options[@]}" "${check_options[@]}"
    echo "flightgear-check: fgfs started (pid $fgfs_pid), rendering masked off"
    # fgfs sets /sim/speed-up back to 1 while it starts (--speed has no effect), so
    # the check sets it through fgfs's property server once simulated time runs,
    # after the c172p's engine start (a few seconds of its own timers) is over.
    (
      [ "$aircraft" = c172p ] || exit 0  # the others' checks run at speed-up 1
      for _ in $(seq 240); do
        grep -q "FlightGear connected" "$work/logs/status.txt" 2>/dev/null && break
        sleep 0.5
      done
      sleep 15
      fg_set /sim/speed-up 8
      echo "flightgear-check: speed-up $(fg_get /sim/speed-up) set through fgfs's property server" >&2
    ) &
    pids+=($!)
    out="$work/logs/check.txt"
    # Stamps the bridge's status lines with the seconds since fgfs started.
    # The check's unit publishes its shared areas in a /dev/shm of its own when it
    # can (as root), so a test run or a simulator elsewhere on the machine never
    # meets it there.
    private_shm=()
    if [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
      private_shm=(unshare --mount --propagation private sh -c
        'mount -t tmpfs -o mode=1777,size=64m tervane-shm /dev/shm && exec "$@"' check)
    fi
    timeout 900 "${private_shm[@]}" "$sim/tervane-sim" run "$scenario" --flightgear --sim-dir "$work/sim" \
      --fg-aircraft "$aircraft" --fg-listen "$listen_port" --fg-send "$send_port" >"$out" 2> >(
      while IFS= read -r line; do
        awk -v now="$(date +%s.%N)" -v t0="$fgfs_started" -v line="$line" \
          'BEGIN { printf "%6.1f s  %s\n", now - t0, line }'
      done | tee "$work/logs/status.txt" >&2) &
    run_pid=$!
    pids+=($run_pid)
    # fgfs's CPU and memory while the flight runs, sampled every 5 s (50 ticks).
    : >"$work/logs/fgfs-usage.txt"
    : >"$work/logs/tas.txt"
    # The units' true airspeed (the bridge's status line, with its simulated time)
    # beside FlightGear's own, asked for through the property server as soon as a
    # status line appears: JSBSim's, or for other flight models the airspeed (the
    # UFO's speed; it ignores the wind, and its check flies in still air). The
    # answer comes a few simulated seconds after the line at speed-up 8; pairs more
    # than 5 simulated seconds apart are not compared.
    own=/fdm/jsbsim/velocities/vtrue-kts
    [ "$aircraft" = c172p ] || own=/velocities/airspeed-kt
    seen=0
    tick=0
    while kill -0 "$run_pid" 2>/dev/null; do
      if [ $((tick % 50)) -eq 0 ]; then
        ps -o %cpu=,rss= -p "$fgfs_pid" >>"$work/logs/fgfs-usage.txt" 2>/dev/null || true
      fi
      tick=$((tick + 1))
      lines=$(grep -c ' kt true' "$work/logs/status.txt" 2>/dev/null || true)
      if [ "${lines:-0}" -gt "$seen" ]; then
        seen=$lines
        status_line=$(grep ' kt true' "$work/logs/status.txt" | tail -1)
        bridge_tas=$(grep -o '[0-9.]* kt true' <<<"$status_line" | cut -d' ' -f1 || true)
        bridge_time=$(grep -o 'sim time [0-9.]*' <<<"$status_line" | cut -d' ' -f3 || true)
        # FlightGear's time read just before and just after its airspeed (two
        # requests of the HTTP server, a frame or more each): the sample's time is
        # their middle.
        fg_before=$(fg_get /sim/time/elapsed-sec)
        fg_tas=$(fg_get "$own")
        fg_after=$(fg_get /sim/time/elapsed-sec)
        fg_time=""
        [ -n "$fg_before" ] && [ -n "$fg_after" ] &&
          fg_time=$(awk -v a="$fg_before" -v b="$fg_after" 'BEGIN { printf "%.3f", (a + b) / 2 }')
        if [ -n "$bridge_tas" ] && [ -n "$fg_tas" ] && [ -n "$fg_time" ] && [ -n "$bridge_time" ]; then
          echo "$bridge_tas $fg_tas $bridge_time $fg_time" >>"$work/logs/tas.txt"
        fi
      fi
      sleep 0.1
    done
    status=0
    wait "$run_pid" || status=$?
    finished=$(date +%s.%N)
    sed -n '/^Flight summary/,$p' "$out"
    grep '^FlightGear:' "$out" || true
    # ps gives the CPU share over the process's whole life; the last sample is the flight's.
    awk 'NF == 2 { cpu = $1; rss = $2 > rss ? $2 : rss; n++ }
         END { if (n) printf "fgfs: %.0f %% of one core since its start (ps), %.1f GB resident at most\n", cpu, rss / 1048576 }' \
      "$work/logs/fgfs-usage.txt"
    printf 'flightgear-check: %.0f s from starting fgfs to the end of the flight\n' \
      "$(awk -v a="$finished" -v b="$fgfs_started" 'BEGIN { print a - b }')"
    if [ "$status" -ne 0 ]; then
      echo "flightgear-check: FAILED: tervane-sim ended with status $status (see $out)" >&2
      exit 1
    fi
    # The true airspeed the units read against FlightGear's own, sampled while it flew.
    "$root/tools/flightgear/tas_check.sh" "$work/logs/tas.txt" 2 || exit 1
    if [ "$aircraft" != c172p ]; then
      # A data-only aircraft: lines applied, position and heading moving, coupling refused.
      grep -q 'coupling unavailable on this aircraft: no autopilot mapping' "$work/logs/status.txt" || {
        echo "flightgear-check: FAILED: coupling was not reported unavailable" >&2
        exit 1
      }
      headings=$(grep -o 'heading [0-9]*,' "$work/logs/status.txt" | sort -u | wc -l)
      applied=$(grep -o '^FlightGear: [0-9]* packets applied' "$out" | grep -o '[0-9]*' | head -1)
      echo "flightgear-check: $applied packets applied; heading readings: $(grep -o 'heading [0-9]*,' "$work/logs/status.txt" | tr -d ',' | tr '\n' ' ')"
      if [ "${applied:-0}" -lt 100 ] || [ "$headings" -lt 2 ]; then
        echo "flightgear-check: FAILED: position and heading did not flow" >&2
        exit 1
      fi
      echo "flightgear-check: passed"
      exit 0
    fi
    # Every waypoint within 0.5 nm, and the unit arrived (its pause ended the run).
    if ! grep -q '^  arrived' "$out"; then
      echo "flightgear-check: FAILED: the unit did not arrive" >&2
      exit 1
    fi
    far=$(awk '/closest approach/ { on = 1; next } on && $NF ~ /\)$/ && $3 + 0 > 0.5 { print $2 " " $3 " nm" }' "$out")
    if [ -n "$far" ]; then
      echo "flightgear-check: FAILED: farther than 0.5 nm from: $far" >&2
      exit 1
    fi
    echo "flightgear-check: passed"
    ;;
esac
