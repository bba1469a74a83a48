#!/usr/bin/env bash
# The unit beyond one machine, on one machine: a private Mosquitto on free loopback
# ports (MQTT, and MQTT over WebSockets for browsers) with a configuration made for
# the run, the demo flight flown in real time by a V1 unit and published by
# tervane-link, the tablet page served by tervane-link serve, a mirror of the unit in
# a shared-memory namespace of its own (as another machine would hold it), and
# tervane-map on the mirror's side: its window when there is a display, else a
# snapshot every half minute. Ends with the flight, or with Ctrl-C.
#
#   tools/link/link-demo.sh BUILD_DIR [--seconds N]
#   tools/link/link-demo.sh --check [--seconds N]   only check the options (0: run them)
set -euo pipefail
build=$1
shift
seconds=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds)
      [ $# -ge 2 ] && [ "$2" -ge 0 ] 2>/dev/null ||
        { echo "link-demo: --seconds takes a whole number of seconds" >&2; exit 2; } ;;
  esac
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    -h|--help)
      echo "usage: ./tervane link-demo [--seconds N]   (N: stop after N seconds; default: the whole flight)"
      [ "$build" = --check ] && exit 10  # answered: nothing more to run
      exit 0 ;;
    *) echo "link-demo: unknown option '$1'" >&2; exit 2 ;;
  esac
done
[ "$build" = --check ] && exit 0
sim="$build/sim"
link="$sim/tervane-link"
mosquitto=$(command -v mosquitto || echo /usr/sbin/mosquitto)
[ -x "$mosquitto" ] || { echo "link-demo: no mosquitto (apt-get install mosquitto)" >&2; exit 1; }

work=$(mktemp -d /tmp/tervane-link-demo.XXXXXX)
pids=()
# The flight and the publisher first, so that the mirror hears the station go, then
# the mirror's side and the page's server, the broker last.
cleanup() {
  local count=${#pids[@]}
  for ((i = 1; i < count && i <= 2; i++)); do kill "${pids[i]}" 2>/dev/null || true; done
  [ "$count" -gt 3 ] && sleep 0.5 && kill "${pids[@]:3}" 2>/dev/null || true
  [ "$count" -gt 0 ] && sleep 0.2 && kill "${pids[0]}" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'echo; echo "link-demo: stopped"; exit 0' INT TERM

# A free loopback port: nothing answers a connection there.
port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
start_broker() {
  local port ws_port
  for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    ws_port=$((port + 1))
    port_is_free "$port" && port_is_free "$ws_port" || continue
    cat > "$work/mosquitto.conf" <<CONF
# Written by ./tervane link-demo for this run only: the loopback interface, no
# passwords (docs/network.md shows a configuration with passwords and an access list).
# The second listener speaks MQTT over WebSockets, for the tablet page.
listener $port 127.0.0.1
listener $ws_port 127.0.0.1
protocol websockets
allow_anonymous true
persistence false
log_dest stderr
CONF
    # The log goes through this shell: a broker started as root changes to its own
    # user and could not open a file in this run's private folder.
    "$mosquitto" -c "$work/mosquitto.conf" 2> "$work/mosquitto.log" &
    broker_pid=$!
    for _ in $(seq 1 50); do
      if ! port_is_free "$port" && ! port_is_free "$ws_port"; then
        broker_port=$port
        ws_broker_port=$ws_port
        pids+=("$broker_pid")
        return 0
      fi
      kill -0 "$broker_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$broker_pid" 2>/dev/null || true
  done
  echo "link-demo: could not start mosquitto (see $work/mosquitto.log)" >&2
  exit 1
}
start_broker
broker="mqtt://127.0.0.1:$broker_port"
ws_broker="ws://127.0.0.1:$ws_broker_port"
echo "link-demo: Mosquitto listens on $broker and $ws_broker (configuration: $work/mosquitto.conf)"

# The namespace of the mirror's side: a /dev/shm of its own. Root makes one directly;
# other users through a user namespace where the kernel allows it.
if [ "$(id -u)" -eq 0 ]; then
  other_side=(unshare --mount --propagation private)
else
  other_side=(unshare --user --map-root-user --mount --propagation private)
fi
if ! "${other_side[@]}" true 2>/dev/null; then
  echo "link-demo: cannot make a second shared-memory namespace here (needs root, or user namespaces)" >&2
  exit 1
fi

"$sim/tervane-sim" run "$sim/Scenarios/demo-flight.json" --real-time --sim-dir "$sim" \
  --snapshots "$work" > "$work/flight.log" 2>&1 &
flight_pid=$!
pids+=("$flight_pid")
# The page may ask things of the unit here: the broker is this run's own, on the loopback.
"$link" publish --broker "$broker" --station demo --accept-requests > "$work/publish.log" 2>&1 &
pids+=($!)

map_mode=snapshots
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && map_mode=window
snapshots_dir=$(pwd)/snapshots
mkdir -p "$snapshots_dir"
"${other_side[@]}" /bin/sh -c '
  mount -t tmpfs -o mode=1777,size=16m tervane-mirror /dev/shm || exit 1
  link=$1 broker=$2 sim=$3 mode=$4 out=$5 work=$6
  "$link" mirror --broker "$broker" --station demo > "$work/mirror.log" 2>&1 &
  mirror=$!
  trap "kill $mirror 2>/dev/null; exit 0" INT TERM
  sleep 3
  if [ "$mode" = window ]; then
    "$sim/tervane-map" --sim-dir "$sim"
  else
    n=1
    while kill -0 $mirror 2>/dev/null; do
      "$sim/tervane-map" --sim-dir "$sim" --snapshot "$out/link-demo-map.png" --range 150 >/dev/null 2>&1 &&
        echo "link-demo: the mirror side'"'"'s map: $out/link-demo-map.png (snapshot $n)"
      n=$((n + 1))
      sleep 30
    done
  fi
  kill $mirror 2>/dev/null
' link-demo "$link" "$broker" "$sim" "$map_mode" "$snapshots_dir" "$work" &
pids+=($!)

# The tablet page, on any free loopback port; its address (with the broker's WebSocket
# address and the station) is the first line the server prints.
"$link" serve --http 0 --broker-ws "$ws_broker" --station demo 2> "$work/serve.log" &
pids+=($!)
page_url=""
for _ in $(seq 1 50); do
  page_url=$(sed -n 's/^tervane-link: serving .* on \(http:[^ ]*\)$/\1/p' "$work/serve.log")
  [ -n "$page_url" ] && break
  sleep 0.1
done

echo "link-demo: the demo flight (8 times real time) is published as station 'demo'; a mirror"
echo "           in a shared-memory namespace of its own feeds tervane-map ($map_mode)"
echo "link-demo: watch the broker yourself with:"
echo "           mosquitto_sub -h 127.0.0.1 -p $broker_port -t 'tervane/#' -v"
echo "           $link watch --broker $broker"
if [ -n "$page_url" ]; then
  echo "link-demo: the tablet page: $page_url"
else
  echo "link-demo: the tablet page did not start (see $work/serve.log)" >&2
fi
echo "link-demo: logs in $work; Ctrl-C ends the demo"
started=$SECONDS
while kill -0 "$flight_pid" 2>/dev/null; do
  if [ "$seconds" != 0 ] && [ $((SECONDS - started)) -ge "$seconds" ]; then break; fi
  sleep 1
done
grep -E "^(arrived|legs|ran)" "$work/flight.log" || true
echo "link-demo: done after $((SECONDS - started)) s; logs in $work"
