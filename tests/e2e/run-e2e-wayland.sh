#!/usr/bin/env bash
# Drives the built program as a native Wayland client. weston is the
# compositor, with its X11 backend on a private Xvfb: key presses and clicks
# sent to weston's window with xdotool reach the program as Wayland input.
# The program sees no X display. It runs with WAYLAND_DEBUG=1, and its
# protocol trace tells which window has the keyboard and what the compositor
# was told: titles, window geometry and states. The calls to the browser and
# the file manager are caught by the recording xdg-open.
#
#   run-e2e-wayland.sh QUENDEREL                     the end-to-end test
#   run-e2e-wayland.sh --screenshots DIR QUENDEREL   the window for DIR,
#                                                    at scale 1 and 2
#
# QUENDEREL is the built executable; it is copied into a temporary folder
# and run from there, since the program writes temp.png beside itself.
set -euo pipefail

needed=(weston)
source "$(dirname "$0")/lib.sh" "$@"
start_x_server

caption='Orvanta1.0.20150410'
caption_pattern='^Orvanta1\.0\.20150410$'
# Places in the window where the pointer changes nothing: the empty space
# left of the bottom buttons.
readonly resting_place=(20 310) second_resting_place=(200 310)

# Starts the program on the compositor and waits until its main window has
# the keyboard, with the frame weston's output was sized for.
start_wayland_app() {
  : >"$tmp/app.log"
  launch_app WAYLAND_DEBUG=1 "$@"
  wait_for_keyboard "the main window" "$caption_pattern"
  local frame
  frame=$(grep -oE -- '-> xdg_surface@[0-9]+\.set_window_geometry\(.*\)' "$tmp/app.log" | tail -n1)
  [[ $frame == *"(0, 0, ${framed_window[0]}, ${framed_window[1]})" ]] ||
    fail "the window's frame is '$frame', not the ${framed_window[0]} x ${framed_window[1]} of weston's output"
}

# The program has exited with 0; what it wrote to standard error is the
# protocol trace and nothing else; and every title the main window gave
# the compositor was the caption.
expect_clean_exit() {
  local after=$1
  wait_until "the program to exit after $after" 10 app_exited
  local rc
  rc=$(cat "$tmp/app.rc")
  [ "$rc" = 0 ] || fail "the program exited with $rc after $after"
  app_pid=
  local other
  other=$(untraced_output)
  [ -z "$other" ] || fail "the program wrote to standard error: $other"
  local titles
  titles=$(main_window_titles)
  [ -n "$titles" ] || fail "the main window set no title"
  [ "$(sort -u <<<"$titles")" = "$caption" ] ||
    fail "the compositor was given the titles: $(tr '\n' '|' <<<"$titles")"
}

close_with_close_button() {
  click_at "${close_button[@]}"
  expect_clean_exit "the close button"
}

# --- Screenshots ------------------------------------------------------------

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  for scale in 1 2; do
    start_compositor "$scale"
    start_wayland_app QT_QPA_PLATFORM=wayland
    # weston draws the pointer into its picture: the picture is taken with
    # the pointer at rest, then again with it elsewhere, and the second gives
    # the first the place where the pointer was.
    point_at "${resting_place[@]}"
    settled_capture "$compositor_window" "$tmp/pointer-here.ppm"
    point_at "${second_resting_place[@]}"
    settled_capture "$compositor_window" "$tmp/pointer-there.ppm" "$tmp/pointer-here.ppm"
    patch=$((40 * scale))x$((40 * scale))+$(((resting_place[0] - 4) * scale))+$(((resting_place[1] - 4) * scale))
    convert "$tmp/pointer-here.ppm" \( "$tmp/pointer-there.ppm" -crop "$patch" \) \
      -geometry "+${patch#*+}" -composite "$tmp/wayland-$scale.ppm"
    close_with_close_button
    stop_compositor
  done
  to_png "$tmp/wayland-1.ppm" "$shots/wayland.png"
  to_png "$tmp/wayland-2.ppm" "$shots/wayland@2x.png"
  log "wrote $shots/wayland.png and $shots/wayland@2x.png"
  exit 0
fi

# --- The test ----------------------------------------------------------------

update_page='https://orvanta.com/?qq=Morvellan1.0.20150410'
chosen="$tmp/my picture.png"
cp "$picture" "$chosen"

start_compositor 1

log "with only WAYLAND_DISPLAY set, Qt picks Wayland; Enter at start closes"
start_wayland_app
key Return
expect_clean_exit "Enter at start"

log "keyboard order from the start: Exit, update, tab bar, text, Button3"
start_wayland_app QT_QPA_PLATFORM=wayland
key Tab space
expect_opened 1 "$update_page"
key Tab Tab Tab space
wait_for_keyboard "the file dialog" '^Open'

log "a picture chosen in the dialog becomes the text, and the text temp.png"
xdotool type --delay 10 -- "$chosen"
key Return
wait_for_keyboard "the main window after the dialog" "$caption_pattern"
# The focus is back on Button3; Tab reaches Button4.
key Tab space
expect_opened 2 "file://$run_dir"
cmp "$run_dir/temp.png" "$chosen" || fail "temp.png differs from the picture"

log "the window has one size; the title bar's maximise button and weston's shortcuts leave it as it was"
# Qt 6.4 states the client area's size, without its own title bar and
# borders; what counts for the compositor is that the two are the same.
size_limit() { grep -oE -- "-> xdg_toplevel$(main_toplevel)\.set_$1_size\([0-9]+, [0-9]+\)" "$tmp/app.log" | tail -n1 | grep -oE '[0-9]+, [0-9]+'; }
smallest=$(size_limit min) largest=$(size_limit max)
[ -n "$smallest" ] && [ "$smallest" = "$largest" ] && [ "$smallest" != "0, 0" ] ||
  fail "the window's sizes run from '$smallest' to '$largest', not one size"
normal=$(main_window_configure)
[[ $normal == "0, 0, array[4]" ]] || fail "the window was configured as '$normal', not as a normal active window"
count_requests() { grep -cE -- "-> xdg_toplevel$(main_toplevel)\.$1\(\)" "$tmp/app.log" || true; }
maximise_requested() { [ "$(count_requests set_maximized)" -ge 1 ]; }
# The window asked for the state to be undone (the n-th time) and the
# compositor has configured it as before.
back_to_normal() {
  [ "$(count_requests "$1")" -ge "$2" ] && [ "$(main_window_configure)" = "$normal" ]
}
click_at "${maximize_button[@]}"
point_at "${resting_place[@]}"
wait_until "the maximise request" 10 maximise_requested
wait_until "the window to be normal again after the maximise button" 10 back_to_normal unset_maximized 1
key super+shift+m
wait_until "the window to be normal again after super+shift+m" 10 back_to_normal unset_maximized 2
key super+shift+f
wait_until "the window to be normal again after super+shift+f (full screen)" 10 back_to_normal unset_fullscreen 1

log "the title bar's close button ends the program with 0"
close_with_close_button
[ "$(wc -l <"$opened")" -eq 2 ] || fail "xdg-open was called $(wc -l <"$opened") times, expected 2: $(cat "$opened")"
log "passed"
