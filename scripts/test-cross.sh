#!/usr/bin/env bash
# Builds for other processors with Debian's cross compilers and runs the
# tests under QEMU's user-mode emulation: AArch64 (64-bit ARM), in
# build-aarch64/, with the Qt window, every library's tests (the coder's with
# each kernel, NEON too), the fuzz replays and the window's offscreen suites;
# s390x, a big-endian processor, in build-s390x/, the coder's and the
# conversions' tests with the scalar kernel. Installs missing packages first.
#
#   QUENDEREL_CROSS_TARGETS  the targets to build and test (default: "aarch64 s390x")
set -euo pipefail
cd "$(dirname "$0")/.."

QUENDEREL_CROSS=1 scripts/deps.sh

# The scripts of the e2e, desktop and desktop-session tests start the
# target's program without the emulator, which this machine's kernel cannot
# run. (The window suites start their copies under it: RunSuite.h.)
unemulated='^(e2e|desktop)\.|^textarea\.TextBufferDesktop$'

for target in ${QUENDEREL_CROSS_TARGETS:-aarch64 s390x}; do
  build=build-$target
  start=$SECONDS
  case $target in
    aarch64)
      cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
        -DCMAKE_BUILD_TYPE=Release -DQUENDEREL_WARNINGS_AS_ERRORS=ON -DQUENDEREL_BUILD_APP=ON
      cmake --build "$build" -j"$(nproc)"
      echo "SKIPPED on $target: the e2e, desktop and desktop-session tests: their scripts" \
        "start the target's program outside the emulator" >&2
      QT_QPA_PLATFORM=offscreen scripts/run-ctest.sh "$build" -E "$unemulated"
      ;;
    s390x)
      cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake \
        -DCMAKE_BUILD_TYPE=Release -DQUENDEREL_WARNINGS_AS_ERRORS=ON -DQUENDEREL_BUILD_APP=OFF
      cmake --build "$build" -j"$(nproc)" --target coder_tests convert_tests
      scripts/run-ctest.sh "$build" -R '^(coder\.|convert$)'
      ;;
    *) echo "no cross target $target" >&2; exit 2 ;;
  esac
  echo "$target: built and tested in $((SECONDS - start)) s"
done
