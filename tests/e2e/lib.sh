# The pieces every end-to-end run shares: a temporary folder cleaned up on
# exit, failure reports with the programs' output, waiting with a limit, a
# private X server, the program started in a clean environment with a
# recording xdg-open, and the window, keyboard and clipboard helpers.
#
# Sourced by the run scripts after they have set `binary` (the executable
# under test) and, optionally, `shots` (a screenshot folder) and `needed`
# (tools they need beyond the shared ones).

here=$(cd "$(dirname "$0")" && pwd)
picture=$here/../../app/icons/quenderel-128.png

needed=(Xvfb xauth xdotool xclip cmp base64 od timeout ${needed[@]+"${needed[@]}"})
[ -n "${shots:-}" ] && needed+=(import convert)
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

# Starts JWM with only Alt+F4 bound, to close the focused window.
start_window_manager() {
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

# The program's clean environment, on the display started above.
app_env() {
  printf '%s\0' PATH="$tmp/bin:$PATH" HOME="$tmp/home" LANG=C.UTF-8 \
    XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache" \
    XDG_DATA_HOME="$tmp/home/.local/share" XDG_RUNTIME_DIR="$tmp/runtime" \
    DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" QT_QPA_PLATFORM=xcb
}

# Starts the program with a clean environment plus the given VAR=value
# settings; its exit code lands in $tmp/app.rc.
start_app() {
  rm -f "$tmp/app.pid" "$tmp/app.rc"
  local env_settings
  mapfile -d '' env_settings < <(app_env)
  (
    env -i "${env_settings[@]}" "$@" "$run_dir/quenderel" >>"$tmp/app.log" 2>&1 &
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
  trap 'kill "$atspi_pid" 2>/dev/null || true; cleanup' EXIT
}

# Reads the program's text area of the given accessible name over AT-SPI
# into $tmp/area (key=value lines) and $tmp/area-text (its text).
describe_area() {
  /usr/bin/python3 "$here/atspi-probe.py" "$app_pid" "$1" describe "$tmp/area-text" \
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
