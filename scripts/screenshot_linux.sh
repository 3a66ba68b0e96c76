#!/usr/bin/env bash
# Draws what the desktop program shows into docs/, on Qt's offscreen platform with the fonts
# that users get: the real program, driven as a user drives it, its windows grabbed as drawn.
# Run it again whenever the look changes.
#   scripts/screenshot_linux.sh [BUILD_FOLDER]
#
#   docs/screenshot-linux.png          the main window and the base-log dialog
#   docs/gap-box-linux.png             the gap box
#   docs/preview-linux.png             what 「追加される記事」 tells
#   docs/about-linux.png               the version box
#   docs/recent-logs-linux.png         the log field's recent logs
#   docs/profile-saved-linux.png       where a profile made in the dialog went
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake -S "$root" -B "$build" -DTARVOLI_QT=ON >/dev/null
cmake --build "$build" --target tarvoli-screenshot -j"$(nproc)" >/dev/null

# A portable copy of its own, so that nothing of the build folder's or the user's settings
# is read or written; the paths it shows are the ones made here.
work=${TMPDIR:-/tmp}/tarvoli-docs
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
program="$work/プログラム"
files="$work/ログ"
mkdir -p "$program" "$files/続き"
cp "$build/bin/tarvoli-screenshot" "$build/bin/bbs.tvl" "$program/"
data=$root/tests/data
cp "$data/worked_example/page.html" "$files/page.html"
cp "$data/worked_example/base_log.html" "$files/log.html"
cp "$data/worked_example/base_log.html" "$files/雑談.html"
cp "$data/next_pages/page0.html" "$data/next_pages/log.html" "$files/続き/"

shoot() {
    local scene=$1 output=$2
    rm -f "$program/tarvoli.ini" "$program"/bbs-*.tvl
    if [[ $scene == recent ]]; then
        # Lines 1 to 9, then three recent logs with their page folders.
        { printf '\r\n\r\n\r\n\r\nlog.bak\r\n\r\n\r\n\r\n\r\n'
          printf '%s\r\n%s\r\n\r\n' "$files/log.html" "$files" "$files/続き/log.html" \
              "$files/続き" "$files/雑談.html" "$files"; } > "$program/tarvoli.ini"
    fi
    QT_QPA_PLATFORM=offscreen LANG=ja_JP.UTF-8 "$program/tarvoli-screenshot" "$scene" "$files" \
        "$root/docs/$output"
    echo "wrote docs/$output"
}
shoot windows screenshot-linux.png
shoot gap gap-box-linux.png
shoot preview preview-linux.png
shoot about about-linux.png
shoot recent recent-logs-linux.png
shoot profile profile-saved-linux.png
