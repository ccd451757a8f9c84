#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config clang-format
  qt6-base-dev fonts-wqy-microhei
  libgtest-dev
  xvfb xauth xdotool xclip jwm x11-utils
  desktop-file-utils appstream
  qt6-wayland weston
  qt6-translations-l10n at-spi2-core python3-pyatspi dbus-x11
  chromium file
)

# clang's libFuzzer builds the fuzz targets; only runs that fuzz need it: CI,
# QUENDEREL_FULL=1 and fuzz/run-fuzzers.sh.
if [ "${CI:-}" = true ] || [ "${QUENDEREL_FULL:-}" = 1 ] || [ "${QUENDEREL_FUZZ:-}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

# Google Benchmark and OpenSSL (a peer to compare with) for scripts/bench.sh,
# and Xlib with XTEST for the probe of its display benchmark.
if [ "${QUENDEREL_BENCH:-}" = 1 ]; then
  packages+=(libbenchmark-dev libssl-dev libx11-dev libxtst-dev)
fi

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# The Windows builds and their tests (scripts/test-windows.sh): mingw-w64's
# compilers, GoogleTest's source to build for them, and Wine to run the
# tests, 64-bit and 32-bit; Wine's 32-bit half needs the i386 architecture.
# Python's Xlib drops files on the window from X, as a file manager does.
if [ "${QUENDEREL_WINDOWS:-}" = 1 ]; then
  packages+=(googletest g++-mingw-w64-x86-64 wine64 g++-mingw-w64-i686 wine32:i386 python3-xlib)
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
  fi
fi

# The builds for other processors, tested under QEMU (scripts/test-cross.sh):
# the AArch64 and s390x cross compilers, GoogleTest's source to build for
# them, QEMU's user-mode emulation, and the arm64 C and C++ libraries and Qt
# from Debian's multiarch packages (Qt's build tools stay the host's).
if [ "${QUENDEREL_CROSS:-}" = 1 ]; then
  packages+=(googletest qemu-user g++-aarch64-linux-gnu g++-s390x-linux-gnu
    libc6:arm64 libstdc++6:arm64 qt6-base-dev:arm64)
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${as_root[@]}" dpkg --add-architecture arm64
  fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
