#!/usr/bin/env bash
# The built program end to end: the worked example through tarvoli-cli, exit statuses and
# streams included, and "bbs.tvl" found beside the program.
set -euo pipefail
cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$data/worked_example/page.html" page.html
cp "$data/worked_example/profile.tvl" profile.tvl

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {  # status stdout stderr -- command...
    local status=$1 out=$2 err=$3
    shift 4
    local got=0
    "$@" >out.txt 2>err.txt || got=$?
    [[ $got == "$status" ]] || fail "$* gave status $got, not $status"
    [[ $(cat out.txt) == "$out" ]] || fail "$*: stdout '$(cat out.txt)'"
    [[ $(cat err.txt) == "$err" ]] || fail "$*: stderr '$(cat err.txt)'"
}

expect 0 $'1\tサンプル掲示板 (標準)\n2\tSample board' "" -- "$cli" profiles
expect 0 "基本ログを作成しました。" "" -- "$cli" create page.html log.html --profiles profile.tvl
cmp log.html "$data/worked_example/base_log.html" || fail "base log differs"
expect 0 $'書きこみ終了\n2 件の記事を追加しました。\nログファイル: log.html\nバックアップファイル: log.bak' "" -- "$cli" update page.html log.html
cmp log.html "$data/worked_example/updated_log.html" || fail "updated log differs"
cmp log.bak "$data/worked_example/base_log.html" || fail "backup differs"
expect 0 "更新分はありません" "" -- "$cli" update page.html log.html
# Undo puts the backup back and keeps the updated log beside it; a second undo has nothing to
# take away.
expect 0 $'元に戻しました。\n2 件の記事を取り除きました。\nログファイル: log.html\n戻したバックアップ: log.bak\n元に戻す前のログ: log.undone' "" -- "$cli" undo log.html
cmp log.html "$data/worked_example/base_log.html" || fail "undone log differs"
cmp log.undone "$data/worked_example/updated_log.html" || fail "kept log differs"
expect 1 "" $'ログファイルが最後の更新のあとで変わっているので、元に戻せません。\nlog.html' -- "$cli" undo log.html
# Another log's backup is never replaced unless the user says so.
cp log.undone other.html
expect 1 "" $'バックアップファイルがこのログのものではありません。\nother.html\nほかのログのバックアップを消さないように、何も書き込んでいません。\nログファイル: log.html\nこのファイルを置き換えてよいときは --force-backup を付けて実行してください。' -- "$cli" update page.html log.html other.html
cmp log.html "$data/worked_example/base_log.html" || fail "a refused update wrote the log"
expect 0 $'書きこみ終了\n2 件の記事を追加しました。\nログファイル: log.html\nバックアップファイル: other.html' "" -- "$cli" update page.html log.html other.html --force-backup
cmp other.html "$data/worked_example/base_log.html" || fail "forced backup differs"
rm other.html log.undone
cp "$data/worked_example/updated_log.html" log.html
"$cli" check page.html --profiles profile.tvl >out.txt 2>err.txt || fail "check of the worked example"
grep -q "問題は見つかりませんでした。" out.txt || fail "check: $(cat out.txt)"
"$cli" check page.html --log log.html >out.txt 2>err.txt || fail "check with the log"
grep -q "更新分はありません" out.txt || fail "check with the log: $(cat out.txt)"
expect 1 "" $'バックアップファイルとログファイルが同じファイルです。' -- "$cli" update page.html log.html ./log.html
"$cli" frobnicate >/dev/null 2>&1 && fail "a usage error succeeded"
expect 2 "" "$(printf "不明なコマンド: frobnicate\n"; "$cli" --help)" -- "$cli" frobnicate
[[ $(ls -A) == $'err.txt\nlog.bak\nlog.html\nout.txt\npage.html\nprofile.tvl' ]] || fail "stray files: $(ls -A)"

# An installed tree, moved anywhere: "bbs.tvl" from ../share/tarvoli/, then the user's own.
tree=$work/tree
mkdir -p "$tree/usr/bin" "$tree/usr/share/tarvoli" "$tree/config/tarvoli"
cp "$cli" "$tree/usr/bin/tarvoli-cli"
cp "$(dirname "$cli")/bbs.tvl" "$tree/usr/share/tarvoli/bbs.tvl"
installed=(env HOME="$tree/home" XDG_CONFIG_HOME="$tree/config" "$tree/usr/bin/tarvoli-cli")
expect 0 $'1\tサンプル掲示板 (標準)\n2\tSample board' "" -- "${installed[@]}" profiles
LC_ALL=C sed 's/Sample board/My board/' "$tree/usr/share/tarvoli/bbs.tvl" \
    > "$tree/config/tarvoli/bbs.tvl"
expect 0 $'1\tサンプル掲示板 (標準)\n2\tMy board' "" -- "${installed[@]}" profiles
: > "$tree/config/tarvoli/bbs.tvl"
expect 1 "" "掲示板情報がありません。" -- "${installed[@]}" profiles
rm "$tree/config/tarvoli/bbs.tvl" "$tree/usr/share/tarvoli/bbs.tvl"
expect 1 "" "bbs.tvlが開けません。"$'\n'"$tree/usr/bin/../share/tarvoli/bbs.tvl" -- "${installed[@]}" profiles
[[ ! -e $tree/home ]] || fail "a folder was made in HOME"
echo "ok"
