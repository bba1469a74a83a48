#!/usr/bin/env bash
# The Windows builds of Tervane, called by ./tervane once the MinGW toolchains,
# wine64 and a native build's tervane-art, tervane-dtb and tervane-readme are there.
#
#   win32.sh build TOOLS     the i686 modules in build/win32/sim (the simulator's folders),
#                            then their sizes, exports and imports
#   win32.sh check TOOLS     the CI check: the i686 build and its binary interface, then
#                            the x86_64 build's tests, smoke runs and dialog runs under
#                            wine64 on a private Xvfb display
#   win32.sh screenshot TOOLS OUT.png
#                            the data manager's dialog under wine64 (x86_64 build) on a
#                            private Xvfb, showing the European airports, saved as OUT.png
#
# TOOLS is the folder of the native tervane-art, tervane-dtb and tervane-readme.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mode=$1
tools=$2
objdump=i686-w64-mingw32-objdump

# What a module of each kind exports, exactly: every gauge module its Linkage and
# ImportTable; the Concorde module also the eleven items the second display reads.
base_exports="ImportTable Linkage"
concorde_exports="ApHdg Dist ETAh ETAm ETAspeed Hdg I ImportTable InvalidData Lat Linkage Lon Pr"
# The DLLs every Windows has; a module that imports anything else does not load
# in the simulator's folder.
system_dlls="KERNEL32.dll msvcrt.dll USER32.dll GDI32.dll ADVAPI32.dll COMCTL32.dll COMDLG32.dll SHELL32.dll"

configure_and_build() {  # PRESET [TARGET...]
  local preset=$1
  shift
  cmake --preset "$preset" -DTERVANE_NATIVE_TOOLS="$tools" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" -j "$(nproc)" --target "$@"
  else
    cmake --build --preset "$preset" -j "$(nproc)"
  fi
}

exports_of() { "$objdump" -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
                 awk '/^\t\[ *[0-9]+\]/ { print $3 }' | sort | tr '\n' ' ' | sed 's/ $//'; }
imports_of() { "$objdump" -p "$1" | awk '/DLL Name:/ { print $3 }' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

# Prints FILE's size, exports and imports, and checks what every i686 file must be:
# a 32-bit PE file that imports only system DLLs. Returns 1, having said why, when
# it is not.
check_pe_file() {  # FILE EXPORTS IMPORTS
  local file=$1 exports=$2 imports=$3 name status=0 dll
  name=$(basename "$file")
  printf '%-22s %8d bytes  exports: %s\n%-22s %8s        imports: %s\n' \
    "$name" "$(stat -c %s "$file")" "${exports:-(none)}" "" "" "$imports"
  if ! "$objdump" -f "$file" | grep -q 'file format pei-i386'; then
    echo "  FAIL: $name is not a 32-bit PE file"; status=1
  fi
  for dll in $imports; do
    case " ${system_dlls^^} " in  # the linker spells some names in capitals
      *" ${dll^^} "*) ;;
      *) echo "  FAIL: $name imports $dll, which is not a system DLL"; status=1 ;;
    esac
  done
  return $status
}

# Lists the i686 data manager and IpcProbe with their sizes, exports and imports;
# with "strict", fails unless TervData.dll is a PE32 DLL exporting exactly
# OpenMainDialog, IpcProbe.exe a PE32 program, and both import only system DLLs.
inspect_dialog_programs() {
  local strict=${1:-} failed=0 file name kind exports imports
  for file in "$root"/build/win32/sim/TervData.dll "$root"/build/win32/sim/IpcProbe.exe; do
    name=$(basename "$file")
    if [ ! -f "$file" ]; then
      echo "  FAIL: $name was not built"; failed=1; continue
    fi
    exports=$(exports_of "$file")
    imports=$(imports_of "$file")
    check_pe_file "$file" "$exports" "$imports" || failed=1
    # The PE characteristics list "DLL" for a library.
    kind=$("$objdump" -p "$file" | sed -n '/^Characteristics/,/^$/p' | grep -c '^[[:space:]]*DLL$' || true)
    if [ "$name" = TervData.dll ]; then
      [ "$kind" -gt 0 ] || { echo "  FAIL: $name is not a DLL"; failed=1; }
      [ "$exports" = OpenMainDialog ] ||
        { echo "  FAIL: $name exports [$exports], the data manager exports [OpenMainDialog]"; failed=1; }
    else
      [ "$kind" -eq 0 ] || { echo "  FAIL: $name is a DLL, not a program"; failed=1; }
      [ -z "$exports" ] || { echo "  FAIL: $name exports [$exports]; a program exports nothing"; failed=1; }
    fi
  done
  [ -z "$strict" ] || [ $failed -eq 0 ]
}

# Windows in the prefix are not left to a window manager (Xvfb has none): Wine
# draws their frames itself, and does not wait two seconds on each closed window
# for a manager to withdraw it.
unmanaged_windows() {
  wine_run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
}

# A private X server for the windows of the runs under Wine: Xvfb picks a free
# display number itself (-displayfd); stop_xvfb stops that one process.
xvfb_pid=""
start_xvfb() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$number_file" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$number_file")"
  rm -f "$number_file"
  trap stop_xvfb EXIT
}
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

# Lists every i686 module with its size, exports and imports; with "strict", fails
# on a module whose exports differ from its kind's or that imports a non-system DLL.
inspect_modules() {
  local strict=${1:-} failed=0 module name want exports imports
  for module in "$root"/build/win32/sim/Gauges/*.gau; do
    name=$(basename "$module")
    want=$base_exports
    [ "$name" = TERVANE-Concorde.gau ] && want=$concorde_exports
    exports=$(exports_of "$module")
    imports=$(imports_of "$module")
    check_pe_file "$module" "$exports" "$imports" || failed=1
    if [ "$exports" != "$want" ]; then
      echo "  FAIL: $name exports [$exports], its kind exports [$want]"; failed=1
    fi
  done
  [ -z "$strict" ] || [ $failed -eq 0 ]
}

# Debian's wine64 package keeps its loader and server in /usr/lib/wine and puts
# nothing on PATH; the `wine` package, where someone installed it, adds a launcher
# there. The prefix is our own, made on first use without Mono or Gecko.
first_program() {  # the first of the names or paths given that runs here
  local p
  for p in "$@"; do
    p=$(command -v "$p") && [ -x "$p" ] && { echo "$p"; return 0; }
  done
  return 1
}
wine=$(first_program wine64 /usr/lib/wine/wine64 wine || true)
wineserver=$(first_program wineserver /usr/lib/wine/wineserver || true)
export WINEPREFIX="$root/build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_run() { timeout 300 "$wine" "$@"; }
stop_wineserver() { [ -z "$wineserver" ] || "$wineserver" -k 2>/dev/null || true; }
if [ "$mode" != build ] && [ -z "$wine" ]; then
  echo "win32.sh: no wine64 here (looked on PATH and in /usr/lib/wine); ./tervane win32-check installs it" >&2
  exit 1
fi
if [ "$mode" = screenshot ] && ! command -v import >/dev/null 2>&1; then
  echo "win32.sh: the screenshot needs ImageMagick's import (apt-get install imagemagick)" >&2
  exit 1
fi

case "$mode" in
  build)
    configure_and_build win32
    echo "The simulator's folders: $root/build/win32/sim"
    inspect_modules
    inspect_dialog_programs
    ;;
  check)
    started=$SECONDS
    # 1. i686: every module, the record layout asserts (records_check), the binary interface.
    configure_and_build win32
    inspect_modules strict
    inspect_dialog_programs strict
    echo "win32-check: i686 modules, data manager, IpcProbe and record layout checked in $((SECONDS - started)) s"
    # 2. x86_64 under wine64: the services layer's and the engine's tests, and the smoke run.
    step=$SECONDS
    configure_and_build win64 windows_checks
    mkdir -p "$root/build/wine-prefix"
    start_xvfb
    unmanaged_windows
    failed=0 passed_cases=0 failed_cases=0 skipped_cases=0
    log="$root/build/win64/wine-tests.log"
    for test in "$root"/build/win64/tests/test_*.exe; do
      [ -e "$test" ] || continue
      echo "== $(basename "$test") under wine64"
      (cd "$root/build/win64" && wine_run "$test" --gtest_brief=1) 2>&1 | tee "$log" ||
        failed=1
      # GoogleTest's closing lines: "[  PASSED  ] 9 tests.", "[  FAILED  ] 1 test, ..."
      passed_cases=$((passed_cases + $(awk '/^\[  PASSED  \]/ { n += $4 } END { print n + 0 }' "$log")))
      failed_cases=$((failed_cases + $(awk '/^\[  FAILED  \] [0-9]+ tests?[.,]/ { n += $4 } END { print n + 0 }' "$log")))
      skipped_cases=$((skipped_cases + $(awk '/^\[  SKIPPED \] [0-9]+ tests?[.,]/ { n += $4 } END { print n + 0 }' "$log")))
      grep -q '^\[  PASSED  \]' "$log" || failed=1
    done
    if [ "$(ls "$root"/build/win64/tests/test_*.exe 2>/dev/null | wc -l)" -eq 0 ]; then
      echo "win32-check: no Windows test program was built"; failed=1
    fi
    # The Concorde unit with the second display, which finds it by name.
    for gauges in TERVANE-V1.gau "TERVANE-Concorde.gau TERVANE-DIS2.gau"; do
      echo "== smoke run of $gauges under wine64"
      # shellcheck disable=SC2086 # one or two gauge names
      if wine_run "$root/build/win64/tools/tervane-win-smoke.exe" run "$root/build/win64/sim" \
        ${gauges%% *} 50 $([ "${gauges#* }" != "$gauges" ] && echo "${gauges#* }"); then
        passed_cases=$((passed_cases + 1))
      else
        failed=1 failed_cases=$((failed_cases + 1))
      fi
    done
    # The data manager's dialog through the Win32 backend, and IpcProbe against V1.
    sim="$root/build/win64/sim"
    # A first opening, as on a fresh install: the data manager's profile keeps the
    # region an earlier run showed, and would open on it.
    rm -f "$sim/TervData.ini"
    echo "== the data manager's main dialog from TERVANE-V1.gau's data button under wine64"
    if wine_run "$root/build/win64/tools/tervane-win-smoke.exe" datamgr "Z:$sim"; then
      passed_cases=$((passed_cases + 1))
    else
      failed=1 failed_cases=$((failed_cases + 1))
    fi
    echo "== IpcProbe against TERVANE-V1.gau under wine64"
    if wine_run "$root/build/win64/tools/tervane-win-smoke.exe" probe "Z:$sim" TERVANE-V1.gau \
      "Z:$sim/IpcProbe.exe"; then
      passed_cases=$((passed_cases + 1))
    else
      failed=1 failed_cases=$((failed_cases + 1))
    fi
    stop_wineserver  # the prefix's own server, which we started
    stop_xvfb
    echo "win32-check: x86_64 tests and smoke run under wine64 in $((SECONDS - step)) s"
    echo "win32-check: $((SECONDS - started)) s in all"
    echo "win32-check: $passed_cases passed, $failed_cases failed, $skipped_cases skipped"
    [ $failed -eq 0 ] || { echo "win32-check: FAILED under wine64"; exit 1; }
    ;;
  screenshot)
    out=$3
    configure_and_build win64 windows_checks
    mkdir -p "$root/build/wine-prefix"
    start_xvfb
    unmanaged_windows
    ready="$root/build/win64/screenshot.ready" done_file="$root/build/win64/screenshot.done"
    rm -f "$ready" "$done_file"
    wine_run "$root/build/win64/tools/tervane-win-smoke.exe" datamgr "Z:$root/build/win64/sim" \
      "Z:$ready" "Z:$done_file" &
    driver=$!
    for _ in $(seq 600); do
      [ -e "$ready" ] && break
      sleep 0.1
    done
    sleep 1  # the last paint
    import -window root "$out"
    touch "$done_file"
    wait "$driver"
    stop_wineserver
    stop_xvfb
    echo "The data manager's dialog: $out"
    ;;
  *)
    echo "usage: win32.sh build|check TOOLS | win32.sh screenshot TOOLS OUT.png" >&2
    exit 2
    ;;
esac
