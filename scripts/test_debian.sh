#!/usr/bin/env bash
# The Debian package in CI: made by scripts/package_debian.sh, what it recommends, checked by
# lintian (no error), its menu entry and metadata validated, unpacked into a throwaway root,
# and the installed programs run there: tarvoli-cli through the demo's create and update,
# with HOME and XDG_CONFIG_HOME of their own, its manual page against its --help, and
# tarvoli started on Qt's offscreen display.
#   scripts/test_debian.sh [BUILD_DIR]     (default build-debian)
# Installs nothing: scripts/deps.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-debian}")
for tool in lintian desktop-file-validate appstreamcli dpkg-deb timeout; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (run scripts/deps.sh)" >&2; exit 2; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$("$root/scripts/package_debian.sh" "$build" | tail -n 1)
echo "== Package $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
# What the desktop program needs to look right: Japanese fonts, a browser opener, and Qt's
# Japanese translations for the pickers.
recommends=$(dpkg-deb --field "$deb" Recommends)
for package in fonts-ipafont-gothic xdg-utils qt6-translations-l10n; do
    grep -qE "(^|, )$package(,|$)" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done

echo "== lintian"
lintian --tag-display-limit 0 --display-info --fail-on error "$deb" >"$build/lintian.txt" 2>&1 ||
    { cat "$build/lintian.txt"; fail "lintian found errors"; }
grep -v '^running with root' "$build/lintian.txt" || echo "(no tags)"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvoli-deb.XXXXXX")
app_pid=
cleanup() {
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr

echo "== desktop-file-validate and appstreamcli"
desktops=("$usr"/share/applications/*.desktop)
desktop-file-validate "${desktops[@]}"
grep -qx 'Exec=tarvoli' "${desktops[@]}" || fail "the menu entry does not start tarvoli"
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml
for size in 16 32 48 64 128 256; do
    [[ -f $usr/share/icons/hicolor/${size}x$size/apps/tarvoli.png ]] || fail "no icon $size"
done

echo "== The installed tarvoli-cli through the demo"
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"
cli=$usr/bin/tarvoli-cli
cd "$work"
"$cli" profiles
"$cli" create "$root/examples/board-older.html" log.html --profile 1
"$cli" update "$root/examples/board-older.html" log.html log.bak
"$cli" update "$root/examples/board-newer.html" log.html log.bak
[[ $("$cli" update "$root/examples/board-newer.html" log.html log.bak) == 更新分はありません ]] ||
    fail "a second update found new posts"
posts=$(LC_ALL=C grep -c '^<div class="res"><span class="no">' log.html || true)
((posts > 0)) || fail "no posts in the log"
echo "$posts posts in the log"
[[ -z $(ls -A "$HOME") ]] || fail "files were left in HOME: $(ls -A "$HOME")"
gzip -dc "$usr/share/man/man1/tarvoli-cli.1.gz" > "$work/tarvoli-cli.1"
bash "$root/tests/cli/man_page_test.sh" "$cli" "$work/tarvoli-cli.1"

echo "== The installed tarvoli starts"
ldd "$usr/bin/tarvoli" | grep 'not found' && fail "libraries missing"
QT_QPA_PLATFORM=offscreen "$usr/bin/tarvoli" &
app_pid=$!
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "tarvoli ended at once"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
echo "== The Debian package passed"
