#!/usr/bin/env bash
# The two converter actions of the real program on a real display: its own
# Xvfb and window manager (tests/e2e/lib.sh), input through XTEST and the
# timing read from the X server and the file system by bench/DisplayProbe.
# For pictures of 1, 10 and 50 MB of random bytes, three fresh runs of the
# program each, the medians of:
#   (a) Enter in the file dialog until the memo shows the text,
#   (b) a click on Button4 until temp.png holds every byte,
#   (c) a key typed at the end of the text until it is shown,
#   (d) the program's peak memory (VmHWM), as a multiple of the picture,
# and beside them the yardstick: one memcpy of the picture's bytes plus its
# text's bytes (one byte per character, as the memo keeps it) into memory
# touched before; the floor that fresh memory sets on this machine for (a):
# the first write of the text's bytes, the one large buffer that road makes
# anew, into memory a new process has just mapped, after the same two
# seconds of rest that a run has between the previous program's exit and
# its Enter; and the floor for (b): that first write of the decoded bytes
# plus the flush of a file of their size, in the folder of temp.png (each
# the median of 3). (a) and (b) are given as multiples of their floors.
#
#   display-bench.sh QUENDEREL DISPLAY_PROBE [MB ...]
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 QUENDEREL DISPLAY_PROBE [MB ...]" >&2; exit 2; }
binary=$1
probe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 10 50)

needed=(jwm)
source "$(dirname "$0")/../tests/e2e/lib.sh" "$binary"
start_x_server
start_window_manager

# The memo's client-area rectangle, inside its frame, and Button4's middle.
readonly memo_rect=(4 42 525 174) button4=(261 236)

median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status"; }

# One fresh run of the program on the picture; appends its figures to the
# lists as, bs, cs and peaks. Runs in this shell: the lib's helpers keep the
# program's process and window in its variables.
measure_run() {
  local picture=$1 bytes=$2
  rm -f "$run_dir/temp.png"
  start_app
  open_dialog click "$main" "${button3[@]}"
  activate "$dialog"
  xdotool type --delay 10 -- "$picture"
  local a b c
  a=$("$probe" paint "$app_pid" "$main" "${memo_rect[@]}" Return)
  wait_until "the file dialog to close" 10 no_window '^Open'
  b=$("$probe" file "$main" "${button4[@]}" "$run_dir/temp.png" "$bytes")
  cmp -s "$picture" "$run_dir/temp.png" || fail "temp.png differs from the picture"
  activate "$main"
  click "$main" "${memo1[@]}"
  key ctrl+End
  c=$("$probe" paint "$app_pid" "$main" "${memo_rect[@]}" x)
  as+=("$a") bs+=("$b") cs+=("$c") peaks+=("$(peak_kib)")
  close_with_alt_f4
}

printf '%-7s %-24s %-24s %-16s %-16s %-11s %-12s %s\n' picture "(a) Enter → painted" \
  "(b) Button4 → temp.png" "(c) key → painted" "(d) peak" "yardstick" "floor (a)" "floor (b)"
for mb in "${sizes[@]}"; do
  picture=$tmp/picture-$mb.bin
  bytes=$((mb * 1000 * 1000))
  head -c "$bytes" /dev/urandom >"$picture"
  as=() bs=() cs=() peaks=()
  for _ in 1 2 3; do measure_run "$picture" "$bytes"; done
  text_bytes=$(((bytes + 2) / 3 * 4 + 2))
  yardstick=$("$probe" memcpy $((bytes + text_bytes)))
  floors=() save_floors=()
  for _ in 1 2 3; do
    sleep 2
    floors+=("$("$probe" fresh "$text_bytes")")
    sleep 2
    fresh=$("$probe" fresh "$bytes")
    flush=$("$probe" flush "$run_dir/floor.bin" "$bytes")
    save_floors+=("$(awk -v a="$fresh" -v b="$flush" 'BEGIN { printf "%.2f", a + b }')")
  done
  floor=$(median "${floors[@]}") save_floor=$(median "${save_floors[@]}")
  a=$(median "${as[@]}") b=$(median "${bs[@]}") c=$(median "${cs[@]}") peak=$(median "${peaks[@]}")
  printf '%-7s %-24s %-24s %-16s %-16s %-11s %-12s %s\n' "$mb MB" \
    "$a ms ($(ratio "$a" "$floor")x)" "$b ms ($(ratio "$b" "$save_floor")x)" "$c ms" \
    "$((peak / 1024)) MiB ($(awk -v p="$peak" -v b="$bytes" 'BEGIN { printf "%.2f", p * 1024 / b }')x)" \
    "$yardstick ms" "$floor ms" "$save_floor ms"
  echo "        runs: (a) ${as[*]}  (b) ${bs[*]}  (c) ${cs[*]}  (d) ${peaks[*]} KiB" \
    " floor (a) ${floors[*]}  floor (b) ${save_floors[*]}"
done
