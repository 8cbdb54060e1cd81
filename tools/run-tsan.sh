#!/usr/bin/env bash
# Builds the tests whose code runs on several threads (keyboard traffic, the
# MIDI layer, the extension's threads, queues and service) with clang-14's
# ThreadSanitizer in build-tsan/ and runs them. Reports in Qt's own waits,
# which are not instrumented, are suppressed by tools/tsan.supp.
#   tools/run-tsan.sh [build folder]      default: build-tsan
# Exits 0 without running when clang-14 is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-tsan}
if ! command -v clang++-14 >/dev/null; then
  echo "run-tsan: clang++-14 not found, thread-sanitizer run skipped"
  exit 0
fi

targets=(
  protocol_keyboard_tests device_model_device_test
  device_midi_parser_test device_midi_transport_test device_midi_registry_test device_midi_ports_test
  device_midi_keyboard_ports_test
  extension_base_test extension_queue_test extension_service_test extension_end_to_end_test
)

CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQZ_SANITIZE_THREAD=ON -DQZ_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp"
# Only the programs built above have tests; the others are listed as not built.
ctest --test-dir "$dir" --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300 -L '^(device|extension)$' -E '_NOT_BUILT$'
