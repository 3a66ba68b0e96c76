#!/usr/bin/env bash
# The manual page tarvoli-cli(1) and `tarvoli-cli --help` say the same: the same synopsis,
# line for line; the same options; an entry for every command; the default backup's name
# that the program uses; the same files.
# man_page_test.sh TARVOLI_CLI MAN_PAGE
set -euo pipefail
cli=$1
page=$2
fail() { echo "man_page_test.sh: FAIL: $*" >&2; exit 1; }
command -v groff >/dev/null || fail "groff is missing (run scripts/deps.sh)"

help=$("$cli" --help)
# Rendered as man shows it, without hyphenation or line breaks inside a paragraph.
man=$(groff -man -Tascii -P-cbou -rHY=0 -rLL=400n -dAD=l -ww "$page" 2>&1 >/dev/null || true)
[[ -z $man ]] || fail "groff warns: $man"
man=$(groff -man -Tascii -P-cbou -rHY=0 -rLL=400n -dAD=l "$page")

# section NAME: the lines of the man page's section NAME, without their indent.
section() { awk -v name="$1" '/^[A-Z]/ { on = ($0 == name); next } on' <<<"$man" | sed 's/^ *//'; }

help_synopsis=$(grep '^  tarvoli-cli ' <<<"$help" | sed 's/^ *//')
man_synopsis=$(section SYNOPSIS | grep .)
[[ $help_synopsis == "$man_synopsis" ]] ||
    fail "the synopses differ:"$'\n'"$(diff <(echo "$help_synopsis") <(echo "$man_synopsis"))"

options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }
[[ $(options <<<"$help") == $(options <<<"$man") ]] ||
    fail "the options differ:"$'\n'"$(diff <(options <<<"$help") <(options <<<"$man"))"

# Every command of the synopsis has its entry in COMMANDS, its name first on the line.
commands=$(section COMMANDS)
for command in $(awk '$2 !~ /^-/ { print $2 }' <<<"$help_synopsis" | sort -u); do
    grep -qE "^$command( |\$)" <<<"$commands" || fail "no entry for $command"
done

# The default backup, as the program names it: the log's name with .bak for its extension.
backup=$(grep -oE '\(log\.html なら [^)]+\)' <<<"$help" | sed 's/.*なら \(.*\))/\1/')
[[ $backup == log.bak ]] || fail "--help gives no default backup named after the log"
grep -qF "(by default the log's name with .bak in place of its extension, beside the log:" \
    <<<"$commands" || fail "the update's entry does not name the default backup after the log"

# The files and folders that --help names are in FILES.
files=$(section FILES)
for name in bbs.tvl tarvoli.ini portable.txt '$XDG_CONFIG_HOME/tarvoli/' '~/.config/tarvoli/' \
    ../share/tarvoli/; do
    grep -qF -- "$name" <<<"$help" || fail "--help does not name $name"
    grep -qF -- "$name" <<<"$files" || fail "FILES does not name $name"
done
echo "man_page_test.sh: the manual page and --help agree"
