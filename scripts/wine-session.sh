# Sourced by the scripts that run Windows programs under Wine: a Wine prefix
# made for the run and an X server of its own, both removed when the script
# exits, and one persistent wineserver with Wine's services started. Sets
# wine_dir, WINEPREFIX and DISPLAY. Wine makes top-level windows only on an
# X display; with no window manager, Wine draws the frames itself ("Managed"
# off), and a window closes at once instead of after Wine's wait for a
# manager that is not there. The server, the prefix and the services are up
# before the first program, so that each program neither starts a server of
# its own (which would keep CTest waiting on its output pipes) nor pays for
# that start-up in its figures. Nothing of Wine's holds the caller's output.
# A crash ends its program at once, with Wine's report (wine-prefix.sh).
#
#   WINE_SESSION_DLL_OVERRIDES  Wine's DLL overrides (default: no Mono, no Gecko)

wine_dir=/usr/lib/wine
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all WINEDLLOVERRIDES="${WINE_SESSION_DLL_OVERRIDES:-mscoree,mshtml=}"
xvfb_pid=
display_file=$(mktemp)
cleanup_wine_session() {
  "$wine_dir/wineserver" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$display_file"
}
trap cleanup_wine_session EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do
  grep -q '^[0-9]' "$display_file" && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb exited" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$display_file")

"$wine_dir/wineserver" -p >/dev/null 2>&1
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
init_wine_prefix "$wine_dir/wine64"
"$wine_dir/wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wine_dir/wine64" cmd /c exit >/dev/null 2>&1
