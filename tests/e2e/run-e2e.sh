#!/usr/bin/env bash
# Drives the built program under a private X server as a user would: real
# clicks and key presses (XTEST, through xdotool), the text read back through
# the X clipboard, and the calls to the browser and the file manager caught
# by a stand-in xdg-open that only records its arguments.
#
#   run-e2e.sh QUENDEREL                       the end-to-end test
#   run-e2e.sh --screenshots DIR QUENDEREL     pictures of the window for DIR
#
# QUENDEREL is the built executable. It is copied into a temporary folder and
# run from there, since the program writes temp.png beside itself.
#
# Plain Xvfb has no window manager, and nothing handles Alt+F4 without one:
# Qt leaves closing by keyboard to the window manager, and the key press
# simply reaches the focused widget. So a small window manager, JWM, runs
# with a configuration that binds Alt+F4 to "close" and nothing else; the
# window then gets WM_DELETE_WINDOW exactly as on a desktop.
set -euo pipefail

needed=(jwm xprop)
source "$(dirname "$0")/lib.sh" "$@"
start_x_server
start_window_manager

# --- Screenshots ------------------------------------------------------------

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  start_app
  xdotool mousemove --sync 0 0
  settled_capture "$main" "$tmp/converter.ppm"
  click "$main" 98 12   # the 技巧 tab
  settled_capture "$main" "$tmp/tips.ppm" "$tmp/converter.ppm"
  click "$main" 139 12  # the 关于 tab
  settled_capture "$main" "$tmp/about.ppm" "$tmp/tips.ppm"
  close_with_alt_f4

  start_app QT_SCALE_FACTOR=2
  xdotool mousemove --sync 0 0
  settled_capture "$main" "$tmp/converter@2x.ppm"
  close_with_alt_f4

  # Memo1's menu over a picture pasted from the clipboard: the window and
  # the menu, cut from the screen.
  start_app
  xclip -selection clipboard -t image/png -i "$here/../convert/pictures/picture.png"
  click "$main" "${memo1[@]}"
  key ctrl+v
  before=$(xdotool search --onlyvisible --pid "$app_pid" '' | sort)
  xdotool mousemove --sync --window "$main" 300 40 click 3
  menu_window() {
    menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$app_pid" '' | sort) |
      head -n1)
    [ -n "$menu" ]
  }
  wait_until "Memo1's menu" 10 menu_window
  # The box holding the window and its menu, on the screen.
  box=$(box_of "$main" "$menu")
  settled_capture root "$tmp/screen.ppm"
  convert "$tmp/screen.ppm" -crop "$box" +repage "$tmp/memo-menu.ppm"
  key Escape
  close_with_alt_f4

  for name in converter tips about converter@2x memo-menu; do
    to_png "$tmp/$name.ppm" "$shots/$name.png"
    log "wrote $shots/$name.png"
  done
  exit 0
fi

# --- The test ----------------------------------------------------------------

# The caption as the window manager and the task bar read it: the X server's
# _NET_WM_NAME (what Qt's own window title does not show, such as a suffix
# the platform adds) and the name xdotool reports.
expect_caption() {
  local window=$1 what=$2 expected=$3 net name
  net=$(xprop -id "$window" _NET_WM_NAME) || fail "no _NET_WM_NAME on $what"
  [ "$net" = "_NET_WM_NAME(UTF8_STRING) = \"$expected\"" ] ||
    fail "$what: the X server holds '$net', expected the caption \"$expected\""
  name=$(xdotool getwindowname "$window")
  [ "$name" = "$expected" ] || fail "$what is named '$name', expected '$expected'"
}

update_page='https://orvanta.com/?qq=Morvellan1.0.20150410'
missing="$tmp/no such picture.png"
chosen="$tmp/my picture.png"
cp "$picture" "$chosen"
{
  base64 -w0 "$chosen"
  printf '\r\n'
} >"$tmp/expected-text"

start_app
log "the main window's caption is exactly the product title and version"
expect_caption "$main" "the main window" 'Orvanta1.0.20150410'

log "keyboard order from the start: Exit, update, tab bar, text, Button3"
# The focus starts on Exit, so one Tab reaches the update button.
key Tab space
expect_opened 1 "$update_page"
# Two more Tabs (the tab bar, then the text area) put the focus in the text.
key Tab Tab ctrl+a ctrl+c
wait_until "the banner on the clipboard" 10 clipboard_has_line ' # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式'

log "a missing file shows the error box, dismissed with Enter"
open_dialog key Tab space
expect_caption "$dialog" "the picture dialog" 'Open'
answer_dialog "$missing"
# Found by its caption. Its text cannot be read from outside (Qt's message
# box copies its text only on Windows); window_tests checks it in-process.
box=$(find_window "the Quenderel message box" '^Quenderel$')
expect_caption "$box" "the error box" 'Quenderel'
activate "$box"
key Return
wait_until "the message box to close" 10 no_window '^Quenderel$'

log "a picture chosen with the mouse becomes its Base64 text"
activate "$main"
choose_in_dialog "$chosen" click "$main" "${button3[@]}"
activate "$main"
click "$main" "${memo1[@]}"
key ctrl+a ctrl+c
wait_until "the picture's Base64 text on the clipboard" 10 clipboard_equals "$tmp/expected-text"

log "the text goes back to temp.png and the folder opens once"
# From the text, Tab reaches Button3, then Button4.
key Tab Tab space
expect_opened 2 "file://$run_dir"
cmp "$run_dir/temp.png" "$chosen" || fail "temp.png differs from the picture"

log "Alt+F4 closes the window and the program ends with 0"
close_with_alt_f4
[ "$(wc -l <"$opened")" -eq 2 ] || fail "xdg-open was called $(wc -l <"$opened") times, expected 2: $(cat "$opened")"

log "the program wrote nothing but temp.png: nothing in its home and configuration folders"
# The picture dialog was used twice above, so Qt's own record of the
# folders it visited (QtProject.conf) would be there by now.
# Without a session bus in this bare X session, the D-Bus library starts one
# for the display and notes its address under ~/.dbus; on a desktop the
# session already has its bus. That note is the bus's, not the program's.
left=$(cd "$tmp/home" && find . -mindepth 1 ! -path './.dbus' ! -path './.dbus/*' | sort)
[ -z "$left" ] || fail "the program left files in its fresh HOME: $(echo $left)"
left=$(cd "$run_dir" && find . -mindepth 1 ! -name quenderel ! -name temp.png)
[ -z "$left" ] || fail "the program left files beside itself: $(echo $left)"
log "passed"
