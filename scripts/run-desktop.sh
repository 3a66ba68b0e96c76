#!/usr/bin/env bash
# Installs what the desktop program needs on a Debian machine, builds it and starts it.
#   scripts/run-desktop.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
packages=(build-essential cmake qt6-base-dev qt6-translations-l10n libgl-dev fonts-ipafont-gothic
          xdg-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cmake -S "$root" -B "$build" -DTARVOLI_QT=ON -DTARVOLI_TESTS=OFF >/dev/null
cmake --build "$build" --target tarvoli -j"$(nproc)" >/dev/null
exec "$build/bin/tarvoli"
