#!/usr/bin/env bash
# The window's frame under an X11 window manager: what the program tells the
# X server (Motif hints, size hints), what the window manager (JWM) then
# offers (_NET_WM_ALLOWED_ACTIONS), and that neither a double-click on the
# title bar nor the window manager's maximise key changes the window. The
# window of xev, which may change size, shows that the same double-click and
# key do maximise a window that allows it.
#
#   run-e2e-x11-frame.sh QUENDEREL
set -euo pipefail

needed=(jwm xprop xwininfo xev)
source "$(dirname "$0")/lib.sh" "$@"
[ -z "$shots" ] || usage
start_x_server
# Alt+F10 maximises; a double click may take up to two seconds on a busy
# machine.
start_window_manager '<Key mask="A" key="F10">maximize</Key>' \
  '<DoubleClickSpeed>2000</DoubleClickSpeed>'

# "x y width height" of the window's client area on the screen.
placement() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                           /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
# The atoms of a window property, one a line.
atoms() { xprop -id "$1" "$2" | sed -e 's/^[^=]*= //' | tr ',' '\n' | tr -d ' '; }

double_click_title_bar() {
  local window=$1 x y w h top
  read -r x y w h < <(placement "$window")
  # _NET_FRAME_EXTENTS: left, right, top, bottom; the title bar is the top.
  top=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -E 's/.*= [0-9]+, [0-9]+, ([0-9]+), .*/\1/')
  # No --sync: it waits for a motion, and there is none when the pointer is
  # there already.
  xdotool mousemove $((x + w / 2)) $((y - top / 2)) click --repeat 2 --delay 100 1
}

# A visible window of any program; find_window looks only at the program's.
visible_window_of_any() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
has_window_of_any() { [ -n "$(visible_window_of_any "$1")" ]; }
find_window_of_any() {
  wait_until "$1" 20 has_window_of_any "$2"
  visible_window_of_any "$2"
}
placed_elsewhere() { [ "$(placement "$1")" != "$2" ]; }
placed_at() { [ "$(placement "$1")" = "$2" ]; }
maximised() { atoms "$1" _NET_WM_STATE | grep -q MAXIMIZED; }
not_maximised() { ! maximised "$1"; }
# After an action on a window that should change nothing: a moment for the
# window manager, then the same place and size and no maximised state.
expect_unchanged() {
  local window=$1 before=$2 after=$3
  sleep 1
  [ "$(placement "$window")" = "$before" ] ||
    fail "$after changed the window from '$before' to '$(placement "$window")'"
  not_maximised "$window" || fail "$after maximised the window"
}

start_app

log "the program asks for no maximise button or function, at one size"
# Motif hints: flags, functions, decorations, ...; maximise is 0x10 among the
# functions and 0x40 among the decorations.
read -r flags functions decorations _ < <(xprop -id "$main" _MOTIF_WM_HINTS | sed -e 's/^[^=]*= //' -e 's/,/ /g')
((flags & 1 && !(functions & 0x10))) || fail "the Motif hints offer maximising: functions $functions"
((flags & 2 && !(decorations & 0x40))) || fail "the Motif hints ask for a maximise button: decorations $decorations"
size_hints=$(xprop -id "$main" WM_NORMAL_HINTS)
grep -q 'minimum size: 541 by 296' <<<"$size_hints" && grep -q 'maximum size: 541 by 296' <<<"$size_hints" ||
  fail "the size hints are not one size of 541 x 296: $size_hints"

log "the window manager offers minimising and closing, not maximising or resizing"
allowed=$(atoms "$main" _NET_WM_ALLOWED_ACTIONS)
for action in MINIMIZE CLOSE MOVE; do
  grep -qx "_NET_WM_ACTION_$action" <<<"$allowed" || fail "JWM does not offer $action: $allowed"
done
! grep -qE '_NET_WM_ACTION_(MAXIMIZE_HORZ|MAXIMIZE_VERT|RESIZE|FULLSCREEN)$' <<<"$allowed" ||
  fail "JWM offers to change the window's size: $allowed"

# On a busy machine JWM now and then takes a double-click as two clicks, so
# the resizable window gets a few tries and the program's window a few
# double-clicks.
log "a double-click on the title bar and Alt+F10 maximise and restore a window that may change size"
# xev's window: resizable and harmless (it prints the events it sees).
xev -name resizable-window >/dev/null 2>&1 &
xev_pid=$!
other=$(find_window_of_any "xev's window" '^resizable-window$')
activate "$other"
other_before=$(placement "$other")
double_click_until_maximised() {
  maximised "$1" && return 0
  double_click_title_bar "$1"
  sleep 1
  maximised "$1"
}
wait_until "a double-click to maximise xev's window" 20 double_click_until_maximised "$other"
wait_until "the maximised window to be placed anew" 10 placed_elsewhere "$other" "$other_before"
activate "$other"
key alt+F10
wait_until "Alt+F10 to restore xev's window" 10 not_maximised "$other"
wait_until "the restored window to be placed back" 10 placed_at "$other" "$other_before"
kill "$xev_pid"

log "the same double-click and key leave the program's window as it was"
before=$(placement "$main")
for attempt in 1 2 3; do
  double_click_title_bar "$main"
  expect_unchanged "$main" "$before" "a double-click on the title bar"
done
activate "$main"
key alt+F10
expect_unchanged "$main" "$before" "Alt+F10"

close_with_alt_f4
log "passed"
