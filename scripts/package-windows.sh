#!/usr/bin/env bash
# Builds the Windows program for 64-bit and 32-bit Windows (in build-win64/
# and build-win32/, as scripts/test-windows.sh does) and writes
# dist/quenderel-<version>-win64.zip and -win32.zip, each holding
# quenderel.exe, statically linked and stripped, and README.txt.
#
#   QUENDEREL_WINDOWS_TARGETS  the targets to package (default: "64 32")
set -euo pipefail
cd "$(dirname "$0")/.."

QUENDEREL_WINDOWS=1 scripts/deps.sh

# The version the window shows, from the design, where it is written once.
version=$(sed -n 's/.*kVersionText = u"\([^"]*\)".*/\1/p' design/Product.h)
[ -n "$version" ] || { echo "no version text in design/Product.h" >&2; exit 1; }

# The DLLs every Windows has; the program may need no other.
system_dlls='^(advapi32|comctl32|comdlg32|gdi32|kernel32|msvcrt|ole32|shell32|user32)\.dll$'

mkdir -p dist
for bits in ${QUENDEREL_WINDOWS_TARGETS:-64 32}; do
  case $bits in
    64) toolchain=cmake/mingw-w64-x86_64.cmake triple=x86_64-w64-mingw32 ;;
    32) toolchain=cmake/mingw-w64-i686.cmake triple=i686-w64-mingw32 ;;
    *) echo "no Windows target $bits" >&2; exit 2 ;;
  esac
  build=build-win$bits
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DQUENDEREL_BUILD_APP=ON -DQUENDEREL_WARNINGS_AS_ERRORS=ON
  cmake --build "$build" --target quenderel -j"$(nproc)"

  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  "$triple-strip" -o "$stage/quenderel.exe" "$build/win32app/quenderel.exe"
  others=$("$triple-objdump" -p "$stage/quenderel.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    tr 'A-Z' 'a-z' | grep -Ev "$system_dlls" || true)
  [ -z "$others" ] || { echo "quenderel.exe ($bits-bit) needs DLLs of its own: $others" >&2; exit 1; }
  # Windows reads README.txt in Notepad: CR LF line ends.
  sed 's/$/\r/' win32app/package/README.txt >"$stage/README.txt"

  zip=dist/quenderel-$version-win$bits.zip
  rm -f "$zip"
  (cd "$stage" && cmake -E tar cf "$OLDPWD/$zip" --format=zip --mtime=2015-04-10 \
    quenderel.exe README.txt)
  rm -rf "$stage"
  trap - EXIT
  echo "wrote $zip ($(stat -c %s "$zip") bytes)"
done
