#!/usr/bin/env bash
# Makes the zip handed out for one Windows target: quenderel.exe, stripped
# and checked to import only DLLs that every Windows from 10 on has
# (check-windows-imports.sh), and README.txt from its template, with the
# line ends of Windows, whose Notepad reads it.
#
#   make-windows-zip.sh STRIP OBJDUMP WINE QUENDEREL.EXE README.TXT.IN BITS VERSION ZIP
set -euo pipefail
[ $# -eq 8 ] || {
  echo "usage: $0 STRIP OBJDUMP WINE QUENDEREL.EXE README.TXT.IN BITS VERSION ZIP" >&2
  exit 2
}
strip=$1 objdump=$2 wine=$3 program=$4 readme=$5 bits=$6 version=$7 zip=$8
here=$(cd "$(dirname "$0")" && pwd)

# The program's own calls need Windows 10 version 1607: it imports
# GetDpiForWindow and AdjustWindowRectExForDpi.
case $bits in
  64) windows="64-bit Windows" runs_on="64-bit Windows 10 (version 1607 or later) and Windows 11" ;;
  32) windows="32-bit Windows"
      runs_on="Windows 10 (version 1607 or later), 32-bit or 64-bit, and Windows 11" ;;
  *) echo "no Windows target $bits" >&2; exit 2 ;;
esac

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
"$strip" -o "$stage/quenderel.exe" "$program"
"$here/check-windows-imports.sh" "$objdump" "$stage/quenderel.exe"
# The imports as indented lines, for the template's line "@IMPORTS@".
export IMPORTS
IMPORTS=$("$objdump" -p "$stage/quenderel.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
  tr 'A-Z' 'a-z' | sort -u | paste -sd' ' | fold -s -w 70 | sed 's/^/  /; s/ *$//')
# From Wine's server, which runs where the 32-bit loader cannot.
wine_version=$("$(dirname "$wine")/wineserver" --version 2>&1)
awk '$0 == "@IMPORTS@" { print ENVIRON["IMPORTS"]; next } { print }' "$readme" |
  sed -e "s|@VERSION@|$version|g" -e "s|@WINDOWS@|$windows|g" -e "s|@RUNS_ON@|$runs_on|g" \
    -e "s|@WINE@|$wine_version|g" -e 's/$/\r/' >"$stage/README.txt"

rm -f "$zip"
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
(cd "$stage" && cmake -E tar cf "$zip" --format=zip --mtime=2015-04-10 quenderel.exe README.txt)
echo "wrote $zip ($(stat -c %s "$zip") bytes)"
