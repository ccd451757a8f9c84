#!/usr/bin/env bash
# Builds the application and starts it. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target quenderel
exec build/app/qt/quenderel "$@"
