#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own, then runs each
# for a bounded time, starting from a copy of its checked-in corpus (which
# stays as it is). Any finding fails the run and keeps the input that caused
# it in the build folder. Prints each target's executions at the end.
#
#   QUENDEREL_FUZZ_BUILD    the build folder (default: build-fuzz)
#   QUENDEREL_FUZZ_SECONDS  the time per target (default: 60)
set -euo pipefail
cd "$(dirname "$0")/.."

QUENDEREL_FUZZ=1 scripts/deps.sh

build=${QUENDEREL_FUZZ_BUILD:-build-fuzz}
seconds=${QUENDEREL_FUZZ_SECONDS:-60}
targets=(kernel_fuzzer round_trip_fuzzer text_fuzzer pasted_fuzzer)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUENDEREL_LIBFUZZER=ON -DQUENDEREL_BUILD_TESTS=OFF -DQUENDEREL_BUILD_APP=OFF \
  -DQUENDEREL_WARNINGS_AS_ERRORS=ON
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

failed=0
summary=()
for target in "${targets[@]}"; do
  work="$build/fuzz/run/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  cp fuzz/corpus/"$target"/* "$work/corpus/"
  echo "fuzzing $target for ${seconds} s"
  status=passed
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" >"$work/log" 2>&1; then
    status="FAILED (finding kept in $work/findings)"
    failed=1
    tail -n 60 "$work/log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1 s/p' "$work/log")
  summary+=("$target: ${runs:-no} executions in ${took:-less than ${seconds} s}, $(ls "$work/corpus" | wc -l) corpus entries, $status")
done

echo "fuzzing summary:"
printf '  %s\n' "${summary[@]}"
exit "$failed"
