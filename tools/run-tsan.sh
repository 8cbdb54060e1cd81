#!/usr/bin/env bash
# Builds the tests whose code runs on several threads (keyboard traffic, the
# MIDI layer, the extension's threads, queues and service) and the widget
# tests of the controls and the editor (the window's thread with the keyboard's
# input thread and the scan thread) with clang-14's ThreadSanitizer in
# build-tsan/ and runs them.
#   tools/run-tsan.sh [build folder]      default: build-tsan
# Without clang-14 it skips the run and exits 0, except under CI (CI=true),
# where a run that cannot happen is a failure.
#
# The toolkit's libraries are not built for the sanitizer: it sees their work
# only through the calls they make into the C library (malloc, free, memcpy,
# ...), without the atomic operations and futex locks around them, and would
# report those half-seen accesses as races. ignore_noninstrumented_modules
# leaves them out; every access of our own code is still checked, on whatever
# thread it runs (a QThread's run(), the event loop). Our waits and recursive
# mutexes inside the toolkit carry notes (platform/SanitizerNotes.h), and
# tools/tsan.supp holds what must still be suppressed, by function name.
# Before the tests, a program with a deliberate race on a QThread must be
# reported under these settings, or the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-tsan}
if ! command -v clang++-14 >/dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "run-tsan: clang++-14 not found, and CI needs the thread-sanitizer run" >&2
    exit 1
  fi
  echo "run-tsan: clang++-14 not found, thread-sanitizer run skipped"
  exit 0
fi

targets=(
  qz_tsan_race_check
  protocol_keyboard_tests device_model_device_test
  device_midi_parser_test device_midi_transport_test device_midi_registry_test device_midi_ports_test
  device_midi_keyboard_ports_test
  extension_base_test extension_queue_test extension_service_test extension_end_to_end_test
  controls_constants_test controls_skin_images_test controls_skin_fonts_test controls_skin_sheet_test
  controls_tests controls_keyboard_tests controls_pointer_test controls_listview_test controls_popup_test
  controls_style_test controls_style_screenshot_test
  editor_helpers_test editor_parts_test editor_main_window_test editor_template_page_test editor_library_test
  editor_commands_test editor_user_path_test
  editor_screenshot_test editor_library_screenshot_test editor_template_screenshot_test
)

# Tests that start another process stay out: a fork under clang-14's
# ThreadSanitizer runtime ends the test program ("CHECK failed" in the
# runtime's ForkAfter), whatever the child is.
#   the second start of the real editor, which must raise the running one,
#   and the starts of the real editor that must fail or say why
#   the scans in the menus' tests, which start the fake scanner
#   the user bank save killed half-way, which starts the saving program,
#   and the saves as another user, which start it as that user
#   the settings saves killed or stopped, which start the settings' saver
#   the overlay screenshots and the evening scenario, which scan with it too,
#   and the knobs under the real pointer, which start xdotool
#     (these three programs are not built here)
forking=(
  'MainWindowFixture\.ASecondStartBringsTheRunningEditorForwardAndEnds'
  'ProgramStartTest\..*'
  'CommandsTest\.TheScanShowsEachFileInOrderAndEndsWithAnEmptyLine'
  'CommandsTest\.AScanOverlayThatGoesMidScanWaitsForItsWorker'
  'UserBankFilesTest\.ASaveKilledHalfWayLeavesWholeFiles'
  'UserBankFilesTest\.AReplacedBankFileKeepsItsModeAndOwner'
  'UserBankFilesTest\.AnExportKeepsWhatTheUserSetAndReplacesOnlyARegularFile'
  'UserBankFilesTest\.ANewBankInADropBoxIsSaved'
  'SettingsLeftovers\..*'
  'editor_overlay_screenshots'
  'editor_scenario'
  'editor_pointer_xvfb'
)

# Line tables are all the reports need of the debug information, and they
# take less to compile than the full -g.
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
  -DQZ_SANITIZE_THREAD=ON -DQZ_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$PWD/tools/tsan.supp"

# The settings above must leave a plain race between main() and a QThread
# visible: the program exits non-zero with the sanitizer's report.
status=0
report=$(timeout 120 "$dir/tests/support/qz_tsan_race_check" 2>&1) || status=$?
if [ "$status" = 0 ] || ! grep -q "WARNING: ThreadSanitizer: data race" <<<"$report"; then
  echo "$report" >&2
  echo "run-tsan: the deliberate race on a QThread was not reported (exit $status): these settings hide races" >&2
  exit 1
fi
echo "run-tsan: the deliberate race on a QThread is reported"

# Only the programs built above have tests; the others are listed as not built.
excluded=$(IFS='|'; echo "${forking[*]}")
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "${JOBS:-$(nproc)}" --timeout 300 \
  -L '^(device|extension|controls|editor)$' -E "_NOT_BUILT\$|^($excluded)\$"
