#!/usr/bin/env bash
# The Windows installer under Wine: a silent install into Program Files with its size
# registered, the installed Tarvoli.exe started and its main window found, tarvoli.ini
# written under the user's AppData whether Program Files can be written in or not, and one
# left in Program Files moved there by the next install; the portable zip's Tarvoli.exe,
# and a portable copy that has only its tarvoli.ini, keeping theirs beside them;
# a running Tarvoli.exe that stops both the installer and the uninstaller before they change
# a file; tarvoli-cli.exe through the demo's create and update; then the silent uninstall,
# which keeps the user's settings.
# installer_test.sh SETUP_EXE ZIP DRIVER_EXE EXAMPLES_DIR
# Needs a ready Wine prefix in WINEPREFIX and a display in DISPLAY (scripts/test_windows.sh).
set -euo pipefail
setup=$1
zip=$2
driver=$3
examples=$4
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
[[ ! -e $program/portable.txt ]] || fail "the installer ships the portable marker"
# The size in KiB of what was installed.
size=$(sed -nE 's/^ *EstimatedSize +REG_DWORD +0x([0-9a-fA-F]+)$/\1/p' <<<"$registered")
[[ -n $size ]] || fail "no size registered"
bytes=$(find "$program" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
((16#$size >= bytes / 1024 && 16#$size <= bytes / 1024 + 1)) ||
    fail "size $((16#$size)) KiB registered for $bytes bytes"

cp "$driver" "$work/driver.exe"
# run_program EXE: starts the Tarvoli.exe at the Windows path EXE and leaves with 終了, which
# writes tarvoli.ini.
run_program() {
    {
        step launch "${1//\\/\\\\}"
        step window Tarvoli
        step click Tarvoli 1
        step exit
    } > "$work/run.txt"
    timeout 240 wine "$work/driver.exe" "$(win "$work/run.txt")" || fail "the main window of $1"
}
# The first two lines, the folders, as od shows them.
folders_of() { head -n 2 "$1" | od -An -c | tr -s ' '; }
users_ini() { find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Tarvoli/tarvoli.ini'; }
installed_exe='C:\Program Files\Tarvoli\Tarvoli.exe'
program_uninstaller='C:\Program Files\Tarvoli\uninstall.exe'

# Wine lets every program write in Program Files: an installed copy must not take that for
# a portable one. A standard user cannot write there; Wine keeps no such rights, and root
# writes anywhere, so the folder is made immutable for the second run instead.
for where in writable read-only; do
    echo "--- the installed program in a $where folder, and its settings under AppData"
    if [[ $where == read-only ]]; then
        rm -f "$ini"
        chmod a-w "$program"
        if touch "$program/probe" 2>/dev/null; then
            rm -f "$program/probe"
            chattr +i "$program" || fail "Program Files cannot be made read-only here"
            frozen=yes
        fi
    fi
    run_program "$installed_exe"
    ini=$(users_ini | head -n 1)
    [[ -n $ini ]] || fail "no tarvoli.ini under AppData"
    echo "settings: ${ini#"$WINEPREFIX/"}"
    # Nothing picked and nothing typed: two empty folder lines.
    [[ $(folders_of "$ini") == ' \r \n \r \n' ]] || fail "tarvoli.ini: $(od -c "$ini")"
    [[ ! -e $program/tarvoli.ini ]] || fail "tarvoli.ini in Program Files"
done
if [[ -n $frozen ]]; then chattr -i "$program"; frozen=; fi
chmod u+w "$program"

echo "--- the portable zip keeps its settings beside the program"
rm -f "$ini"
mkdir "$work/zip"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
    "$zip" "$work/zip"
portable=$(dirname "$(find "$work/zip" -name Tarvoli.exe)")
[[ $(LC_ALL=C ls "$portable") == $'Tarvoli.exe\nbbs.tvl\nportable.txt\nreadme-ja.txt\ntarvoli-cli.exe' ]] ||
    fail "the zip holds: $(ls "$portable")"
# Older Notepad reads UTF-8 only with a byte-order mark; line ends are CR LF.
for text in portable.txt readme-ja.txt; do
    [[ $(head -c 3 "$portable/$text" | od -An -tx1) == ' ef bb bf' ]] || fail "$text has no byte-order mark"
    ! LC_ALL=C grep -q $'[^\r]$' "$portable/$text" || fail "$text has a line end that is not CR LF"
done
run_program "$(win "$portable/Tarvoli.exe")"
[[ -f $portable/tarvoli.ini ]] || fail "no tarvoli.ini beside the portable program"
[[ -z $(users_ini) ]] || fail "the portable program wrote tarvoli.ini under AppData"

echo "--- a portable copy with its tarvoli.ini and no marker stays portable"
rm "$portable/portable.txt"
printf 'd:\\\r\nd:\\\r\n' > "$portable/tarvoli.ini"
run_program "$(win "$portable/Tarvoli.exe")"
[[ $(folders_of "$portable/tarvoli.ini") == ' d : \ \r \n d : \ \r \n' ]] ||
    fail "the portable tarvoli.ini: $(od -c "$portable/tarvoli.ini")"
[[ -z $(users_ini) ]] || fail "the portable copy wrote tarvoli.ini under AppData"

echo "--- the settings an installed copy left in Program Files move to AppData"
printf 'e:\\\r\ne:\\\r\n' > "$program/tarvoli.ini"
timeout 120 wine "$work/setup.exe" /S || fail "the installer failed again"
timeout 60 wineserver -w || true
[[ ! -e $program/tarvoli.ini ]] || fail "tarvoli.ini stays in Program Files"
ini=$(users_ini | head -n 1)
[[ -n $ini && $(folders_of "$ini") == ' e : \ \r \n e : \ \r \n' ]] ||
    fail "tarvoli.ini was not moved to AppData"

echo "--- a running Tarvoli stops the install and the uninstall, before they change anything"
# The silent installer answers キャンセル to its question and exits with 2; once the program
# has ended, the same install goes through.
# The uninstaller runs in place (_?=), so that its own exit code is the one seen.
printf 'old\r\n' > "$program/readme-ja.txt"
setup_word=$(win "$work/setup.exe")
{
    step launch "${installed_exe//\\/\\\\}"
    step window Tarvoli
    step run "${setup_word//\\/\\\\}" /S 2
    step run "${program_uninstaller//\\/\\\\}" '/S _?=C:\\Program Files\\Tarvoli' 2
    step window Tarvoli
    step click Tarvoli 1
    step exit
} > "$work/running.txt"
timeout 300 wine "$work/driver.exe" "$(win "$work/running.txt")" ||
    fail "a running Tarvoli.exe did not stop the installer"
timeout 60 wineserver -w || true
[[ $(cat "$program/readme-ja.txt") == $'old\r' ]] || fail "the stopped install changed a file"
for file in Tarvoli.exe tarvoli-cli.exe bbs.tvl readme-ja.txt uninstall.exe; do
    [[ -f $program/$file ]] || fail "the stopped uninstall removed $file"
done
[[ -f $menu ]] || fail "the stopped uninstall removed the Start menu entry"
timeout 120 wine "$work/setup.exe" /S || fail "the installer failed once the program had ended"
timeout 60 wineserver -w || true
cmp -s "$program/readme-ja.txt" "${zip%.zip}/readme-ja.txt" || fail "readme-ja.txt was not replaced"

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
