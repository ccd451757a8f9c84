#!/usr/bin/env bash
# Predicts with llvm-mca how many cycles the inner loops of our NEON kernel
# and of aklomp/base64's NEON64 codec take per 48 bytes of binary (64
# characters), on LLVM's models of AArch64 processors. A prediction, not a
# measurement: the figures of a real machine come from coder_bench's peer mode.
#
#   bench/neon-mca.sh PEERS [CPU...]
#
# PEERS is the folder with the unpacked aklomp/ source tree (as for peer
# mode); the CPUs default to neoverse-n1, cortex-a76 and neoverse-n2. Needs
# g++-aarch64-linux-gnu, clang and llvm-mca (LLVM 16: apt-get install
# llvm-16), none of which the build needs; LLVM_MCA and CLANG name others.
set -euo pipefail
cd "$(dirname "$0")/.."
peers=$1
shift
cpus=("${@:-neoverse-n1}")
[ $# -gt 0 ] || cpus=(neoverse-n1 cortex-a76 neoverse-n2)
mca=${LLVM_MCA:-llvm-mca-16}
clang=${CLANG:-clang-14}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# aklomp's codec asks its build for the codecs it has: NEON64 alone here.
printf '#define HAVE_NEON64 1\n#define BASE64_WITH_NEON64 1\n' >"$work/config.h"
for v in SSSE3 SSE41 SSE42 AVX AVX2 AVX512 NEON32; do
  printf '#define HAVE_%s 0\n#define BASE64_WITH_%s 0\n' "$v" "$v" >>"$work/config.h"
done

aarch64-linux-gnu-g++ -std=c++20 -O3 -DNDEBUG -S -o "$work/ours.s" coder/kernels/NeonKernel.cpp
for compiler in aarch64-linux-gnu-gcc "$clang --target=aarch64-linux-gnu -I/usr/aarch64-linux-gnu/include"; do
  name=$([ "$compiler" = aarch64-linux-gnu-gcc ] && echo gcc || echo clang)
  $compiler -O3 -DBASE64_STATIC_DEFINE -I"$work" -I"$peers/aklomp/include" -S \
    -o "$work/aklomp-$name.s" "$peers/aklomp/lib/arch/neon64/codec.c"
done

# The instructions of a function's loop: from the label of the block holding
# its first load of the given kind (or its second, when the loop loads the
# next block ahead) through the branch back to that label.
loop() {
  local file=$1 function=$2 load=$3 nth=$4
  awk -v f="^$function:" '$0 ~ f {on = 1} on {print} on && /\.cfi_endproc/ {exit}' "$file" |
    awk -v load="$load" -v nth="$nth" '
      /^\.L[A-Za-z0-9_]+:/ { label = substr($1, 1, length($1) - 1); n = 0; body = "" ; next }
      { sub(/\/\/.*/, ""); sub(/^[ \t]*[0-9]+:/, "") }
      /^[ \t]*$/ || /^[ \t]*[.#]/ { next }
      { body = body $0 "\n" }
      $1 == load { if (++seen == nth) want = label }
      want != "" && $0 ~ ("b(\\.?[a-z]+)?[ \t]+" want "$") { printf "%s", body; exit }
    '
}
# aklomp's encoder is inline assembly, an 8-block loop that starts at "88:".
akenc() {
  awk '/88: subs/ {on = 1} on {sub(/^[ \t]*88:/, ""); if ($0 !~ /^[ \t]*$/) print} on && /b\.ne 88b/ {exit}' "$1"
}

loop "$work/ours.s" _ZN5coder7kernels10EncodeNeonEPKhmPhS2_ ld3 1 >"$work/ours-encode.s"
loop "$work/ours.s" _ZN5coder7kernels10DecodeNeonEPKhmPhS2_ ld4 2 >"$work/ours-decode.s"
akenc "$work/aklomp-gcc.s" >"$work/aklomp-encode.s"
loop "$work/aklomp-clang.s" base64_stream_decode_neon64 ld4 1 >"$work/aklomp-clang-decode.s"

# Cycles per 48 bytes over 300 iterations of a loop of `blocks` blocks.
cycles() {
  "$mca" -mtriple=aarch64 -mcpu="$1" -iterations=300 "$2" 2>/dev/null |
    awk -v blocks="$3" '/^Total Cycles/ {c = $3} /^Iterations/ {i = $2} END {printf "%.1f", c / i / blocks}'
}

printf '%-12s %-28s %8s %8s %6s\n' cpu loop ours aklomp ratio
for cpu in "${cpus[@]}"; do
  model=$("$mca" -mtriple=aarch64 -mcpu="$cpu" -iterations=1 "$work/ours-encode.s" 2>/dev/null |
    awk '/Resources:/ {getline; sub(/^.*- /, ""); sub(/Unit.*/, ""); print; exit}')
  for direction in encode decode; do
    ours=$(cycles "$cpu" "$work/ours-$direction.s" 1)
    if [ "$direction" = encode ]; then
      theirs=$(cycles "$cpu" "$work/aklomp-encode.s" 8)
      what="encode (aklomp: its asm)"
    else
      theirs=$(cycles "$cpu" "$work/aklomp-clang-decode.s" 1)
      what="decode (aklomp: clang)"
    fi
    printf '%-12s %-28s %8s %8s %6.2f  (model %s)\n' "$cpu" "$what" "$ours" "$theirs" \
      "$(echo "$theirs / $ours" | bc -l)" "$model"
  done
done
