#!/usr/bin/env bash
# Builds the libraries below the window (platform, coder with its kernels,
# convert) and their tests for 64-bit and 32-bit Windows with mingw-w64, in
# build-win64/ and build-win32/, and runs the tests under Wine, in a Wine
# prefix made for this run and removed after it. Installs missing packages
# first.
#
#   QUENDEREL_WINDOWS_TARGETS  the targets to build and test (default: "64 32")
set -euo pipefail
cd "$(dirname "$0")/.."

QUENDEREL_WINDOWS=1 scripts/deps.sh

wine_dir=/usr/lib/wine
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
cleanup() {
  "$wine_dir/wineserver" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# Windows need a display under Wine: a private X server for the run, with
# no window manager, made before the server so that Wine's services use it.
display_file=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do
  grep -q '^[0-9]' "$display_file" && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb exited" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$display_file")
rm -f "$display_file"

# A server that stays for the whole run, with Wine's own services started
# before any test by making the prefix and one more call: otherwise each test
# starts a server, or services, of its own, which keep CTest waiting on the
# test's output pipes after the test has ended. Nothing of Wine's may hold
# this script's output either.
"$wine_dir/wineserver" -p >/dev/null 2>&1
"$wine_dir/wine64" wineboot --init >/dev/null 2>&1
"$wine_dir/wine64" cmd /c exit >/dev/null 2>&1

for bits in ${QUENDEREL_WINDOWS_TARGETS:-64 32}; do
  case $bits in
    64) toolchain=cmake/mingw-w64-x86_64.cmake ;;
    32) toolchain=cmake/mingw-w64-i686.cmake ;;
    *) echo "no Windows target $bits" >&2; exit 2 ;;
  esac
  build=build-win$bits
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DQUENDEREL_BUILD_APP=OFF -DQUENDEREL_WARNINGS_AS_ERRORS=ON
  cmake --build "$build" -j"$(nproc)"
  scripts/run-ctest.sh "$build"
done
