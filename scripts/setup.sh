#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run.
# Idempotent: only packages that are missing are installed.
#   scripts/setup.sh            the native build, its tests and the editor
#   scripts/setup.sh --windows  also the cross-compilers for the extension's
#                               Windows modules and 64-bit Wine to test them
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  lld  # the faster linker the native builds use when it is there
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libasound2-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth
  xdotool  # the real-pointer tests press and move the X pointer with it
  fonts-dejavu-core  # the manual's faces (DejaVu Sans, DejaVu Sans Mono), the skin fonts' source
  libxml2-utils
  python3-fonttools  # tools/skinfont derives the skin fonts from DejaVu Sans
  desktop-file-utils poppler-utils  # the desktop entry's and the manual's tests
  lintian  # the Debian package test checks the package with it
  acl  # the save tests give files an access list with setfacl
)

# The -posix compilers: the -win32 thread model lacks std::thread and std::mutex.
# Only 64-bit Wine: the 32-bit module is built and checked, never run.
WINDOWS_PACKAGES=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  googletest
  wine wine64
)

for arg in "$@"; do
  case "$arg" in
    --windows) PACKAGES+=("${WINDOWS_PACKAGES[@]}") ;;
    *) echo "usage: $0 [--windows]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: root is needed to install packages" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Several builds may run set-up at once: wait for the package lock instead of failing.
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi
