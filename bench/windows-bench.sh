#!/usr/bin/env bash
# Builds the Win32 window's benchmark (bench/windows/) for 64-bit Windows in
# build-win64-bench/ and runs it under Wine, in a Wine prefix made for the
# run and removed after it, on an X server of its own, so that the window is
# shown and painted as on a desktop. Installs missing packages first.
# Arguments go to the benchmark: the number of runs (5 unless given).
#
#   bench/windows-bench.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

QUENDEREL_WINDOWS=1 scripts/deps.sh

build=build-win64-bench
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUENDEREL_BUILD_APP=ON -DQUENDEREL_BUILD_TESTS=OFF \
  -DQUENDEREL_BUILD_BENCH=ON -DQUENDEREL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target window_bench

wine_dir=/usr/lib/wine
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb_pid=
display_file=$(mktemp)
cleanup() {
  "$wine_dir/wineserver" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$display_file"
}
trap cleanup EXIT

# Wine makes top-level windows only on an X display. With no window manager,
# Wine draws the frame itself ("Managed" off below).
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do
  grep -q '^[0-9]' "$display_file" && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb exited" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$display_file")

# One server for the run, the prefix made and Wine's services started before
# the benchmark, so that none of that start-up falls into its figures.
"$wine_dir/wineserver" -p >/dev/null 2>&1
"$wine_dir/wine64" wineboot --init >/dev/null 2>&1
"$wine_dir/wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wine_dir/wine64" cmd /c exit >/dev/null 2>&1

"$wine_dir/wine64" "$build/bench/windows/window_bench.exe" "$@" | tr -d '\r'
