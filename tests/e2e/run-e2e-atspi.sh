#!/usr/bin/env bash
# What a screen reader gets from the built program: the program runs under a
# private X server inside its own D-Bus session with the AT-SPI bus, its
# accessibility bridge switched on, and the text areas are read over AT-SPI
# with pyatspi (tests/e2e/atspi-probe.py) while real key presses and clicks
# (xdotool) drive the window.
#
#   run-e2e-atspi.sh QUENDEREL
set -euo pipefail

/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "e2e: pyatspi is missing (scripts/deps.sh installs python3-pyatspi)" >&2; exit 2; }
[ -x /usr/libexec/at-spi-bus-launcher ] ||
  { echo "e2e: at-spi-bus-launcher is missing (scripts/deps.sh installs at-spi2-core)" >&2; exit 2; }

if [ -z "${QUENDEREL_IN_DBUS_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null ||
    { echo "e2e: dbus-run-session is missing (scripts/deps.sh installs dbus-x11)" >&2; exit 2; }
  # dbus-daemon's complaint that it may not raise its file limit is noise.
  QUENDEREL_IN_DBUS_SESSION=1 exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v 'fd limit' >&2)
fi

needed=(jwm dbus-send)
source "$(dirname "$0")/lib.sh"

start_x_server
start_window_manager
start_atspi_bus

chosen="$tmp/my picture.png"
cp "$picture" "$chosen"
base64_length=$(base64 -w0 "$chosen" | wc -c)

start_app DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Reads the object of the given accessible name over AT-SPI into $tmp/object
# (key=value lines).
describe_object() {
  atspi_probe "$app_pid" "$1" describe-object >"$tmp/object" 2>>"$tmp/probe.log"
}
object_value() { sed -n "s/^$1=//p" "$tmp/object"; }

log "the main window is a frame"
wait_until "the main window over AT-SPI" 20 describe_object 'Orvanta1.0.20150410'
[ "$(object_value role)" = frame ] || fail "the main window's role is '$(object_value role)', expected frame"

log "at every stop of the tab order exactly one object is focused, the one focus went to"
# The tab bar's current tab stands for the tab bar.
tab_stops=(
  'push button	退出'
  'push button	软件更新'
  'page tab	Orvanta'
  'text	Base64 文本'
  'push button	本地Orvanta编码'
  'push button	图片Base64编码转换图片'
  'push button	退出'
)
atspi_probe "$app_pid" '' walk-focus $((${#tab_stops[@]} - 1)) >"$tmp/stops" 2>>"$tmp/probe.log" ||
  fail "the focus could not be followed over AT-SPI"
diff <(printf '%s\n' "${tab_stops[@]}") "$tmp/stops" >&2 ||
  fail "the focused objects at the tab stops differ from the tab order (above: - expected, + read)"

log "the converter's text area is an editable, multi-line text with the banner"
wait_until "the text area over AT-SPI" 20 describe_area 'Base64 文本'
expect_value role text
expect_states editable 'multi line' focusable
tr -d '\r' <"$tmp/area-text" | grep -Fxq ' # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式' ||
  fail "the text read over AT-SPI lacks the banner: $(head -c 300 "$tmp/area-text")"
[ "$(value count)" = "$(wc -m <"$tmp/area-text")" ] ||
  fail "the character count $(value count) is not the length of the text read"

log "the tips are readable too"
wait_until "the tips over AT-SPI" 10 describe_area '使用技巧'
grep -Fq 'data:[][;charset=][;base64],' "$tmp/area-text" ||
  fail "the tips read over AT-SPI lack the Base64 format line"

log "after a click and Ctrl+A the area has the focus and one selection over all its text"
click "$main" "${memo1[@]}"
key ctrl+a ctrl+c
wait_until "the banner on the clipboard" 10 clipboard_has_line ' #'
describe_area 'Base64 文本' || fail "the text area went missing"
expect_states focused
[ "$(value selections)" = "0-$(value count)" ] ||
  fail "the selection is '$(value selections)', expected 0-$(value count)"
cmp -s "$tmp/clip" "$tmp/area-text" || fail "the text read over AT-SPI differs from the copied text"

log "the picture dialog's preview is named"
open_dialog click "$main" "${button3[@]}"
for preview in 'Preview' 'Picture size'; do
  wait_until "the preview's '$preview' over AT-SPI" 10 describe_object "$preview"
  [ "$(object_value role)" = label ] || fail "'$preview' has the role '$(object_value role)', expected label"
done

log "after a conversion the count is the Base64 text and its CR LF"
answer_dialog "$chosen"
activate "$main"
count_is() { describe_area 'Base64 文本' && [ "$(value count)" = "$1" ]; }
wait_until "a count of $((base64_length + 2))" 10 count_is $((base64_length + 2))

log "typing is heard as an insertion"
click "$main" "${memo1[@]}"
key ctrl+End
heard=$(atspi_probe "$app_pid" 'Base64 文本' hear-typing x) || fail "no insertion was heard"
case $heard in
  "insert "*" x") ;;
  *) fail "heard '$heard', expected an insertion of x" ;;
esac

log "a selection dragged within the area moves, and one undo puts it back"
probe_area() { atspi_probe "$app_pid" 'Base64 文本' "$@" 2>>"$tmp/probe.log"; }
text_is() { describe_area 'Base64 文本' && [ "$(cat "$tmp/area-text")" = "$1" ]; }
probe_area set-text 'alpha beta gamma' || fail "the text could not be set over AT-SPI"
wait_until "the text set over AT-SPI" 10 text_is 'alpha beta gamma'
probe_area select 6 11 || fail "the selection could not be set over AT-SPI"
read -r from_x from_y < <(probe_area centre 8)
read -r to_x to_y < <(probe_area centre 0)
# Just left of the first character's middle, where the caret goes before it.
to_x=$((to_x - 2))
# A few steps, so that the drag starts before the pointer reaches its place.
xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove --sync $((from_x + (to_x - from_x) * step / 4)) "$from_y"
  sleep 0.1
done
xdotool mouseup 1
wait_until "the moved text" 10 text_is 'beta alpha gamma'
key ctrl+z
wait_until "the text put back by one undo" 10 text_is 'alpha beta gamma'

log "a middle click pastes the primary selection where it is clicked"
probe_area select 0 6 || fail "the selection could not be set over AT-SPI"
# Selecting with the keyboard sets the primary selection.
key shift+Right shift+Left
read -r end_x end_y < <(probe_area centre 15)
xdotool mousemove --sync $((end_x + 20)) "$end_y" click 2
wait_until "the pasted primary selection" 10 text_is 'alpha beta gammaalpha '

close_with_alt_f4
log "passed"
