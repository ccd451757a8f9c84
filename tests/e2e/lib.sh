# The pieces every end-to-end run shares: a temporary folder cleaned up on
# exit, failure reports with the programs' output, waiting with a limit, a
# private X server, the program started in a clean environment with a
# recording xdg-open, the window, keyboard, clipboard and screenshot helpers,
# and a Wayland compositor on that X server with helpers that read the
# program's protocol trace.
#
# Sourced by the run scripts with their arguments, "[--screenshots DIR]
# QUENDEREL": the executable under test (`binary`) and, optionally, a folder
# for screenshots (`shots`). The scripts may set `needed` first, the tools
# they need beyond the shared ones.

# The tools read and count text as UTF-8 whatever the caller's locale: the
# window's texts are Chinese.
export LC_ALL=C.UTF-8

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
picture=$here/../../app/qt/icons/quenderel-128.png

needed=(Xvfb xauth xdotool xclip cmp base64 od timeout ${needed[@]+"${needed[@]}"})
[ -n "${shots:-}" ] && needed+=(import convert)
for tool in "${needed[@]}"; do
  command -v "$tool" >/dev/null || {
    echo "e2e: $tool is missing (scripts/deps.sh installs it; import and convert come with imagemagick)" >&2
    exit 2
  }
done

tmp=$(mktemp -d)
xvfb_pid= wm_pid= app_pid= atspi_pid= wayland_socket=

log() { echo "e2e: $*"; }

fail() {
  echo "e2e: FAIL: $*" >&2
  if [ -f "$tmp/clip" ]; then
    echo "e2e: the clipboard last held (up to 300 bytes):" >&2
    head -c 300 "$tmp/clip" | sed 's/^/    /' >&2
    echo >&2
  fi
  local output
  for output in app xvfb jwm weston; do
    if [ -s "$tmp/$output.log" ]; then
      echo "e2e: the output of $output (its last 200 lines):" >&2
      tail -n 200 "$tmp/$output.log" | sed 's/^/    /' >&2
    fi
  done
  exit 1
}

cleanup() {
  local pid
  for pid in "$app_pid" "$atspi_pid" "$wm_pid" "$xvfb_pid"; do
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

# Starts a private X server and exports DISPLAY and XAUTHORITY for it.
start_x_server() {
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
}

# Starts JWM with only Alt+F4 bound, to close the focused window, and the
# settings given (lines of JWM's configuration), if any.
start_window_manager() {
  {
    cat <<'EOF'
<?xml version="1.0"?>
<JWM>
  <FocusModel>click</FocusModel>
  <Key mask="A" key="F4">close</Key>
EOF
    [ $# -eq 0 ] || printf '  %s\n' "$@"
    echo '</JWM>'
  } >"$tmp/jwmrc"
  jwm -f "$tmp/jwmrc" >"$tmp/jwm.log" 2>&1 &
  wm_pid=$!
  wait_until "the window manager" 10 xdotool get_num_desktops >/dev/null 2>&1
}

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

# The program's clean environment, on the display started above: the X
# server, or the Wayland compositor once start_compositor has run (then the
# program sees no X display at all).
app_env() {
  printf '%s\0' PATH="$tmp/bin:$PATH" HOME="$tmp/home" LANG=C.UTF-8 \
    XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache" \
    XDG_DATA_HOME="$tmp/home/.local/share" XDG_RUNTIME_DIR="$tmp/runtime"
  if [ -n "$wayland_socket" ]; then
    printf '%s\0' WAYLAND_DISPLAY="$wayland_socket"
  else
    printf '%s\0' DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" QT_QPA_PLATFORM=xcb
  fi
}

# The command that runs the program; a script may set it before starting it
# (the Windows one runs it through Wine).
app_command=("$run_dir/quenderel")

# Starts the program with a clean environment plus the given VAR=value
# settings; its exit code lands in $tmp/app.rc.
launch_app() {
  rm -f "$tmp/app.pid" "$tmp/app.rc"
  local env_settings
  mapfile -d '' env_settings < <(app_env)
  (
    env -i "${env_settings[@]}" "$@" "${app_command[@]}" >>"$tmp/app.log" 2>&1 &
    echo $! >"$tmp/app.pid"
    rc=0
    wait $! || rc=$?
    echo "$rc" >"$tmp/app.rc"
  ) &
  wait_until "the program to start" 10 test -s "$tmp/app.pid"
  app_pid=$(cat "$tmp/app.pid")
}

# Starts the program on the X server (see launch_app) and activates its
# main window.
start_app() {
  launch_app "$@"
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

# Runs the action that opens the file dialog and sets `dialog` to its window.
open_dialog() {
  "$@"
  dialog=$(find_window "the file dialog" '^Open')
}

# Types the path into the open dialog's file name field and presses Return;
# waits until the dialog is gone.
answer_dialog() {
  activate "$dialog"
  xdotool type --delay 10 -- "$1"
  key Return
  wait_until "the file dialog to close" 10 no_window '^Open'
}

# Opens the file dialog with the given action, types the path into its file
# name field and presses Return; waits until the dialog is gone.
choose_in_dialog() {
  local path=$1
  shift
  open_dialog "$@"
  answer_dialog "$path"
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

# The box on the screen that holds the windows given, as WxH+X+Y.
box_of() {
  local left=100000 top=100000 right=0 bottom=0 window info x y w h
  for window in "$@"; do
    info=$(xwininfo -id "$window")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    ((x < left)) && left=$x
    ((y < top)) && top=$y
    ((x + w > right)) && right=$((x + w))
    ((y + h > bottom)) && bottom=$((y + h))
  done
  echo "$((right - left))x$((bottom - top))+$left+$top"
}

to_png() { convert "$1" -strip -define png:exclude-chunks=date,time "$2"; }

# --- Wayland: weston on the X server, and the program's protocol trace ------

# The main window with Qt's own title bar (bradient): 3-pixel borders and a
# 30-pixel bar around the 541 x 296 client area. weston's output has exactly
# this size: the desktop shell places a window that fills its output at the
# output's top-left corner, so the title bar's buttons are at known places.
readonly framed_window=(547 329)
# Qt's title bar buttons, 18 pixels square, 8 pixels from the right border
# and 5 apart, centred in the bar.
readonly close_button=(527 15) maximize_button=(504 15)

# Starts weston with its X11 backend on the X server, at the given output
# scale, and gives its window the X keyboard focus. Exports nothing: the
# program finds the compositor through app_env.
start_compositor() {
  local scale=$1
  cat >"$tmp/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff3a6ea5
[keyboard]
keymap_layout=us
# No key repeat: a key held only because the machine is busy stays one key.
repeat-rate=0
INI
  wayland_socket=wayland-quenderel
  rm -f "$tmp/runtime/$wayland_socket" "$tmp/runtime/$wayland_socket.lock"
  XDG_RUNTIME_DIR=$tmp/runtime weston --backend=x11-backend.so --use-pixman \
    --config="$tmp/weston.ini" --socket="$wayland_socket" --scale="$scale" \
    --width="${framed_window[0]}" --height="${framed_window[1]}" >"$tmp/weston.log" 2>&1 &
  wm_pid=$!
  compositor_scale=$scale
  compositor_ready() {
    kill -0 "$wm_pid" 2>/dev/null || fail "weston exited"
    [ -S "$tmp/runtime/$wayland_socket" ] && grep -q "launching '.*weston-desktop-shell'" "$tmp/weston.log" &&
      [ -n "$(xdotool search --classname '^weston' 2>/dev/null)" ]
  }
  wait_until "weston to start" 20 compositor_ready
  compositor_window=$(xdotool search --classname '^weston' | head -n1)
  timeout 10 xdotool windowfocus --sync "$compositor_window" ||
    fail "weston's window could not take the keyboard"
}

stop_compositor() {
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid= wayland_socket=
}

# Pointer moves and clicks at a point of the framed window, in the window's
# own (unscaled) pixels. No --sync: it waits for a motion, and there is none
# when the pointer is there already; the X server keeps the order anyway.
point_at() { xdotool mousemove --window "$compositor_window" $(($1 * compositor_scale)) $(($2 * compositor_scale)); }
click_at() { point_at "$1" "$2" && xdotool click 1; }

# The program's protocol trace: WAYLAND_DEBUG=1 writes every request (marked
# "->") and event to its standard error, each on a line of its own after a
# time stamp. This is what else the program wrote there. Strings go into the
# trace as they are, so the surrounding text of an input field runs on over
# its line breaks up to its closing quote and two numbers.
untraced_output() {
  awk 'inside { if ($0 ~ /", -?[0-9]+, -?[0-9]+\)$/) inside = 0; next }
       /^\[ *[0-9]+\.[0-9]+\] / {
         if ($0 ~ /set_surrounding_text\("/ && $0 !~ /", -?[0-9]+, -?[0-9]+\)$/) inside = 1
         next
       }
       { print }' "$tmp/app.log"
}

# The title of the window that has the keyboard: the trace tells which
# surface each window is, the titles set, and each keyboard enter and leave.
keyboard_window() {
  sed -n -E \
    -e 's/.*-> xdg_wm_base@[0-9]+\.get_xdg_surface\(new id xdg_surface@([0-9]+), wl_surface@([0-9]+)\)$/surface \1 \2/p' \
    -e 's/.*-> xdg_surface@([0-9]+)\.get_toplevel\(new id xdg_toplevel@([0-9]+)\)$/toplevel \2 \1/p' \
    -e 's/.*-> xdg_toplevel@([0-9]+)\.set_title\("(.*)"\)$/title \1 \2/p' \
    -e 's/.*\] wl_keyboard@[0-9]+\.enter\([0-9]+, wl_surface@([0-9]+), .*/enter \1/p' \
    -e 's/.*\] wl_keyboard@[0-9]+\.leave\(.*/leave/p' "$tmp/app.log" |
    awk '$1 == "surface" { surface_of[$2] = $3 }
         $1 == "toplevel" { toplevel_surface[$2] = surface_of[$3] }
         $1 == "title" { t = $0; sub(/^title [0-9]+ /, "", t); title[toplevel_surface[$2]] = t }
         $1 == "enter" { focus = $2 }
         $1 == "leave" { focus = "" }
         END { if (focus != "" && focus in title) print title[focus] }'
}
keyboard_on() {
  [ ! -s "$tmp/app.rc" ] || fail "the program exited with $(cat "$tmp/app.rc")"
  keyboard_window | grep -Eq -- "$1"
}
wait_for_keyboard() { wait_until "$1 to have the keyboard" 20 keyboard_on "$2"; }

# The main window's toplevel object ("@19"): the program's first.
main_toplevel() {
  grep -m1 -oE 'get_toplevel\(new id xdg_toplevel@[0-9]+\)' "$tmp/app.log" | grep -oE '@[0-9]+'
}

# Every title the main window gave the compositor, one a line.
main_window_titles() {
  sed -n -E "s/.*-> xdg_toplevel$(main_toplevel)\.set_title\(\"(.*)\"\)\$/\1/p" "$tmp/app.log"
}

# The last configure the compositor sent the main window: its size and the
# size of its array of states ("0, 0, array[4]": any size, activated only).
main_window_configure() {
  grep -oE "\] xdg_toplevel$(main_toplevel)\.configure\(.*\)\$" "$tmp/app.log" | tail -n1 | sed -E 's/.*configure\((.*)\)$/\1/'
}

# --- Accessibility ------------------------------------------------------------

# Starts the AT-SPI bus in the current D-Bus session; Qt's bridge connects
# to it only if it is there when the program starts.
start_atspi_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$tmp/atspi.log" 2>&1 &
  atspi_pid=$!
  atspi_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
  }
  wait_until "the AT-SPI bus" 20 atspi_up
}

# Reads the program's text area of the given accessible name over AT-SPI
# into $tmp/area (key=value lines) and $tmp/area-text (its text).
# The system's own Python: another python3 first on PATH may lack pyatspi.
atspi_probe() { /usr/bin/python3 "$here/atspi-probe.py" "$@"; }
describe_area() {
  atspi_probe "$app_pid" "$1" describe "$tmp/area-text" \
    >"$tmp/area" 2>>"$tmp/probe.log"
}
value() { sed -n "s/^$1=//p" "$tmp/area"; }
expect_value() {
  [ "$(value "$1")" = "$2" ] || fail "the area's $1 is '$(value "$1")', expected '$2'"
}
expect_states() {
  local state
  for state in "$@"; do
    [[ ",$(value states)," == *",$state,"* ]] || fail "the area is not $state: $(value states)"
  done
}
