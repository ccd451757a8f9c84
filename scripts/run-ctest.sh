#!/usr/bin/env bash
# Runs a build folder's tests with CTest, then gives each skipped test one
# line with what it printed to say why (a processor without AVX-512, say),
# which CTest's summary leaves out.
#
#   run-ctest.sh BUILD [CTEST ARGUMENTS...]
set -uo pipefail
build=$1
shift
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" | tee "$summary"
rc=${PIPESTATUS[0]}

sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$summary" | while read -r name; do
  why=$(awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { current = substr($0, index($0, ": ") + 2) }
    current == name && /^<end of output>$/ { reading = 0 }
    current == name && reading && NF { said = $0 }
    current == name && /^Output:$/ { reading = 1; getline }
    END { print said }
  ' "$build/Testing/Temporary/LastTest.log")
  echo "skipped $name: ${why:-(it printed nothing)}"
done
exit "$rc"
