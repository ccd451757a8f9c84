# Sourced by the scripts that run Windows programs under Wine.
#
#   init_wine_prefix WINE   makes the prefix WINEPREFIX names, with WINE (the
#                           wine or wine64 loader), and turns its crash
#                           debugger off
#
# On a crash Wine starts winedbg, whose dialog waits on an X display for a
# click that never comes, so a test that crashed would hang until its
# time-out. With no debugger named, a crash ends its program at once with
# the crash's code, after Wine's report of it on standard error ("wine:
# Unhandled page fault on read access to ... at address ..."). Both views
# of the registry are set: a 32-bit program reads its own.
init_wine_prefix() {
  local wine=$1 view
  "$wine" wineboot --init >/dev/null 2>&1 || return 1
  for view in 64 32; do
    "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
      /v Debugger /d '' /f /reg:$view >/dev/null 2>&1 || return 1
  done
}
