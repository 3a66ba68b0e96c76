#!/usr/bin/env bash
# Pictures of Tarvoli.exe's two windows under Wine, as docs/windows-main.png and
# docs/windows-base-log.png. Takes the program and the test driver from a test build of
# scripts/build_windows.sh --tests (made here when missing). Installs nothing.
#
#   scripts/screenshots_windows.sh [BUILD_DIR]     (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
source "$root/scripts/wine_env.sh"
wine_env_need wine wineboot wineserver Xvfb xdpyinfo iconv python3 timeout

if [[ ! -f $build/bin/Tarvoli.exe || ! -f $build/bin/tarvoli_driver.exe ]]; then
    "$root/scripts/build_windows.sh" --tests "$build"
fi

trap 'wine_env_cleanup; rm -rf "${work:-}"' EXIT
wine_env_start_wine "$root"
wine_env_start_display
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvoli-shots.XXXXXX")
cp "$build/bin/Tarvoli.exe" "$build/bin/bbs.tvl" "$build/bin/tarvoli_driver.exe" "$work/"

win() { local p=${1//\//\\}; p="Z:$p"; printf '%s' "${p//\\/\\\\}"; }
step() { local IFS=$'\t'; printf '%s\n' "$*"; }
{
    step launch "$(win "$work/Tarvoli.exe")"
    step window Tarvoli
    step shot Tarvoli "$(win "$work/main.bmp")"
    step click Tarvoli 1004
    step window 基本ログ作成
    step shot 基本ログ作成 "$(win "$work/base-log.bmp")"
    step close 基本ログ作成
    step gone 基本ログ作成
    step close Tarvoli
    step exit
} > "$work/steps.txt"
w=$(win "$work/steps.txt")
timeout 120 wine "$work/tarvoli_driver.exe" "${w//\\\\/\\}"
mkdir -p "$root/docs"
python3 "$root/scripts/bmp_to_png.py" "$work/main.bmp" "$root/docs/windows-main.png"
python3 "$root/scripts/bmp_to_png.py" "$work/base-log.bmp" "$root/docs/windows-base-log.png"
echo "written: docs/windows-main.png docs/windows-base-log.png"
