#!/usr/bin/env bash
# Installs what the desktop program needs on a Debian machine, builds it and starts it.
#   scripts/run_desktop.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DTARVOLI_QT=ON -DTARVOLI_TESTS=OFF >/dev/null
cmake --build "$build" --target tarvoli -j"$(nproc)" >/dev/null
exec "$build/bin/tarvoli"
