#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader: on a private X server
# (Xvfb), inside a D-Bus session with the AT-SPI bus, with Qt on xcb and its
# accessibility bridge switched on. For what the offscreen platform lacks:
# the primary selection and accessibility events.
#
#   with-desktop-session.sh COMMAND [ARGUMENT...]
set -euo pipefail

if [ -z "${QUENDEREL_IN_DBUS_SESSION:-}" ]; then
  for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || {
      echo "with-desktop-session: $tool is missing (scripts/deps.sh installs it)" >&2
      exit 2
    }
  done
  # dbus-daemon's complaint that it may not raise its file limit is noise.
  QUENDEREL_IN_DBUS_SESSION=1 exec dbus-run-session -- "$0" "$@" 2> >(grep -v 'fd limit' >&2)
fi

tmp=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || { echo "with-desktop-session: gave up waiting for $*" >&2; exit 1; }
    sleep 0.1
  done
}

# -displayfd: the server picks a free display and writes its number once it
# accepts connections.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
wait_for 20 grep -q '^[0-9]' "$tmp/display"
export DISPLAY=:$(head -n1 "$tmp/display")

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$tmp/atspi.log" 2>&1 &
pids+=($!)
bus_up() { dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
  org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; }
wait_for 20 bus_up

mkdir -m 700 "$tmp/runtime"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR=$tmp/runtime "$@"
