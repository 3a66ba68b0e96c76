#!/usr/bin/env bash
# Pictures of what Tarvoli.exe shows under Wine, into docs/: the main window and the
# base-log dialog (windows-main.png, windows-base-log.png), the gap box (gap-box-windows.png),
# what 「追加される記事」 tells (preview-windows.png), the version box (about-windows.png),
# the log field's recent logs (recent-logs-windows.png) and where a profile made in the dialog
# went (profile-saved-windows.png). Takes the program and the test driver from a test build of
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
# A folder of a readable name: its paths are in the pictures.
work=${TMPDIR:-/tmp}/tarvoli-docs-windows
rm -rf "$work"
mkdir -p "$work"
program="$work/Tarvoli"
files="$work/ログ"
mkdir -p "$program" "$files/続き"
cp "$build/bin/Tarvoli.exe" "$build/bin/bbs.tvl" "$program/"
cp "$build/bin/tarvoli_driver.exe" "$work/"
: > "$program/portable.txt"
data=$root/tests/data
cp "$data/worked_example/page.html" "$files/page.html"
cp "$data/worked_example/base_log.html" "$files/log.html"
cp "$data/worked_example/base_log.html" "$files/雑談.html"
cp "$data/next_pages/page0.html" "$data/next_pages/log.html" "$files/続き/"

win() { local p=${1//\//\\}; p="Z:$p"; printf '%s' "${p//\\/\\\\}"; }
plain() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
step() { local IFS=$'\t'; printf '%s\n' "$*"; }
# Lines 1 to 9, then three recent logs with their page folders, in code page 932.
{ printf '\r\n\r\n\r\n\r\nlog.bak\r\n\r\n\r\n\r\n\r\n'
  printf '%s\r\n%s\r\n\r\n' "$(plain "$files/log.html")" "$(plain "$files")" \
      "$(plain "$files/続き/log.html")" "$(plain "$files/続き")" \
      "$(plain "$files/雑談.html")" "$(plain "$files")" | iconv -f UTF-8 -t CP932; } \
    > "$program/tarvoli.ini"
{
    step launch "$(win "$program/Tarvoli.exe")"
    step window Tarvoli
    step dropdown Tarvoli 1001
    step shot Tarvoli "$(win "$work/recent.bmp")"
    step key Tarvoli 1001 escape
    step type Tarvoli 1000 "$(win "$files/page.html")"
    step type Tarvoli 1001 "$(win "$files/log.html")"
    step shot Tarvoli "$(win "$work/main.bmp")"
    step click Tarvoli 1015
    step shot-message "$(win "$work/preview.bmp")"
    step answer ok
    step syscommand Tarvoli 16
    step shot-message "$(win "$work/about.bmp")"
    step answer ok
    step type Tarvoli 1000 "$(win "$files/続き/page0.html")"
    step type Tarvoli 1001 "$(win "$files/続き/log.html")"
    step click Tarvoli 1003
    step window ログの更新
    step shot ログの更新 "$(win "$work/gap.bmp")"
    step click ログの更新 2
    step gone ログの更新
    step click Tarvoli 1004
    step window 基本ログ作成
    step shot 基本ログ作成 "$(win "$work/base-log.bmp")"
    step type 基本ログ作成 1000 "$(win "$files/page.html")"
    step click 基本ログ作成 1011
    step answer yes
    step pick "$(win "$program/bbs-Sample board.tvl")"
    step shot-message "$(win "$work/profile-saved.bmp")"
    step answer ok
    step close 基本ログ作成
    step gone 基本ログ作成
    step close Tarvoli
    step exit
} > "$work/steps.txt"
w=$(win "$work/steps.txt")
timeout 180 wine "$work/tarvoli_driver.exe" "${w//\\\\/\\}"
mkdir -p "$root/docs"
for shot in main:windows-main base-log:windows-base-log gap:gap-box-windows \
    preview:preview-windows about:about-windows recent:recent-logs-windows \
    profile-saved:profile-saved-windows; do
    python3 "$root/scripts/bmp_to_png.py" "$work/${shot%%:*}.bmp" "$root/docs/${shot#*:}.png"
    echo "wrote docs/${shot#*:}.png"
done
