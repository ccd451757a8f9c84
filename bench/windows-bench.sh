#!/usr/bin/env bash
# Builds the Win32 window's benchmark (bench/windows/) for 64-bit Windows in
# build-win64-bench/ and runs it under Wine, in a Wine prefix made for the
# run and removed after it, on an X server of its own, so that the window is
# shown and painted as on a desktop. Installs missing packages first.
# Arguments go to the benchmark: the number of runs (5 unless given).
# Then each step that follows runs in a process of its own, RUNS times, and
# its peak memory (VmHWM, read from /proc while it waits at the end) is set
# beside an idle instance's: Button3 on a 50 MB picture, Button4 on a 50 MB
# picture's text, and a paste of that text from an X program (xclip) beside
# Wine's own hand-over of it to a program that only reads the clipboard
# (about 7 minutes a run).
#
#   bench/windows-bench.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

QUENDEREL_WINDOWS=1 scripts/deps.sh

build=build-win64-bench
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQUENDEREL_BUILD_APP=ON -DQUENDEREL_BUILD_TESTS=OFF \
  -DQUENDEREL_BUILD_BENCH=ON -DQUENDEREL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target window_bench

WINE_SESSION_DLL_OVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" source scripts/wine-session.sh

exe=$build/bench/windows/window_bench.exe
"$wine_dir/wine64" "$exe" "$@" | tr -d '\r'

work=$(mktemp -d)
xclip_pid=
trap 'kill $xclip_pid 2>/dev/null || true; rm -rf "$work"; cleanup_wine_session' EXIT
# The picture the actions convert, and a 50 MB picture's text as Memo1 has
# it in the other steps (67,108,868 characters).
head -c 50000000 /dev/urandom >"$work/picture.bin"
head -c 50331651 /dev/urandom | base64 -w0 >"$work/picture.txt"

# The VmHWM in KiB of this prefix's copy of the benchmark, the one started
# from its fresh folder in the prefix, while it runs.
peak_kib() {
  local pid
  for pid in $(pgrep -f 'window_bench\.exe'); do
    if grep -q "^.* $WINEPREFIX/drive_c/.*/quenderel-suite-[0-9]*/window_bench\.exe$" \
      "/proc/$pid/maps" 2>/dev/null; then
      awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"
      return
    fi
  done
}

# One step in a process of its own: "<step> <ms> <VmHWM KiB>".
once() {
  rm -f "$work/in" && mkfifo "$work/in"
  "$wine_dir/wine64" "$exe" --once "$@" <"$work/in" >"$work/out" &
  local pid=$!
  exec {hold}>"$work/in"
  until grep -q . "$work/out" || ! kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  local peak
  peak=$(peak_kib)
  exec {hold}>&-
  wait "$pid" || { cat "$work/out" >&2; return 1; }
  echo "$(tr -d '\r' <"$work/out") ${peak:-0}"
}

# A new owner of the X clipboard for each read, so that Wine fetches the
# text anew rather than from what it kept of the last read.
offer_text() {
  kill $xclip_pid 2>/dev/null || true
  xclip -quiet -i -selection clipboard "$work/picture.txt" >/dev/null 2>&1 &
  xclip_pid=$!
  until [ "$(xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -c UTF8_STRING)" -gt 0 ]; do
    sleep 0.05
  done
}

runs=${1:-5}
for ((run = 0; run < runs; ++run)); do
  once idle
  once encode "Z:$work/picture.bin"
  once decode
  for step in hand-over paste own-paste paste-as-before; do
    offer_text
    once "$step"
  done
done >"$work/figures"

awk -v picture=50000000 -v runs="$runs" '
  function median(list, n,   sorted, i, j, t) {
    for (i = 1; i <= n; ++i) sorted[i] = list[i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j)
      if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  { n[$1]++; ms[$1, n[$1]] = $2; kib[$1, n[$1]] = $3 }
  END {
    for (i = 1; i <= n["idle"]; ++i) idle[i] = kib["idle", i]
    base = median(idle, n["idle"])
    printf "Peaks (VmHWM), each step in a process of its own, medians of %d: idle instance %.0f MiB\n", runs, base / 1024
    split("encode decode hand-over paste own-paste paste-as-before", steps, " ")
    split("Button3 on a 50 MB picture, layout complete|Button4 on its text, temp.png complete|" \
          "the text from xclip: Wine hands it over alone|WM_PASTE of it, painted|" \
          "  the area'"'"'s own part, once handed over|  for reference, the paste as before", names, "|")
    for (s = 1; s <= 6; ++s) {
      step = steps[s]
      for (i = 1; i <= n[step]; ++i) { p[i] = kib[step, i]; t[i] = ms[step, i] }
      above = median(p, n[step]) - base
      printf "  %-48s %8.0f ms   peak %4.0f MiB above idle, %.2fx the picture\n", names[s], median(t, n[step]), above / 1024, above * 1024 / picture
    }
  }' "$work/figures"
