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

usage() {
  echo "usage: $0 [--screenshots DIR] QUENDEREL" >&2
  exit 2
}

shots=
if [ "${1:-}" = --screenshots ]; then
  [ $# -eq 3 ] || usage
  shots=$2
  shift 2
fi
[ $# -eq 1 ] || usage
binary=$1
[ -x "$binary" ] || { echo "e2e: not an executable: $binary" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
picture=$here/../../app/icons/quenderel-128.png

needed=(Xvfb xauth xdotool xclip jwm cmp base64 od timeout)
[ -n "$shots" ] && needed+=(import convert)
for tool in "${needed[@]}"; do
  command -v "$tool" >/dev/null || {
    echo "e2e: $tool is missing (scripts/deps.sh installs it; import and convert come with imagemagick)" >&2
    exit 2
  }
done

tmp=$(mktemp -d)
xvfb_pid= wm_pid= app_pid=

log() { echo "e2e: $*"; }

fail() {
  echo "e2e: FAIL: $*" >&2
  if [ -f "$tmp/clip" ]; then
    echo "e2e: the clipboard last held (up to 300 bytes):" >&2
    head -c 300 "$tmp/clip" | sed 's/^/    /' >&2
    echo >&2
  fi
  local output
  for output in app xvfb jwm; do
    if [ -s "$tmp/$output.log" ]; then
      echo "e2e: the output of $output:" >&2
      sed 's/^/    /' "$tmp/$output.log" >&2
    fi
  done
  exit 1
}

cleanup() {
  local pid
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Runs the command until it succeeds; fails after `seconds` with "waiting for
# <what>". The limit only guards against a hang: nothing is measured.
wait_until() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "gave up after ${seconds}s waiting for $what"
    sleep 0.1
  done
}

# --- The X server, its cookie, and the window manager -----------------------

# The server loads every cookie in its file, whatever display an entry names;
# clients look theirs up by display number, known only once the server runs.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$tmp/server.auth" "$tmp/Xauthority"
xauth -q -f "$tmp/server.auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
# -displayfd: the server picks a free display and writes its number once it
# accepts connections.
Xvfb -displayfd 3 -auth "$tmp/server.auth" -nolisten tcp -noreset \
  -screen 0 1600x1200x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
has_display() {
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb exited"
  grep -q '^[0-9]' "$tmp/display"
}
wait_until "Xvfb to start" 20 has_display
export DISPLAY=:$(head -n1 "$tmp/display")
export XAUTHORITY=$tmp/Xauthority
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"

cat >"$tmp/jwmrc" <<'EOF'
<?xml version="1.0"?>
<JWM>
  <FocusModel>click</FocusModel>
  <Key mask="A" key="F4">close</Key>
</JWM>
EOF
jwm -f "$tmp/jwmrc" >"$tmp/jwm.log" 2>&1 &
wm_pid=$!
wait_until "the window manager" 10 xdotool get_num_desktops >/dev/null 2>&1

# --- The program's surroundings ---------------------------------------------

run_dir=$tmp/run
mkdir -p "$run_dir" "$tmp/bin" "$tmp/home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
cp "$binary" "$run_dir/quenderel"

# One line per call, the arguments separated by tabs.
opened=$tmp/opened
: >"$opened"
cat >"$tmp/bin/xdg-open" <<EOF
#!/bin/sh
(IFS='	'; printf '%s\n' "\$*") >>'$opened'
EOF
chmod +x "$tmp/bin/xdg-open"

app_env=(
  PATH="$tmp/bin:$PATH" HOME="$tmp/home" LANG=C.UTF-8
  XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache"
  XDG_DATA_HOME="$tmp/home/.local/share" XDG_RUNTIME_DIR="$tmp/runtime"
  DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" QT_QPA_PLATFORM=xcb
)

# Starts the program with a clean environment plus the given VAR=value
# settings; its exit code lands in $tmp/app.rc.
start_app() {
  rm -f "$tmp/app.pid" "$tmp/app.rc"
  (
    env -i "${app_env[@]}" "$@" "$run_dir/quenderel" >>"$tmp/app.log" 2>&1 &
    echo $! >"$tmp/app.pid"
    rc=0
    wait $! || rc=$?
    echo "$rc" >"$tmp/app.rc"
  ) &
  wait_until "the program to start" 10 test -s "$tmp/app.pid"
  app_pid=$(cat "$tmp/app.pid")
  main=$(find_window "the main window" '^Orvanta1\.0\.20150410')
  activate "$main"
}

# The visible window of the program whose title matches (find_window waits
# for it).
visible_window() { xdotool search --onlyvisible --all --pid "$app_pid" --name "$1" 2>/dev/null | head -n1; }
has_window() {
  [ ! -s "$tmp/app.rc" ] || fail "the program exited with $(cat "$tmp/app.rc")"
  [ -n "$(visible_window "$1")" ]
}
no_window() { [ -z "$(visible_window "$1")" ]; }
find_window() {
  wait_until "$1" 20 has_window "$2"
  visible_window "$2"
}

activate() {
  timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
    fail "window $1 could not be activated"
}

# A left click at a point of the window's client area.
click() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

# Places in the client area at scale 1. The tab bar is 25 pixels high; the
# first page's group box starts right below it.
readonly button3=(87 236) memo1=(266 128)

key() { xdotool key --delay 30 "$@"; }

app_exited() { test -s "$tmp/app.rc"; }

close_with_alt_f4() {
  activate "$main"
  key alt+F4
  wait_until "the program to exit after Alt+F4" 10 app_exited
  local rc
  rc=$(cat "$tmp/app.rc")
  [ "$rc" = 0 ] || fail "the program exited with $rc after Alt+F4"
  app_pid=
}

clipboard_to() { timeout 5 xclip -o -selection clipboard >"$1" 2>/dev/null; }
clipboard_equals() { clipboard_to "$tmp/clip" && cmp -s "$tmp/clip" "$1"; }
# The memo ends its lines with CR LF.
clipboard_has_line() { clipboard_to "$tmp/clip" && tr -d '\r' <"$tmp/clip" | grep -Fxq -- "$1"; }

opened_lines() { [ "$(wc -l <"$opened")" -ge "$1" ]; }
# Waits for the n-th recorded xdg-open call and checks it.
expect_opened() {
  local n=$1 expected=$2
  wait_until "xdg-open call $n ($expected)" 10 opened_lines "$n"
  local got
  got=$(sed -n "${n}p" "$opened")
  [ "$got" = "$expected" ] || fail "xdg-open call $n was '$got', expected '$expected'"
}

# Opens the file dialog with the given action, types the path into its file
# name field and presses Return; waits until the dialog is gone.
choose_in_dialog() {
  local path=$1
  shift
  "$@"
  local dialog
  dialog=$(find_window "the file dialog" '^Open')
  activate "$dialog"
  xdotool type --delay 10 -- "$path"
  key Return
  wait_until "the file dialog to close" 10 no_window '^Open'
}

# --- Screenshots ------------------------------------------------------------

# Captures the window once two captures in a row agree and, when given, the
# picture differs from `before` (the page shown before a click).
settled_capture() {
  local window=$1 out=$2 before=${3:-}
  local previous=$tmp/previous.ppm current=$tmp/current.ppm
  import -window "$window" "ppm:$previous"
  settled() {
    import -window "$window" "ppm:$current"
    if cmp -s "$previous" "$current" && { [ -z "$before" ] || ! cmp -s "$current" "$before"; }; then
      return 0
    fi
    mv "$current" "$previous"
    return 1
  }
  wait_until "the window to be drawn" 20 settled
  cp "$current" "$out"
}

to_png() { convert "$1" -strip -define png:exclude-chunks=date,time "$2"; }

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
