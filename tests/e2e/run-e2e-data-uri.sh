#!/usr/bin/env bash
# The Data URI forms end to end, by keyboard, mouse and the X clipboard: a
# picture put on the clipboard as image/png is pasted into Memo1, Ctrl+Shift+C
# puts its Data URI on the clipboard (checked against `file --mime-type` and
# `base64 -w0`), and the URI, the CSS declaration and the <img> tag pasted
# back each make Button4 write the picture's own bytes. The menu's entries
# are picture_transfer_tests', in the window itself.
#
#   run-e2e-data-uri.sh QUENDEREL
set -euo pipefail

needed=(jwm file)
source "$(dirname "$0")/lib.sh" "$@"
start_x_server
start_window_manager

png=$tmp/picture.png
cp "$here/../convert/pictures/picture.png" "$png"
type=$(file --mime-type -b "$png")
uri="data:$type;base64,$(base64 -w0 "$png")"
printf '%s' "$uri" >"$tmp/uri"
printf 'background-image: url("%s");' "$uri" >"$tmp/css"
printf '<img width="40" height="30" src="%s" />' "$uri" >"$tmp/html"

start_app

log "a picture on the clipboard, and no text, pasted with Ctrl+V"
xclip -selection clipboard -t image/png -i "$png"
click "$main" "${memo1[@]}"
key ctrl+v
key ctrl+a ctrl+c
{ base64 -w0 "$png"; printf '\r\n'; } >"$tmp/expected-text"
wait_until "the picture's Base64 text in Memo1" 10 clipboard_equals "$tmp/expected-text"

log "Ctrl+Shift+C copies the Data URI, which is read only when pasted: edits after it are not in it"
key ctrl+shift+c
key ctrl+Home Delete Delete
wait_until "the Data URI on the clipboard" 10 clipboard_equals "$tmp/uri"

log "each form pasted back gives the picture's bytes"
n=0
for form in uri css html; do
  xclip -selection clipboard -i "$tmp/$form"
  activate "$main"
  click "$main" "${memo1[@]}"
  key ctrl+a ctrl+v
  rm -f "$run_dir/temp.png"
  key Tab Tab space  # Button3, then Button4
  n=$((n + 1))
  expect_opened "$n" "file://$run_dir"
  cmp "$run_dir/temp.png" "$png" || fail "the $form form gave other bytes than the picture"
  key shift+Tab shift+Tab
done

close_with_alt_f4
log "passed"
