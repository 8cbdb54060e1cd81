#!/usr/bin/env bash
# Builds the editor and starts it. Without a display it starts a virtual one.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target QZEditor

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found; starting the editor on a virtual display (Xvfb)"
  exec xvfb-run -a ./build/editor/QZEditor "$@"
fi
exec ./build/editor/QZEditor "$@"
