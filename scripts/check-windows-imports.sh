#!/usr/bin/env bash
# Checks that a Windows program imports no DLL but those named here, each of
# which every Windows from Windows 10 on has in its system folder, so that
# the program runs from a zip with no other file. Prints the DLLs it
# imports; fails, naming them, on any other.
#
#   check-windows-imports.sh OBJDUMP PROGRAM.EXE
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 OBJDUMP PROGRAM.EXE" >&2; exit 2; }
objdump=$1 program=$2

# Each is part of every edition of Windows 10 and 11, the N editions and
# both architectures' system folders included.
system_dlls=(
  comctl32.dll         # common controls
  comdlg32.dll         # the file dialog
  gdi32.dll            # drawing, fonts
  imm32.dll            # input methods
  kernel32.dll         # files, processes, memory
  msvcrt.dll           # mingw-w64's C run-time library
  ole32.dll            # COM, for WIC's picture decoders
  oleacc.dll           # Active Accessibility
  oleaut32.dll         # VARIANT and BSTR, for accessibility
  shell32.dll          # starting Explorer and the browser
  uiautomationcore.dll # UI Automation
  user32.dll           # windows, messages
)

# Imports and delay-loaded imports alike; Windows matches names without case.
imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' |
  sort -u)
[ -n "$imports" ] || { echo "$program: no imports found by $objdump" >&2; exit 1; }
others=$(comm -23 <(echo "$imports") <(printf '%s\n' "${system_dlls[@]}" | sort))
if [ -n "$others" ]; then
  echo "$(basename "$program") needs DLLs outside those every Windows from 10 on has:" \
    "$(echo $others)" >&2
  exit 1
fi
echo "$(basename "$program") imports only system DLLs: $(echo $imports)"
