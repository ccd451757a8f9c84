#!/usr/bin/env bash
# Drives the Windows program under Wine as a user would: a private X server
# with a window manager (JWM, for Alt+F4), a Wine prefix made for the run,
# real key presses (XTEST, through xdotool), files dropped from X (XDND,
# through xdnd-drop.py), a PNG put on the X clipboard and the text read back
# through it. The browser is caught by a recording xdg-open (Wine's
# winebrowser hands web addresses to it), the file manager by a stand-in
# explorer.exe in the prefix that records its command line; a probe in the
# prefix reads the error box's text, which no X tool can. The program is
# the one handed out: unpacked from its zip, which holds it and README.txt.
#
#   run-e2e-windows.sh WINE QUENDEREL.ZIP EXPLORER_STAND_IN.EXE WINDOW_TEXT_PROBE.EXE
set -euo pipefail

[ $# -eq 4 ] || {
  echo "usage: $0 WINE QUENDEREL.ZIP EXPLORER_STAND_IN.EXE WINDOW_TEXT_PROBE.EXE" >&2
  exit 2
}
wine=$1 zip=$2 explorer_stand_in=$3 probe=$4
unpacked=$(mktemp -d)
(cd "$unpacked" && cmake -E tar xf "$zip") || { echo "e2e: cannot unpack $zip" >&2; exit 1; }
contents=$(cd "$unpacked" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$contents" = "./README.txt ./quenderel.exe " ] || {
  echo "e2e: FAIL: $zip holds $contents, not quenderel.exe and README.txt" >&2
  exit 1
}
grep -q $'\r$' "$unpacked/README.txt" && ! grep -qv $'\r$' "$unpacked/README.txt" || {
  echo "e2e: FAIL: README.txt has other line ends than CR LF" >&2
  exit 1
}
needed=(jwm xprop file)
/usr/bin/python3 -c 'import Xlib' 2>/dev/null ||
  { echo "e2e: Python's Xlib is missing (scripts/deps.sh installs python3-xlib)" >&2; exit 2; }
source "$(dirname "$0")/lib.sh" "$unpacked/quenderel.exe"
rm -rf "$unpacked"
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || fail "no wineserver beside $wine"

start_x_server
start_window_manager

# --- The prefix ---------------------------------------------------------------

# No Mono or Gecko to offer, and no desktop menu entries of Wine's own in
# the program's HOME.
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$WINEPREFIX"
stop_wine() { "$wineserver" -k 2>/dev/null || true; }
trap 'stop_wine; cleanup' EXIT
source "$(dirname "$0")/../../scripts/wine-prefix.sh"
init_wine_prefix "$wine" || fail "wineboot failed"
# Wine's Tahoma has no Chinese; Windows completes it through font linking.
"$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /d 'WenQuanYi Micro Hei' /f \
  >/dev/null 2>&1
windows=$WINEPREFIX/drive_c/windows
cp "$explorer_stand_in" "$windows/explorer.exe"
cp "$probe" "$tmp/probe.exe"
requests=$windows/explorer-requests.txt
rm -f "$requests"
mv "$run_dir/quenderel" "$run_dir/quenderel.exe"

# What the prefix holds before the program first runs: its registry and the
# files under the user's profile. Wine writes the registry out when its
# server ends.
# Each registry value is one line "hive [key] value", without the times at
# which the keys were written.
snapshot() {
  "$wineserver" -w 2>/dev/null || true
  stop_wine
  {
    for hive in system user userdef; do
      awk -v hive="$hive" '
        /^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print hive " " key; next }
        /^#/ || NF == 0 { next }
        { print hive " " key " " $0 }
      ' "$WINEPREFIX/$hive.reg"
    done
    (cd "$WINEPREFIX/drive_c/users" && find . | sort | sed 's/^/profile /')
  } >"$1"
}
# What Wine writes on any program's run in a new session, and the records of
# the system's file dialog (the last folder, as Windows' dialog keeps it
# too): none of these is the program's own. [Console] comes from the probe,
# a console program.
wines_own='^(system \[(System\\\\CurrentControlSet|Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards)|user \[(Console|Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\(Advanced|ComDlg32)))'
snapshot "$tmp/before"

# --- Starting the program ---------------------------------------------------

# The program's clean environment: the X server, the prefix, the recording
# xdg-open first in PATH.
app_env() {
  printf '%s\0' PATH="$tmp/bin:$PATH" HOME="$tmp/home" LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    XAUTHORITY="$XAUTHORITY" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES"
}
app_command=("$wine" "$run_dir/quenderel.exe" "a file name that is ignored")
# Wine's first start in a prefix, and its wait for its COM service where
# that fails to start (on some machines, at start-up and again at exit),
# take seconds: the waits allow for them.
start_app() {
  launch_app
  wait_until "the main window" 60 has_window '^Orvanta1\.0\.20150410$'
  main=$(visible_window '^Orvanta1\.0\.20150410$')
  activate "$main"
}
# A key pressed while the window manager is still giving the window the
# focus can be lost: the key is pressed again while the window stays. The
# program must then end with 0.
window_gone() { [ -z "$(xdotool search --onlyvisible --pid "$app_pid" --name '^Orvanta' 2>/dev/null)" ]; }
close_with_key() {
  local key=$1 tries=0
  until window_gone; do
    ((tries++ < 5)) || fail "the window stayed after $key five times"
    ((tries == 1)) || log "$key again: the window is still there"
    activate "$main"
    key "$key"
    local deadline=$((SECONDS + 5))
    until window_gone || ((SECONDS >= deadline)); do sleep 0.1; done
  done
  wait_until "the program to exit after $key" 60 app_exited
  [ "$(cat "$tmp/app.rc")" = 0 ] || fail "the program exited with $(cat "$tmp/app.rc") after $key"
  app_pid=
}
find_slow_window() {
  wait_until "$1" 60 has_window "$2"
  visible_window "$2"
}

expect_caption() {
  local window=$1 what=$2 expected=$3 net
  net=$(xprop -id "$window" _NET_WM_NAME) || fail "no _NET_WM_NAME on $what"
  [ "$net" = "_NET_WM_NAME(UTF8_STRING) = \"$expected\"" ] ||
    fail "$what: the X server holds '$net', expected the caption \"$expected\""
}

# The controls of the program's window with that caption, one "class: text"
# line each, as the probe reads them inside the prefix.
read_window() { "$wine" "$tmp/probe.exe" "$1" 2>/dev/null | tr -d '\r' >"$tmp/controls"; }

requested() { [ -s "$requests" ] && [ "$(wc -l <"$requests")" -ge "$1" ]; }

# --- The test -----------------------------------------------------------------

update_page='https://orvanta.com/?qq=Morvellan1.0.20150410'
# Alone in its folder, so that it is the first entry of the dialog's list.
mkdir -p "$tmp/pictures"
chosen="$tmp/pictures/my picture.png"
cp "$picture" "$chosen"
# Wine's clipboard gives X programs a text's CR LF as LF.
{
  base64 -w0 "$chosen"
  printf '\n'
} >"$tmp/expected-text"
z_path() { printf 'Z:%s' "$1" | tr / '\\'; }

start_app
log "the main window's caption is exactly the product title and version"
expect_caption "$main" "the main window" 'Orvanta1.0.20150410'

log "one size, minimise but no maximise, a task-bar entry and the program's icon"
actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
for action in MINIMIZE CLOSE; do
  [[ $actions == *_NET_WM_ACTION_$action* ]] || fail "the window manager offers no $action: $actions"
done
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE FULLSCREEN; do
  [[ $actions != *_NET_WM_ACTION_$action* ]] || fail "the window manager offers $action: $actions"
done
hints=$(xprop -id "$main" WM_NORMAL_HINTS)
[[ $hints == *"minimum size: 541 by 296"* && $hints == *"maximum size: 541 by 296"* ]] ||
  fail "the window's size is not fixed at 541 x 296: $hints"
[[ $(xprop -id "$main" _NET_WM_STATE) != *SKIP_TASKBAR* ]] || fail "the window is kept off the task bar"
[[ $(xprop -id "$main" _NET_WM_WINDOW_TYPE) == *_NET_WM_WINDOW_TYPE_NORMAL ]] ||
  fail "the window is not a normal window: $(xprop -id "$main" _NET_WM_WINDOW_TYPE)"
icons=$(xprop -id "$main" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
[[ $icons == *"Icon (16 x 16)"*"Icon (32 x 32)"* ]] || fail "the window's icons are: $icons"

log "keyboard order from the start: Exit, update, tabs, text, Button3"
key Tab space
expect_opened 1 "$update_page"
key Tab Tab ctrl+a ctrl+c
wait_until "the banner on the clipboard" 10 clipboard_has_line ' # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式'

log "a missing file shows the error box with the system's reason and a full stop"
open_slow_dialog() { key "$@"; dialog=$(find_slow_window "the picture dialog" '^Open$'); }
open_slow_dialog Tab space
expect_caption "$dialog" "the picture dialog" 'Open'
missing=$(z_path "$tmp/no such picture.png")
answer_dialog "$missing"
box=$(find_slow_window "the error box" '^Quenderel$')
expect_caption "$box" "the error box" 'Quenderel'
read_window Quenderel || fail "the probe found no window captioned Quenderel"
grep -Fxq "Static: Cannot open file \"$missing\". File not found." "$tmp/controls" ||
  fail "the error box holds: $(cat "$tmp/controls")"
[ "$(grep -c '^Button: ' "$tmp/controls")" = 1 ] && grep -Fxq 'Button: OK' "$tmp/controls" ||
  fail "the error box's buttons are not one OK: $(cat "$tmp/controls")"
activate "$box"
key Return
wait_until "the error box to close" 10 no_window '^Quenderel$'

log "the dialog previews the picture selected in its list"
activate "$main"
open_slow_dialog space
activate "$dialog"
xdotool type --delay 10 -- "$(z_path "$tmp/pictures")"
key Return
# The list's first entry, below the dialog's "Look in" row.
previewed() {
  xdotool mousemove --window "$dialog" 140 50 click 1
  read_window Open && grep -Fxq 'Static: 128 x 128' "$tmp/controls"
}
wait_until "the preview's size of the selected picture" 20 previewed

log "the picture opened from the list becomes its Base64 text and a line break"
key Return
wait_until "the file dialog to close" 10 no_window '^Open$'
activate "$main"
key shift+Tab ctrl+a ctrl+c
wait_until "the picture's Base64 text on the clipboard" 10 clipboard_equals "$tmp/expected-text"
read_window Orvanta1.0.20150410 || fail "the probe found no main window"
grep -Fxq "QuenderelTextBuffer: $(base64 -w0 "$chosen")\r\n" "$tmp/controls" ||
  fail "Memo1 does not hold exactly the picture's Base64 text and CR LF: $(cut -c1-100 "$tmp/controls")"

log "the text goes back to temp.png and explorer.exe is asked for the folder"
key Tab Tab space
wait_until "explorer.exe to be started" 20 requested 1
cmp "$run_dir/temp.png" "$chosen" || fail "temp.png differs from the picture"
folder=$(z_path "$run_dir")
expected_request="\"C:\\windows\\explorer.exe\" \"$folder\""
got=$(head -n1 "$requests" | tr -d '\r')
[ "$got" = "$expected_request" ] || fail "explorer.exe was started as '$got', expected '$expected_request'"

log "Ctrl+Shift+C in Memo1 copies the picture's Data URI; its menu, opened by keyboard, the others"
type=$(file --mime-type -b "$chosen")
size=$(file -b "$chosen" | sed -nE 's/^PNG image data, ([0-9]+) x ([0-9]+),.*/width="\1" height="\2"/p')
[ -n "$size" ] || fail "file tells no size of the picture: $(file -b "$chosen")"
uri="data:$type;base64,$(base64 -w0 "$chosen")"
printf '%s' "$uri" >"$tmp/uri"
printf 'background-image: url("%s");' "$uri" >"$tmp/css"
printf '<img %s src="%s" />' "$size" "$uri" >"$tmp/html"
# Without --sync, which waits for a move that never comes while the pointer
# is already there.
click_memo1() { xdotool mousemove --window "$main" "${memo1[@]}" click 1; }
# The explorer.exe just started may have taken the activation, and a click
# without --sync may come before the pointer is there: each try clicks again.
copy_uri() {
  activate "$main" && click_memo1 && key ctrl+shift+c && clipboard_equals "$tmp/uri"
}
wait_until "the Data URI on the clipboard" 20 copy_uri
# The entries follow the system's six edit entries and a separator:
# the Data URI's is the seventh an arrow key reaches, then CSS, then HTML.
downs() { for ((i = 0; i < $1; ++i)); do printf 'Down '; done; }
key shift+F10 $(downs 8) Return
wait_until "the CSS declaration on the clipboard" 10 clipboard_equals "$tmp/css"
key Menu $(downs 9) Return
wait_until "the <img> tag on the clipboard" 10 clipboard_equals "$tmp/html"

log "each form pasted back makes Button4 write the picture's own bytes"
memo1_holds() { read_window Orvanta1.0.20150410 && grep -Fxq "QuenderelTextBuffer: $1" "$tmp/controls"; }
# Wine takes the X clipboard's new text once it has seen xclip take it; the
# file manager started for the last form may have taken the activation.
paste_form() {
  activate "$main" && click_memo1 && key ctrl+a ctrl+v &&
    memo1_holds "$(cat "$tmp/$1")"
}
explorer_runs=1
for form in uri css html; do
  xclip -selection clipboard -i "$tmp/$form"
  wait_until "the $form form pasted into Memo1" 20 paste_form "$form"
  rm -f "$run_dir/temp.png"
  key Tab Tab space  # Button3, then Button4
  explorer_runs=$((explorer_runs + 1))
  wait_until "explorer.exe to be started again" 20 requested "$explorer_runs"
  cmp "$run_dir/temp.png" "$chosen" || fail "the $form form gave other bytes than the picture"
done

log "files dropped from X on Memo1: the first one's Base64 text; Exit takes no files"
dropped="$tmp/pictures/拖放的 picture.gif"
printf 'GIF89a' >"$dropped"
# The window's own X window is its client area, framed by the window manager.
eval "$(xdotool getwindowgeometry --shell "$main")"
drop() { /usr/bin/python3 "$here/xdnd-drop.py" "$main" $((X + $1)) $((Y + $2)) "${@:3}"; }
drop 270 120 "$dropped" "$chosen" || fail "the window refused the files on Memo1"
wait_until "the dropped file's Base64 text in Memo1" 10 memo1_holds "$(base64 -w0 "$dropped")\r\n"
! drop 484 281 "$chosen" 2>/dev/null || fail "Exit took a file"
memo1_holds "$(base64 -w0 "$dropped")\r\n" || fail "a file refused by Exit changed Memo1"

log "a PNG on the X clipboard, and no text: Ctrl+V in Memo1 puts its Base64 there"
# Another picture than the one Memo1 holds; Wine's clipboard takes image/png
# as the registered format "PNG".
pasted=$here/../convert/pictures/picture.png
{
  base64 -w0 "$pasted"
  printf '\n'
} >"$tmp/expected-pasted"
xclip -selection clipboard -t image/png -i "$pasted"
# Clicked, so that Memo1 has the keyboard whatever the steps before left
# with it (reached with Shift+Tab after the file manager's start, it did not
# always).
activate "$main"
click_memo1
key ctrl+v ctrl+a ctrl+c
wait_until "the pasted picture's Base64 text on the clipboard" 10 clipboard_equals \
  "$tmp/expected-pasted"

log "Alt+F4 closes the window and the program ends with 0"
close_with_key alt+F4
[ "$(wc -l <"$opened")" -eq 1 ] || fail "xdg-open was called $(wc -l <"$opened") times, expected once: $(cat "$opened")"

log "Enter at start presses Exit: the program ends with 0"
start_app
close_with_key Return

log "the program wrote nothing but temp.png: the registry and the profile are as before"
snapshot "$tmp/after"
changed=$(diff "$tmp/before" "$tmp/after" | sed -n 's/^[<>] //p' | grep -Ev "$wines_own" || true)
[ -z "$changed" ] || fail "the prefix changed: $changed"
left=$(cd "$run_dir" && find . -mindepth 1 ! -name quenderel.exe ! -name temp.png)
[ -z "$left" ] || fail "the program left files beside itself: $(echo $left)"
left=$(cd "$tmp/home" && find . -mindepth 1 | sort)
[ -z "$left" ] || fail "the program left files in its HOME: $(echo $left)"
log "passed"
