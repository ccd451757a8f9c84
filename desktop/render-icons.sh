#!/usr/bin/env bash
# Renders the application icon's fixed sizes from quenderel.svg (needs
# rsvg-convert, from librsvg2-bin). The PNGs are kept in the repository, so
# building needs neither this script nor the tool.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128; do
  rsvg-convert -w "$size" -h "$size" quenderel.svg -o "../app/qt/icons/quenderel-$size.png"
done
