#!/usr/bin/env bash
# tools/flightgear/flightgear.sh (./tervane flightgear) against stand-ins, without
# FlightGear: a fake fgfs that records its options and then runs, exits or
# crashes as told, a fake tervane-sim whose panel closes after a while or runs
# until it is stopped, and a fake glxinfo that names the renderer. Each case
# checks the script's exit status, what it says, and the options fgfs was given.
#   flightgear_script_test.sh PATH_TO_FLIGHTGEAR_SH
set -euo pipefail
script=${1:?flightgear_script_test.sh: no flightgear.sh}
script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export FAKE_DIR="$dir/record"
mkdir -p "$dir/sim" "$dir/bin" "$FAKE_DIR"

# fgfs: its options one per line in fgfs-args; FAKE_FGFS says how it ends
# (run: until stopped; segv: killed by SIGSEGV; exit3: status 3; exit0: status 0).
cat >"$dir/bin/fgfs" <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >"$FAKE_DIR/fgfs-args"
# FAKE_HTTP: its property server answers on the --httpd address.
if [ -n "${FAKE_HTTP:-}" ]; then
  for option in "$@"; do
    case "$option" in --httpd=*) exec perl "$FAKE_DIR/../http.pl" "${option#--httpd=}" ;; esac
  done
fi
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
    # Stopping takes the real panel a moment; should its X server be gone by then,
    # it ends with an X error instead of its counts.
    stop() {
      sleep 0.5
      if [ -f "$FAKE_DIR/xvfb-ended" ]; then
        echo "qt.qpa.xcb: The X11 connection broke (error 1). Did the X11 server die?"
        exit 1
      fi
      echo "FlightGear: 0 packets applied"
      exit 0
    }
    trap stop TERM INT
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
# fgfs's HTTP property server: a route of three waypoints that the input
# command @ACTIVATE activates (noted in FAKE_DIR/activated).
cat >"$dir/http.pl" <<'EOF'
use IO::Socket::INET;
my ($host, $port) = split /:/, $ARGV[0];
my $server = IO::Socket::INET->new(LocalAddr => $host, LocalPort => $port, Listen => 5, ReuseAddr => 1)
  or die "fake fgfs: $port: $!";
$SIG{TERM} = sub { exit 0 };
my $active = 'false';
while (my $client = $server->accept) {
  my $request = <$client>;
  my $length = 0;
  while (my $line = <$client>) {
    $length = $1 if $line =~ /^Content-Length: *(\d+)/i;
    last if $line =~ /^\r?$/;
  }
  my $body = '';
  read($client, $body, $length) if $length;
  my $value = 'null';
  if ($request =~ m{^GET /json/autopilot/route-manager/route/num}) { $value = 3 }
  elsif ($request =~ m{^GET /json/autopilot/route-manager/active}) { $value = $active }
  elsif ($request =~ m{^POST /json/autopilot/route-manager/input} && $body =~ /\@ACTIVATE/) {
    $active = 'true';
    open(my $f, '>', "$ENV{FAKE_DIR}/activated");
  }
  print $client "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"value\":$value}";
  close $client;
}
EOF
# Xvfb: writes its display number to the -displayfd descriptor, notes when it
# ends, and ends on SIGINT as the real one does: in Perl, since a shell cannot
# take back a SIGINT ignored by the script that started it, and the real Xvfb does.
cat >"$dir/bin/Xvfb" <<'EOF'
#!/usr/bin/perl
for my $i (0 .. $#ARGV - 1) {
  if ($ARGV[$i] eq '-displayfd') {
    open(my $fd, '>&=', $ARGV[$i + 1]) or die "fake Xvfb: $!";
    print $fd "99\n";
    close $fd;
  }
}
$SIG{INT} = $SIG{TERM} = sub { open(my $f, '>', "$ENV{FAKE_DIR}/xvfb-ended"); exit 0; };
sleep 1 while 1;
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

# The journey in one command: --plan FILE --couple gives the panel the plan and
# the coupling, and activates the route in FlightGear's route manager through
# its property server.
case_name="--plan and --couple"
echo "WP1" >"$dir/route.fgfp"
FAKE_HTTP=1 FAKE_PANEL_SECONDS=4 TERVANE_FG_PROPERTIES=$((20000 + $$ % 20000)) fly --plan "$dir/route.fgfp" --couple
[ "$status" -eq 0 ] || fail "status $status, expected 0"
grep -qx -- --couple "$FAKE_DIR/panel-args" || fail "the panel was not told to couple"
grep -qx -- "$dir/route.fgfp" "$FAKE_DIR/panel-args" || fail "the panel was not given the plan"
grep -q -- "--flight-plan=" "$FAKE_DIR/fgfs-args" || fail "fgfs was not given the route"
[ -f "$FAKE_DIR/activated" ] || fail "the route was not activated"
grep -q "^flightgear: FlightGear's route manager: the route of 3 waypoints is active" "$dir/out.txt" ||
  fail "the activation was not said"

# Ctrl-C in the terminal (SIGINT to the whole process group): the panel stops
# with its counts before the Xvfb the script started goes, and the script ends
# with 130.
case_name="Ctrl-C on the script's own Xvfb"
rm -f "$FAKE_DIR"/*
status=0
(
  unset DISPLAY
  # With job control the script runs in a process group of its own, as a
  # terminal's foreground job does, with SIGINT not ignored.
  set -m
  bash "$script" fly >"$dir/out.txt" 2>&1 &
  pid=$!
  for _ in $(seq 100); do [ -f "$FAKE_DIR/panel-args" ] && break; sleep 0.1; done
  sleep 0.5
  kill -INT -- "-$pid"
  wait "$pid"
) || status=$?
[ "$status" -eq 130 ] || fail "status $status, expected 130"
grep -q '^FlightGear: 0 packets applied' "$dir/out.txt" || fail "the panel printed no counts"
grep -q 'X11 connection broke' "$dir/out.txt" && fail "the X server went before the panel"
grep -qx -- '--disable-sound' "$FAKE_DIR/fgfs-args" || fail "fgfs was not started"
[ -f "$FAKE_DIR/xvfb-ended" ] || fail "Xvfb was left running"

# --help and a wrong option are answered at once: by the script, and by
# ./tervane before it installs or builds anything (stand-ins for the installers
# and the build tools say when they are called, and fail).
for tool in apt-get cmake ninja npm sudo; do
  printf '#!/bin/sh\necho "ran %s" >&2\nexit 1\n' "$tool" >"$dir/bin/$tool"
  chmod +x "$dir/bin/$tool"
done
tervane="$(dirname "$script")/../../tervane"
# what | command | expected status | expected line (grep -E)
while IFS='|' read -r case_name command expected line; do
  [ -n "$case_name" ] || continue
  rm -f "$FAKE_DIR"/*
  status=0
  # shellcheck disable=SC2086
  (cd "$dir" && timeout 20 bash $command >"$dir/out.txt" 2>&1) || status=$?
  [ "$status" -eq "$expected" ] || fail "status $status, expected $expected"
  grep -Eq -- "$line" "$dir/out.txt" || fail "no line matching '$line'"
  grep -q '^ran ' "$dir/out.txt" && fail "installed or built first"
  [ -f "$FAKE_DIR/fgfs-args" ] && fail "started fgfs"
done <<CASES
script --help|$script fly --help|0|^  flightgear.sh fly \[SCENARIO_OR_PANEL\] \[--aircraft NAME\] \[--plan FILE\]
script, a wrong option|$script fly --bogus|2|^flightgear: unknown option '--bogus' \(--help lists them\)
tervane flightgear --help|$tervane flightgear --help|0|^--aircraft takes any FlightGear aircraft name
tervane flightgear-check -h|$tervane flightgear-check -h|0|^  flightgear.sh check
tervane flightgear, a wrong option|$tervane flightgear --bogus|2|^flightgear: unknown option '--bogus'
tervane flightgear, no such plan|$tervane flightgear --plan /nonexistent.fgfp|1|^flightgear: no plan file /nonexistent.fgfp
tervane flightgear-check, --plan|$tervane flightgear-check --plan x.fgfp|2|^flightgear: --plan is for the fly mode
CASES

[ "$failures" -eq 0 ] && echo "flightgear.sh: every case as expected"
exit "$failures"
