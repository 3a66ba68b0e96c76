#!/usr/bin/env bash
# The Windows installer under Wine: a silent install into Program Files, the installed
# Tarvoli.exe started and its main window found, tarvoli-cli.exe through the demo's create
# and update, tarvoli.ini written under the user's AppData, then the silent uninstall.
# installer_test.sh SETUP_EXE DRIVER_EXE EXAMPLES_DIR
# Needs a ready Wine prefix in WINEPREFIX and a display in DISPLAY (scripts/test_windows.sh).
set -euo pipefail
setup=$1
driver=$2
examples=$3
if [[ -z ${WINEPREFIX:-} || -z ${DISPLAY:-} ]]; then
    echo "installer_test.sh: needs WINEPREFIX and DISPLAY (run scripts/test_windows.sh)" >&2
    exit 2
fi
fail() { echo "installer_test.sh: FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvoli-setup.XXXXXX")
program="$WINEPREFIX/drive_c/Program Files/Tarvoli"
frozen=
cleanup() {
    if [[ -n $frozen ]]; then chattr -i "$program" 2>/dev/null || true; fi
    chmod u+w "$program" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvoli'
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvoli.lnk"
win() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
step() { local IFS=$'\t'; printf '%s\n' "$*"; }

echo "--- silent install"
cp "$setup" "$work/setup.exe"
timeout 120 wine "$work/setup.exe" /S || fail "the installer failed"
timeout 60 wineserver -w || true
for file in Tarvoli.exe tarvoli-cli.exe bbs.tvl readme-ja.txt uninstall.exe; do
    [[ -f $program/$file ]] || fail "no $file in Program Files"
done
[[ -f $menu ]] || fail "no Start menu entry"
registered=$(timeout 60 wine reg query "$key" 2>/dev/null | tr -d '\r')
echo "$registered"
grep -Eq 'DisplayVersion +REG_SZ +0\.6\.6\.0$' <<<"$registered" || fail "no version registered"
grep -Eq 'DisplayIcon +REG_SZ +C:\\Program Files\\Tarvoli\\Tarvoli\.exe,0$' <<<"$registered" ||
    fail "no icon registered"
grep -Eq 'UninstallString +REG_SZ' <<<"$registered" || fail "no uninstaller registered"

# A standard user cannot write in Program Files. Wine keeps no such rights, and root writes
# anywhere, so the folder is made immutable for the run instead.
chmod a-w "$program"
if touch "$program/probe" 2>/dev/null; then
    rm -f "$program/probe"
    chattr +i "$program" || fail "Program Files cannot be made read-only here"
    frozen=yes
fi

echo "--- the installed program, and its settings under AppData"
cp "$driver" "$work/driver.exe"
{
    step launch 'C:\\Program Files\\Tarvoli\\Tarvoli.exe'
    step window Tarvoli
    step click Tarvoli 1
    step exit
} > "$work/run.txt"
timeout 240 wine "$work/driver.exe" "$(win "$work/run.txt")" || fail "the main window"
ini=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Tarvoli/tarvoli.ini' | head -n 1)
[[ -n $ini ]] || fail "no tarvoli.ini under AppData"
echo "settings: ${ini#"$WINEPREFIX/"}"
# Nothing picked and nothing typed: two empty folder lines.
[[ $(od -An -c "$ini" | tr -s ' ') == ' \r \n \r \n' ]] || fail "tarvoli.ini: $(od -c "$ini")"
[[ ! -e $program/tarvoli.ini ]] || fail "tarvoli.ini in Program Files"

echo "--- tarvoli-cli.exe through create and update"
cli='C:\Program Files\Tarvoli\tarvoli-cli.exe'
mkdir -p "$work/logs"
run_cli() { timeout 60 wine "$cli" "$@" | tr -d '\r'; }
run_cli profiles
run_cli create "$(win "$examples/board-older.html")" "$(win "$work/logs/log.html")" --profile 1
run_cli update "$(win "$examples/board-older.html")" "$(win "$work/logs/log.html")" \
    "$(win "$work/logs/log.bak")"
run_cli update "$(win "$examples/board-newer.html")" "$(win "$work/logs/log.html")" \
    "$(win "$work/logs/log.bak")"
[[ $(run_cli update "$(win "$examples/board-newer.html")" "$(win "$work/logs/log.html")" \
    "$(win "$work/logs/log.bak")") == 更新分はありません ]] || fail "a second update found new posts"
posts=$(LC_ALL=C grep -c '^<div class="res"><span class="no">' "$work/logs/log.html" || true)
((posts > 0)) || fail "no posts in the log"
echo "$posts posts in the log"

echo "--- silent uninstall"
if [[ -n $frozen ]]; then chattr -i "$program"; frozen=; fi
chmod u+w "$program"
timeout 120 wine "$program/uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller runs on from a copy of itself; wait for every program of the prefix.
timeout 60 wineserver -w || true
[[ ! -e $program ]] || fail "left in Program Files: $(ls -A "$program")"
[[ ! -e $menu ]] || fail "the Start menu entry stays"
if timeout 60 wine reg query "$key" >/dev/null 2>&1; then fail "still registered"; fi
[[ -f $ini ]] || fail "the user's settings were removed"
echo "installer_test.sh: all passed"
