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

WINE_SESSION_DLL_OVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" source scripts/wine-session.sh

"$wine_dir/wine64" "$build/bench/windows/window_bench.exe" "$@" | tr -d '\r'
