#!/usr/bin/env bash
# Builds the host extension as the Windows DLLs its hosts load, checks them and
# runs the extension's tests under Wine:
#   build-win32/extension/tolvex_qz_u.dll  32-bit: built and checked, not run
#                                          (this machine runs no 32-bit code)
#   build-win64/extension/tolvex_qz_u.dll  64-bit: built, checked, and its tests
#                                          run under 64-bit Wine
# Both DLLs must export exactly ExitDll, GetPluginFactory and InitDll and
# import only KERNEL32.dll, msvcrt.dll and ole32.dll (the C++ runtime and the
# thread library are linked in); in the 32-bit build every host-interface
# method must be stdcall.
#
#   tools/windows-build.sh [--no-tests]
# --no-tests builds and checks the two DLLs only: neither googletest nor the
# tests are built, and nothing runs under Wine (set-up still installs it).
# JOBS sets the build's parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

run_tests=yes
for arg in "$@"; do
  case "$arg" in
    --no-tests) run_tests=no ;;
    *) echo "usage: $0 [--no-tests]" >&2; exit 2 ;;
  esac
done

./scripts/setup.sh --windows

root=$PWD
jobs=${JOBS:-$(nproc)}
googletest_source=/usr/src/googletest

say() { echo "windows-build: $*"; }
fail() {
  echo "windows-build: $*" >&2
  exit 1
}

# configure <folder> <toolchain file> [cmake options...]
configure() {
  local dir=$1 toolchain=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DQZ_EXTENSION_ONLY=ON "$@" >/dev/null
}

# googletest for the target, from Debian's source package, installed once into
# <folder>/googletest.
build_googletest() {
  local dir=$1 toolchain=$2
  if [ -f "$dir/googletest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    return
  fi
  say "googletest for $toolchain"
  cmake -S "$googletest_source" -B "$dir/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$root/$dir/googletest" >/dev/null
  cmake --build "$dir/googletest-build" -j "$jobs" -- --quiet
  cmake --install "$dir/googletest-build" >/dev/null
}

# check_module <dll> <objdump> <expected file format>
check_module() {
  local dll=$1 objdump=$2 format=$3 headers
  headers=$("$objdump" -p "$dll")
  "$objdump" -f "$dll" | grep -q "file format $format" || fail "$dll is not $format"

  # The export table: its address entries and the names that point at them.
  local count names
  count=$(awk '/^Export Address Table/ {t = 1; next} t && /^\t\[/ {n++; next} t {t = 0} END {print n + 0}' <<<"$headers")
  names=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {t = 1; next} t && /^\t\[/ {print $NF; next} t {t = 0}' <<<"$headers" |
    sort | tr '\n' ' ')
  [ "$count" = 3 ] || fail "$dll has $count exports, not 3"
  [ "$names" = "ExitDll GetPluginFactory InitDll " ] || fail "$dll exports: $names"

  # A user's machine has Windows' own DLLs and nothing more, and the module
  # needs only these three of them: the system calls, the C runtime and COM
  # (each worker thread starts COM for itself).
  local library
  while read -r library; do
    case "${library,,}" in
      kernel32.dll | msvcrt.dll | ole32.dll) ;;
      *) fail "$dll imports $library, not one of KERNEL32.dll, msvcrt.dll and ole32.dll" ;;
    esac
  done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")
  say "$dll: $format, exports ${names% }, imports $(awk '/DLL Name:/ {printf "%s ", $3}' <<<"$headers")"
}

# Every definition of a host-interface method in the 32-bit library must carry
# the stdcall decoration (@ and the bytes of its arguments): the host calls
# them through its own tables and expects the callee to clean the stack.
check_stdcall() {
  local library=$1 methods pattern undecorated decorated
  methods=$(grep -ho "QZ_HOSTCALL [A-Za-z_0-9]*(" extension/base/*.h extension/host/*.h | sed 's/QZ_HOSTCALL //; s/(//' | sort -u)
  [ -n "$methods" ] || fail "no host-interface methods declared in extension/"
  # Each name as it appears in a mangled member name: its length, then itself.
  pattern=$(awk '{printf "%s%d%s", (NR > 1 ? "|" : ""), length($0), $0}' <<<"$methods")
  local symbols
  symbols=$(i686-w64-mingw32-nm --defined-only "$library" | awk '$2 == "T" || $2 == "W" {print $3}' |
    grep -E "^__ZNK?[0-9]+[A-Za-z_0-9]+($pattern)E" | sort -u)
  decorated=$(grep -c '@[0-9]*$' <<<"$symbols" || true)
  undecorated=$(grep -v '@[0-9]*$' <<<"$symbols" || true)
  [ -z "$undecorated" ] || fail "host-interface methods without stdcall in $library:"$'\n'"$undecorated"
  [ "$decorated" -gt 0 ] || fail "no host-interface methods found in $library"
  say "$library: $decorated host-interface methods, all stdcall"
}

# The entry points the host looks up by name are plain C functions (cdecl):
# their symbols carry no stdcall decoration.
check_entry_points() {
  local object=$1 entries
  entries=$(i686-w64-mingw32-nm --defined-only "$object" | awk '$2 == "T" {print $3}' |
    grep -E '^_(ExitDll|GetPluginFactory|InitDll)' | sort | tr '\n' ' ')
  [ "$entries" = "_ExitDll _GetPluginFactory _InitDll " ] || fail "entry points in $object: $entries"
  say "$object: entry points cdecl"
}

# A test program that Wine ends before it has listed its tests adds no test
# to CTest, and nothing fails. So each program's tests as CTest knows them
# here are counted against the same program's list in a native build of the
# extension alone (build-win64/native, without Qt).
check_test_count() {
  local native=build-win64/native programs=() include name
  for include in build-win64/tests/extension/*_include.cmake; do
    name=${include##*/}
    programs+=("${name%\[*}")
  done
  [ ${#programs[@]} -gt 0 ] || fail "no test programs found in build-win64/tests/extension"
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_EXTENSION_ONLY=ON >/dev/null
  cmake --build "$native" -j "$jobs" --target "${programs[@]}" -- --quiet

  local listed program expected found total=0
  listed=$(ctest --test-dir build-win64 --show-only=json-v1)
  for program in "${programs[@]}"; do
    expected=$(timeout 60 "$native/tests/extension/$program" --gtest_list_tests | grep -c '^  ' || true)
    found=$(python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
print(sum(1 for t in tests if any(a.endswith("/" + sys.argv[1] + ".exe") for a in t.get("command", []))))
' "$program" <<<"$listed")
    [ "$expected" -gt 0 ] || fail "$program lists no tests in the native build"
    [ "$found" = "$expected" ] || fail "$program: $found tests under Wine, $expected in the native build"
    total=$((total + found))
  done
  say "${#programs[@]} test programs, $total tests, as many as in the native build"
}

start=$SECONDS

say "32-bit module"
configure build-win32 mingw-i686.cmake -DQZ_BUILD_TESTS=OFF
cmake --build build-win32 -j "$jobs" -- --quiet
check_module build-win32/extension/tolvex_qz_u.dll i686-w64-mingw32-objdump pei-i386
check_stdcall build-win32/extension/libqzextension.a
check_entry_points build-win32/extension/CMakeFiles/tolvex_qz_u.dir/ModuleEntry.cpp.obj

if [ "$run_tests" = yes ]; then
  say "64-bit module and tests"
  build_googletest build-win64 mingw-x86_64.cmake
  configure build-win64 mingw-x86_64.cmake -DQZ_BUILD_TESTS=ON \
    -DGTest_DIR="$root/build-win64/googletest/lib/cmake/GTest" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v wine)"
else
  say "64-bit module"
  configure build-win64 mingw-x86_64.cmake -DQZ_BUILD_TESTS=OFF
fi
cmake --build build-win64 -j "$jobs" -- --quiet
check_module build-win64/extension/tolvex_qz_u.dll x86_64-w64-mingw32-objdump pei-x86-64
say "built in $((SECONDS - start)) s"

if [ "$run_tests" = no ]; then
  exit 0
fi

# Wine, headless and on its own: a prefix inside the build folder, no display,
# no debug output, and no offer to install its .NET or HTML engines.
export WINEPREFIX="$root/build-win64/wine-prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine_log="$root/build-win64/wine.log"
: >"$wine_log"
# Ends this prefix's server and every Wine process that runs in it.
trap 'timeout 60 wineserver -k >>"$wine_log" 2>&1 || true' EXIT

# Started cold, Wine's background services make the first test wait until its
# time-out, and without a persistent server every test pays for a new one.
say "starting Wine"
timeout 600 wineboot -i </dev/null >>"$wine_log" 2>&1 || fail "wineboot failed, see $wine_log"
timeout 600 wineserver -w || fail "Wine's start-up services did not end"
timeout 60 wineserver -p </dev/null >>"$wine_log" 2>&1 || fail "the persistent Wine server did not start, see $wine_log"
timeout 120 wine cmd /c exit </dev/null >>"$wine_log" 2>&1 || fail "Wine's command prompt did not start and end, see $wine_log"
# The desktop process: when it is not running, the first thread of a test
# that starts COM starts it, and it keeps that test's output open, and CTest
# waiting, until it closes a second after its last user. So it is started
# here, with a console that waits on a pipe as its lasting user; the pipe
# closes, and the console ends, with this script.
wine explorer.exe /desktop </dev/null >>"$wine_log" 2>&1 &
keeper="$root/build-win64/wine-keeper"
rm -f "$keeper"
mkfifo "$keeper"
wine cmd <"$keeper" >>"$wine_log" 2>&1 &
exec 9>"$keeper"

# One test at a time: the queues' events are named kernel objects, which every
# process on one Wine server shares, so parallel tests would take each other's
# signals.
# Each test has its own limit; the whole run has one too, for a Wine process
# that keeps CTest waiting on a test's output after the test has ended.
say "running the 64-bit tests under Wine"
if ! timeout 1800 ctest --test-dir build-win64 -j 1 --output-on-failure --no-tests=error --timeout 120; then
  # Once in a while (seen once in some 500 runs under heavy load) Wine ends a
  # test program before it has printed anything. The failures above stay in
  # the log; a test that fails again on its own is a real failure.
  say "running the failed tests once more"
  timeout 1800 ctest --test-dir build-win64 -j 1 --output-on-failure --no-tests=error --timeout 120 --rerun-failed
fi
check_test_count
say "done in $((SECONDS - start)) s"
