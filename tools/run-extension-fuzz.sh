#!/usr/bin/env bash
# Builds the extension's command-dispatch libFuzzer target with clang-14
# (AddressSanitizer, UndefinedBehaviorSanitizer, coverage for the fuzzer) and
# runs it briefly.
#   tools/run-extension-fuzz.sh [seconds] [build folder]   defaults: 20, build-fuzz
# Exits 0 without running when clang-14 or its fuzzer runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
dir=${2:-build-fuzz}

if ! command -v clang++-14 >/dev/null; then
  echo "run-extension-fuzz: clang++-14 not found, fuzz run skipped"
  exit 0
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' |
    clang++-14 -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "run-extension-fuzz: the libFuzzer runtime (libclang-rt-14-dev) is missing, fuzz run skipped"
  exit 0
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQZ_SANITIZE=ON -DQZ_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$dir" -j "${JOBS:-2}" --target command_dispatch_fuzzer

# New inputs go to a scratch folder so the committed seeds stay as they are;
# an input that fails is kept in the build folder so it can be replayed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$dir/command-dispatch-fuzz-artifacts"
mkdir -p "$artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if ! "$dir/tests/extension/fuzz/command_dispatch_fuzzer" -max_total_time="$seconds" -max_len=2048 \
    -artifact_prefix="$artifacts/" "$work" tests/extension/fuzz/corpus; then
  echo "run-extension-fuzz: failing input kept in $artifacts (replay: command_dispatch_fuzzer <file>)" >&2
  exit 1
fi
