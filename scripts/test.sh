#!/usr/bin/env bash
# Builds everything and runs every test. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/check-format.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUENDEREL_WARNINGS_AS_ERRORS=ON
cmake --build build -j"$(nproc)"
scripts/run-ctest.sh build

# The libraries below the window again, built for Windows and run under Wine.
scripts/test-windows.sh

# The libraries, the fuzz replays and the window's offscreen tests built for
# AArch64, and the coder for big-endian s390x, run under QEMU.
scripts/test-cross.sh

# Under CI (CI=true), or when asked with QUENDEREL_FULL=1: each fuzz target
# for a minute, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, each in a build folder of its own.
if [ "${CI:-}" = true ] || [ "${QUENDEREL_FULL:-}" = 1 ]; then
  fuzz/run-fuzzers.sh
  scripts/test-sanitized.sh
fi
