#!/usr/bin/env bash
# Builds everything again with AddressSanitizer (leaks checked at exit) and
# UndefinedBehaviorSanitizer, in a build folder of its own, and runs every
# test there; any report fails the test that raised it. The settings and the
# leak suppressions are in tests/sanitizers/.
#
#   QUENDEREL_SANITIZE_BUILD  the build folder (default: build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build=${QUENDEREL_SANITIZE_BUILD:-build-asan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDEREL_WARNINGS_AS_ERRORS=ON \
  -DQUENDEREL_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"

# AddressSanitizer's allocator stops the program on a request above 1 TiB
# instead of failing it with std::bad_alloc, so the test that a memory
# stream turns an impossible size into its expand error cannot run here.
export GTEST_FILTER=-MemoryStream.AnImpossibleSizeIsTheExpandError
scripts/run-ctest.sh "$build"
