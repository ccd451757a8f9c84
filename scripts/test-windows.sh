#!/usr/bin/env bash
# Builds the program (the Win32 window on platform, coder with its kernels,
# convert and design) and its tests for 64-bit and 32-bit Windows with
# mingw-w64, in build-win64/ and build-win32/, and runs the tests under Wine,
# in a Wine prefix made for this run and removed after it, with an X server
# of its own for the windows. Each build makes the zip handed out, whose
# program the end-to-end test runs; once a build's tests pass, its zip is
# copied into dist/. Installs missing packages first.
#
#   QUENDEREL_WINDOWS_TARGETS  the targets to build and test (default: "64 32")
set -euo pipefail
cd "$(dirname "$0")/.."

QUENDEREL_WINDOWS=1 scripts/deps.sh

source scripts/wine-session.sh

# Whether this machine's kernel runs 32-bit x86 programs: one built without
# IA-32 emulation refuses the 32-bit Wine loader with "Exec format error"
# (status 126), and there the 32-bit tests cannot run at all.
runs_32_bit_programs() {
  local status=0
  "$wine_dir/wine" --version >/dev/null 2>&1 || status=$?
  [ "$status" -ne 126 ]
}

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
  if [ "$bits" = 32 ] && ! runs_32_bit_programs; then
    echo "SKIPPED: the 32-bit Windows tests: this machine's kernel cannot run 32-bit programs" \
      "(no IA-32 emulation), so Wine cannot start them; $build is built, not tested," \
      "and its zip is not copied into dist/." >&2
    continue
  fi
  scripts/run-ctest.sh "$build"
  mkdir -p dist
  cp "$build"/quenderel-*-win"$bits".zip dist/
  echo "dist/: $(cd "$build" && ls quenderel-*-win"$bits".zip), tested"
done
