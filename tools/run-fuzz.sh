#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 (AddressSanitizer,
# UndefinedBehaviorSanitizer, coverage for the fuzzer) and runs each briefly:
#   decoder_fuzzer           keyboard bytes through the stream parser into the message decoder
#   command_dispatch_fuzzer  system-exclusive input through the remote device into the service
#   bank_file_fuzzer         a bank file loaded into the current bank, checked against the DOM readers
#   scanner_output_fuzzer    the scanner's text output; side-file paths stay in the plug-in's folder
#   structure_file_fuzzer    a parameter-structure file, guarded, parsed and applied
#   plugin_list_fuzzer       the host's plug-in list
#   not_synth_list_fuzzer    the not-an-instrument list, read and appended to
#   database_fuzzer          the VSTi database
#   preset_fuzzer            the preset file
#   template_clipboard_fuzzer a template clipboard document pasted into one template
#   knob_clipboard_fuzzer    a knob clipboard document pasted onto one knob
#
#   tools/run-fuzz.sh [seconds per target] [build folder] [target...]
#       defaults: 20, build-fuzz (build-fuzz-fast with FUZZ_BUILD=fast), every target
# Settings, all optional:
#   FUZZ_RUNS=<n>      run each target for n inputs in all instead of a time;
#                      0 runs the seeds and the kept corpus once (a replay)
#   FUZZ_JOBS=<n>      n fuzzing processes per target sharing one corpus; the
#                      inputs of FUZZ_RUNS are split between them
#   FUZZ_PARALLEL=<n>  n targets at once (default: the cores over FUZZ_JOBS)
#   FUZZ_BUILD=fast    an optimised build with the fuzzer's coverage only, no
#                      AddressSanitizer or UndefinedBehaviorSanitizer: ten
#                      times the inputs per second, for long campaigns
#   FUZZ_CORPUS=<dir>  keep each target's grown corpus in dir/<target> and
#                      start from it next time (default: a scratch folder)
#   FUZZ_TIME_LIMIT=<s> end a fuzzing process that is still running after s
#                      seconds, and fail (default: the run's time plus 120 s;
#                      none with FUZZ_RUNS)
# A long campaign, then every input it kept replayed under the sanitizers:
#   FUZZ_BUILD=fast FUZZ_JOBS=6 FUZZ_RUNS=10000000 FUZZ_CORPUS=fuzz-corpus \
#       nice -n 19 tools/run-fuzz.sh 0 build-fuzz-fast
#   FUZZ_RUNS=0 FUZZ_CORPUS=fuzz-corpus tools/run-fuzz.sh 0 build-fuzz
# Without clang-14 or its fuzzer runtime it skips the run and exits 0, except
# under CI (CI=true), where a run that cannot happen is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  if [ "${CI:-}" = true ]; then
    echo "run-fuzz: $*, and CI needs the fuzz run" >&2
    exit 1
  fi
  echo "run-fuzz: $*, fuzz run skipped"
  exit 0
}

seconds=${1:-20}
# The fast build has a folder of its own, so a campaign never rebuilds the
# sanitizer build CI uses.
if [ "${FUZZ_BUILD:-}" = fast ]; then dir=${2:-build-fuzz-fast}; else dir=${2:-build-fuzz}; fi
shift $(( $# < 2 ? $# : 2 ))
only=("$@")

if ! command -v clang++-14 >/dev/null; then
  skip "clang++-14 not found"
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' |
    clang++-14 -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  skip "the libFuzzer runtime (libclang-rt-14-dev) is missing"
fi

# name, program below the build folder, seed folder, longest input, then
# options of that target. The command dispatch's workers free an input's
# buffers after the input has returned, so libFuzzer's leak check would run a
# full scan after nearly every input: leaks there are found by the check at
# exit instead. Its inputs may be long from the start, as the threads make
# its coverage vary from run to run and libFuzzer would otherwise keep them
# short.
targets=(
  "decoder_fuzzer tests/device/protocol/fuzz/decoder_fuzzer tests/device/protocol/fuzz/corpus 4096"
  "command_dispatch_fuzzer tests/extension/fuzz/command_dispatch_fuzzer tests/extension/fuzz/corpus 4096 -len_control=0 -detect_leaks=0"
  "bank_file_fuzzer tests/device/model/fuzz/bank_file_fuzzer tests/device/model/fuzz/corpus 65536"
  "scanner_output_fuzzer tests/vsti/fuzz/scanner_output_fuzzer tests/vsti/fuzz/corpus/scanner_output 4096"
  "structure_file_fuzzer tests/vsti/fuzz/structure_file_fuzzer tests/vsti/fuzz/corpus/structure_file 8192"
  "plugin_list_fuzzer tests/vsti/fuzz/plugin_list_fuzzer tests/vsti/fuzz/corpus/plugin_list 8192"
  "not_synth_list_fuzzer tests/vsti/fuzz/not_synth_list_fuzzer tests/vsti/fuzz/corpus/not_synth_list 4096"
  "database_fuzzer tests/vsti/fuzz/database_fuzzer tests/vsti/fuzz/corpus/database 8192"
  "preset_fuzzer tests/vsti/fuzz/preset_fuzzer tests/vsti/fuzz/corpus/preset 8192"
  "template_clipboard_fuzzer tests/editor/fuzz/template_clipboard_fuzzer tests/editor/fuzz/corpus 8192"
  "knob_clipboard_fuzzer tests/editor/fuzz/knob_clipboard_fuzzer tests/editor/fuzz/corpus-knob 4096"
)
if [ ${#only[@]} -gt 0 ]; then
  chosen=()
  for t in "${targets[@]}"; do
    for name in "${only[@]}"; do
      [ "${t%% *}" = "$name" ] && chosen+=("$t")
    done
  done
  targets=("${chosen[@]}")
fi

# The sanitizer build is optimised a little (-O1): it still runs about a
# thousand inputs a second where -O0 ran a few hundred.
if [ "${FUZZ_BUILD:-}" = fast ]; then
  build=(-DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE=OFF "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -g")
else
  build=(-DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -O1")
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DQZ_BUILD_BENCH=OFF "${build[@]}" >/dev/null
names=()
for t in "${targets[@]}"; do names+=("${t%% *}"); done
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "${names[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp"

# New inputs go to a scratch folder (or FUZZ_CORPUS) so the committed seeds
# stay as they are; an input that fails is kept in the build folder so it can
# be replayed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=${FUZZ_JOBS:-1}
# A process that hangs (an input past libFuzzer's own limits, or threads that
# never end at exit) is ended by this limit and fails the run.
if [ -n "${FUZZ_TIME_LIMIT:-}" ]; then
  hang_limit=(timeout -k 10 "$FUZZ_TIME_LIMIT")
elif [ -z "${FUZZ_RUNS:-}" ]; then
  hang_limit=(timeout -k 10 $((seconds + 120)))
else
  hang_limit=()
fi
# One target: its processes, their result, and a line of figures. Returns
# non-zero when a process failed.
fuzz_target() {
  local name=$1 program=$2 seeds=$3 maxlen=$4 options=${*:5}
  local artifacts="$dir/$name-artifacts"
  local corpus="${FUZZ_CORPUS:-$work}/$name"
  local limit pids=() job status failed=0
  mkdir -p "$artifacts" "$corpus"
  if [ -n "${FUZZ_RUNS:-}" ]; then
    echo "run-fuzz: $name for $FUZZ_RUNS inputs in $jobs process(es)"
    limit=(-runs=$(( (FUZZ_RUNS + jobs - 1) / jobs )))
  else
    echo "run-fuzz: $name for ${seconds}s in $jobs process(es)"
    limit=(-max_total_time="$seconds")
  fi
  for job in $(seq 1 "$jobs"); do
    # shellcheck disable=SC2086 # options are separate words
    "${hang_limit[@]}" "$dir/$program" "${limit[@]}" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 ${options:-} \
      -artifact_prefix="$artifacts/" "$corpus" "$seeds" 2>"$work/$name.$job.log" &
    pids+=($!)
  done
  for job in $(seq 1 "$jobs"); do
    status=0
    wait "${pids[$((job - 1))]}" || status=$?
    if [ "$status" != 0 ]; then
      tail -n 60 "$work/$name.$job.log"
      # timeout's own statuses: 124 after its signal, 137 after the kill.
      if [ ${#hang_limit[@]} -gt 0 ] && { [ "$status" = 124 ] || [ "$status" = 137 ]; }; then
        echo "run-fuzz: $name (process $job) did not end within ${hang_limit[3]} s"
      fi
      failed=1
    fi
  done
  if [ "$failed" = 1 ]; then
    echo "run-fuzz: failing input kept in $artifacts (replay: $dir/$program <file>)"
    return 1
  fi
  # Every process ends with "Done <n> runs in <s> second(s)".
  cat "$work/$name".*.log | awk -v name="$name" -v jobs="$jobs" \
    '/^Done [0-9]+ runs/ { runs += $2; if ($5 > secs) secs = $5 }
     END { printf "run-fuzz: %s: %d inputs in %d s (%d process(es))\n", name, runs, secs, jobs }'
}

# The targets run side by side, as many at once as there are cores for their
# processes (FUZZ_PARALLEL sets how many): each still has its whole time or
# its inputs, and a run takes a fraction of the time one after another took.
# Each target's report is printed whole, in the order above, when all end.
parallel=${FUZZ_PARALLEL:-$(( $(nproc) / jobs ))}
[ "$parallel" -ge 1 ] || parallel=1
started=()
for t in "${targets[@]}"; do
  read -r name _ <<<"$t"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  # shellcheck disable=SC2086 # the target's fields are separate words
  (
    status=0
    fuzz_target $t || status=$?
    echo "$status" >"$work/$name.status"
  ) >"$work/$name.report" 2>&1 &
  started+=("$name")
done
wait
failed=0
for name in "${started[@]}"; do
  if [ "$(cat "$work/$name.status" 2>/dev/null)" = 0 ]; then
    cat "$work/$name.report"
  else
    cat "$work/$name.report" >&2
    failed=1
  fi
done
exit "$failed"
