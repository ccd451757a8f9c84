#!/usr/bin/env bash
# Makes the zips handed out, dist/quenderel-<version>-win64.zip and
# -win32.zip, each holding quenderel.exe (statically linked, stripped, and
# importing only DLLs every Windows from 10 on has) and README.txt. Every
# Windows build makes its zip, and the Windows tests run the program
# unpacked from it: this runs them, and a zip goes into dist/ only once its
# build's tests have passed.
#
#   QUENDEREL_WINDOWS_TARGETS  the targets to package (default: "64 32")
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/test-windows.sh
