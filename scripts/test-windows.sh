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

wine_dir=/usr/lib/wine
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
cleanup() {
  "$wine_dir/wineserver" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$display_file"
}
display_file=$(mktemp)
trap cleanup EXIT

# Wine makes top-level windows only on an X display: the window tests get
# one for the whole run. Without a window manager, Wine draws the frames
# itself ("Managed" off below), and a window closes at once instead of after
# Wine's wait for a manager that is not there.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do
  grep -q '^[0-9]' "$display_file" && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb exited" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$display_file")

# A server that stays for the whole run, with Wine's own services started
# before any test by making the prefix and one more call: otherwise each test
# starts a server, or services, of its own, which keep CTest waiting on the
# test's output pipes after the test has ended. Nothing of Wine's may hold
# this script's output either.
"$wine_dir/wineserver" -p >/dev/null 2>&1
"$wine_dir/wine64" wineboot --init >/dev/null 2>&1
"$wine_dir/wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wine_dir/wine64" cmd /c exit >/dev/null 2>&1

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
