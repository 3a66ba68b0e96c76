#!/usr/bin/env bash
# Draws both windows of the desktop program into docs/screenshot-linux.png, under a virtual
# X server with the fonts that users get. Run it again whenever the look changes.
#   scripts/screenshot_linux.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake -S "$root" -B "$build" -DTARVOLI_QT=ON >/dev/null
cmake --build "$build" --target tarvoli-screenshot -j"$(nproc)" >/dev/null
mkdir -p "$root/docs"
xvfb-run -a -s "-screen 0 1024x768x24" \
    env QT_QPA_PLATFORM=xcb "$build/bin/tarvoli-screenshot" "$root/docs/screenshot-linux.png"
echo "wrote docs/screenshot-linux.png"
