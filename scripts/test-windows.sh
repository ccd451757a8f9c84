#!/usr/bin/env bash
# Builds the program (the Win32 window on platform, coder with its kernels,
# convert and design) and its tests for 64-bit and 32-bit Windows with
# mingw-w64, in build-win64/ and build-win32/, and runs the tests under Wine,
# in a Wine prefix made for this run and removed after it, with an X server
# of its own for the windows. Installs missing packages first.
#
#   QUENDEREL_WINDOWS_TARGETS  the targets to build and test (default: "64 32")
set -euo pipefail
cd "$(dirname "$0")/.."

QUENDEREL_WINDOWS=1 scripts/deps.sh

source scripts/wine-session.sh

for bits in ${QUENDEREL_WINDOWS_TARGETS:-64 32}; do
  case $bits in
    64) toolchain=cmake/mingw-w64-x86_64.cmake ;;
    32) toolchain=cmake/mingw-w64-i686.cmake ;;
    *) echo "no Windows target $bits" >&2; exit 2 ;;
  esac
  build=build-win$bits
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DQUENDEREL_BUILD_APP=ON -DQUENDEREL_WARNINGS_AS_ERRORS=ON
  cmake --build "$build" -j"$(nproc)"
  scripts/run-ctest.sh "$build"
done
