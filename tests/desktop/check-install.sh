#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there:
# the executable, the launcher entry, the metainfo with the project's
# version, and the icon the entry names in each size, a PNG of the size its
# folder names; then AppStream checks the metainfo against the tree (the
# launcher entry it names).
#
#   check-install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

[ -x "$prefix/bin/quenderel" ] || fail "bin/quenderel is missing or not executable"
entry=$prefix/share/applications/com.orvanta.Quenderel.desktop
[ -s "$entry" ] || fail "the launcher entry is missing"
metainfo=$prefix/share/metainfo/com.orvanta.Quenderel.metainfo.xml
[ -s "$metainfo" ] || fail "the metainfo is missing"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
grep -q "<release version=\"$version\"" "$metainfo" 2>/dev/null ||
  fail "the metainfo's release is not the project's version $version"
icon_name=$(sed -n 's/^Icon=//p' "$entry" 2>/dev/null || true)
[ -n "$icon_name" ] || fail "the launcher entry names no icon"
[ -s "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg" ] || fail "the scalable icon is missing"

# A PNG's width and height: big-endian 32-bit numbers at bytes 16 and 20.
png_size() {
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ printf "%dx%d\n", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}
for size in 16 32 48 64 128; do
  icon=share/icons/hicolor/${size}x${size}/apps/$icon_name.png
  if [ ! -s "$prefix/$icon" ]; then
    fail "$icon is missing"
  elif [ "$(png_size "$prefix/$icon")" != "${size}x${size}" ]; then
    fail "$icon is $(png_size "$prefix/$icon") pixels"
  fi
done

appstreamcli validate-tree --no-net --strict "$prefix" || fail "appstreamcli validate-tree"
exit "$status"
