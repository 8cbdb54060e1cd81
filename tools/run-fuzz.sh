#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 (AddressSanitizer,
# UndefinedBehaviorSanitizer, coverage for the fuzzer) and runs each briefly:
#   decoder_fuzzer           keyboard bytes through the stream parser into the message decoder
#   command_dispatch_fuzzer  system-exclusive input through the remote device into the service
#
#   tools/run-fuzz.sh [seconds per target] [build folder]     defaults: 20, build-fuzz
# Exits 0 without running when clang-14 or its fuzzer runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
dir=${2:-build-fuzz}

if ! command -v clang++-14 >/dev/null; then
  echo "run-fuzz: clang++-14 not found, fuzz run skipped"
  exit 0
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' |
    clang++-14 -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "run-fuzz: the libFuzzer runtime (libclang-rt-14-dev) is missing, fuzz run skipped"
  exit 0
fi

# name, program below the build folder, seed folder, longest input
targets=(
  "decoder_fuzzer tests/device/protocol/fuzz/decoder_fuzzer tests/device/protocol/fuzz/corpus 4096"
  "command_dispatch_fuzzer tests/extension/fuzz/command_dispatch_fuzzer tests/extension/fuzz/corpus 2048"
)

CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQZ_SANITIZE=ON -DQZ_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
names=()
for t in "${targets[@]}"; do names+=("${t%% *}"); done
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "${names[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp"

# New inputs go to a scratch folder so the committed seeds stay as they are;
# an input that fails is kept in the build folder so it can be replayed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
  read -r name program seeds maxlen <<<"$t"
  artifacts="$dir/$name-artifacts"
  mkdir -p "$artifacts" "$work/$name"
  echo "run-fuzz: $name for ${seconds}s"
  if ! "$dir/$program" -max_total_time="$seconds" -max_len="$maxlen" \
      -artifact_prefix="$artifacts/" "$work/$name" "$seeds" 2>"$work/$name.log"; then
    tail -n 60 "$work/$name.log" >&2
    echo "run-fuzz: failing input kept in $artifacts (replay: $dir/$program <file>)" >&2
    exit 1
  fi
  grep -E '^Done|#[0-9]+.*DONE' "$work/$name.log" | tail -n 1 || true
done
