#!/usr/bin/env bash
# Pictures of the Windows program's main window as Wine draws it, frame
# included: on a private X server with a window manager (JWM), in a Wine
# prefix of its own for each scale, the window font (Tahoma) mapped to
# WenQuanYi Micro Hei so that the Chinese shows, as in the end-to-end test.
# Writes DIR/windows.png at 96 pixels per inch and DIR/windows@2x.png at 192
# (the prefix's LogPixels), and DIR/windows-menu.png and windows-menu@2x.png:
# Memo1's menu over the text of a picture dropped on Memo1 from X. Needs
# ImageMagick (import, convert) besides what scripts/deps.sh installs with
# QUENDEREL_WINDOWS=1.
#
#   scripts/windows-screenshots.sh DIR QUENDEREL.EXE
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 DIR QUENDEREL.EXE" >&2; exit 2; }
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
needed=(jwm xwininfo identify)
source "$(dirname "$0")/../tests/e2e/lib.sh" --screenshots "$1" "$2"
source "$(dirname "$0")/wine-prefix.sh"
mkdir -p "$shots"
mv "$run_dir/quenderel" "$run_dir/quenderel.exe"

start_x_server
start_window_manager

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
stop_wine() { [ -z "${WINEPREFIX:-}" ] || "$wineserver" -k 2>/dev/null || true; }
trap 'stop_wine; cleanup' EXIT

# A prefix made for the scale, its first start (6 s and more) taken before
# the program's.
make_prefix() {
  local dpi=$1
  export WINEPREFIX=$tmp/prefix-$dpi
  mkdir -p "$WINEPREFIX"
  init_wine_prefix "$wine" || fail "wineboot failed"
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /d 'WenQuanYi Micro Hei' /f \
    >/dev/null 2>&1
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1
  "$wine" cmd /c exit >/dev/null 2>&1
}

# The program runs through Wine, in the scale's prefix.
app_command=("$wine" "$run_dir/quenderel.exe")
app_env() {
  printf '%s\0' PATH="$tmp/bin:$PATH" HOME="$tmp/home" LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    XAUTHORITY="$XAUTHORITY" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES"
}

# The window manager's frame around the program's window.
frame_of() { xwininfo -tree -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }

# Memo1's menu over the text of a picture dropped on Memo1 from X, as a file
# manager drops it: the framed window and the menu, cut from the screen.
# `frame` is the window's frame, already captured into `$tmp/$2.ppm`.
shoot_menu() {
  local name=$1 window_shot=$2 scale=$3 X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  /usr/bin/python3 "$(dirname "$0")/../tests/e2e/xdnd-drop.py" "$main" \
    $((X + 270 * scale)) $((Y + 120 * scale)) "$(dirname "$0")/../tests/convert/pictures/picture.png" ||
    fail "the window refused the picture"
  settled_capture "$frame" "$tmp/dropped.ppm" "$tmp/$window_shot.ppm"
  local before
  before=$(xdotool search --onlyvisible --pid "$app_pid" '' | sort)
  xdotool mousemove --sync --window "$main" $((200 * scale)) $((60 * scale)) click 3
  menu_window() {
    menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$app_pid" '' | sort) |
      head -n1)
    [ -n "$menu" ]
  }
  wait_until "Memo1's menu" 10 menu_window
  settled_capture root "$tmp/screen.ppm"
  convert "$tmp/screen.ppm" -crop "$(box_of "$frame" "$menu")" +repage "$tmp/$name.ppm"
  to_png "$tmp/$name.ppm" "$shots/$name.png"
  log "wrote $shots/$name.png ($(identify -format '%w x %h' "$shots/$name.png"))"
  key Escape
}

# Starts the program, captures its framed window once it is drawn, then
# Memo1's menu over a dropped picture's text, and ends the prefix's
# programs.
shoot() {
  local suffix=$1 scale=$2 name=windows$1
  launch_app
  # Wine's start, and its wait for its COM service where that does not
  # start, take seconds.
  wait_until "the main window" 60 has_window '^Orvanta1\.0\.20150410$'
  main=$(visible_window '^Orvanta1\.0\.20150410$')
  activate "$main"
  xdotool mousemove --sync 0 0
  local frame
  frame=$(frame_of "$main")
  [ -n "$frame" ] || fail "no frame around the main window"
  settled_capture "$frame" "$tmp/$name.ppm"
  to_png "$tmp/$name.ppm" "$shots/$name.png"
  log "wrote $shots/$name.png ($(identify -format '%w x %h' "$shots/$name.png"))"
  shoot_menu "windows-menu$suffix" "$name" "$scale"
  stop_wine
  wait_until "the program to end" 20 app_exited
  app_pid=
}

make_prefix 96
shoot '' 1
make_prefix 192
shoot @2x 2
