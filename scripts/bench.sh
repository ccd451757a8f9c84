#!/usr/bin/env bash
# Builds the benchmarks and prints their figures: the coder kernels and whole
# coder roads beside OpenSSL and memcpy, the text area with the text of big
# pictures (offscreen, then with accessibility on), the copy entries' forms
# against a plain copy, the two converter actions
# through the window offscreen, the picture dialog's preview, and the real
# program on its own X server (bench/display-bench.sh). Extra arguments go to
# the coder benchmark (for example --benchmark_format=json).
# QUENDEREL_BENCH_PEERS=<folder> holding the unpacked simdutf/ and aklomp/
# source trees adds their Base64 coders to the coder benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

QUENDEREL_BENCH=1 scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUENDEREL_BUILD_BENCH=ON -DQUENDEREL_BUILD_TESTS=OFF \
  -DQUENDEREL_BENCH_PEERS="${QUENDEREL_BENCH_PEERS:-}"
cmake --build build-bench -j"$(nproc)" --target coder_bench memo_bench copy_bench action_bench preview_bench \
  quenderel display_probe

build-bench/bench/coder_bench "$@"
QT_QPA_PLATFORM=offscreen build-bench/bench/memo_bench
# Again on Xvfb with the AT-SPI bus and Qt's accessibility bridge on.
tests/support/with-desktop-session.sh build-bench/bench/memo_bench
QT_QPA_PLATFORM=offscreen build-bench/bench/copy_bench
build-bench/bench/action_bench
QT_QPA_PLATFORM=offscreen build-bench/bench/preview_bench
bench/display-bench.sh build-bench/app/qt/quenderel build-bench/bench/display_probe
