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

needed=(jwm)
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

  for name in converter tips about converter@2x; do
    to_png "$tmp/$name.ppm" "$shots/$name.png"
    log "wrote $shots/$name.png"
  done
  exit 0
fi

# --- The test ----------------------------------------------------------------

update_page='https://orvanta.com/?qq=Morvellan1.0.20150410'
missing="$tmp/no such picture.png"
chosen="$tmp/my picture.png"
cp "$picture" "$chosen"
{
  base64 -w0 "$chosen"
  printf '\r\n'
} >"$tmp/expected-text"

start_app

log "keyboard order from the start: Exit, update, tab bar, text, Button3"
# The focus starts on Exit, so one Tab reaches the update button.
key Tab space
expect_opened 1 "$update_page"
# Two more Tabs (the tab bar, then the text area) put the focus in the text.
key Tab Tab ctrl+a ctrl+c
wait_until "the banner on the clipboard" 10 clipboard_has_line ' # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式'

log "a missing file shows the error box, dismissed with Enter"
choose_in_dialog "$missing" key Tab space
# Found by its caption. Its text cannot be read from outside (Qt's message
# box copies its text only on Windows); window_tests checks it in-process.
box=$(find_window "the Quenderel message box" '^Quenderel$')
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
log "passed"
