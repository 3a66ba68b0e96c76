#!/usr/bin/env bash
# Tarvoli.exe under Wine, used from outside by tarvoli_driver.exe as a user would use it.
# end_to_end.sh TARVOLI_EXE DRIVER_EXE WORKED_EXAMPLE_DIR
# Needs a ready Wine prefix in WINEPREFIX and a display in DISPLAY (scripts/test_windows.sh
# sets both up). The program and the logs lie in folders with Japanese names, whatever the
# system's code page.
set -euo pipefail
exe=$1
driver=$2
data=$3
if [[ -z ${WINEPREFIX:-} || -z ${DISPLAY:-} ]]; then
    echo "end_to_end.sh: needs WINEPREFIX and DISPLAY (run scripts/test_windows.sh)" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvoli-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
program="$work/プログラム"
logs="$work/ログ 置き場"
korean="$work/한글"
mkdir -p "$program" "$logs" "$korean"
cp "$data/page.html" "$korean/page.html"
cp "$exe" "$program/Tarvoli.exe"
cp "$(dirname "$exe")/bbs.tvl" "$program/bbs.tvl"
: > "$program/portable.txt"  # a portable copy, as the zip unpacks
cp "$driver" "$work/driver.exe"
cp "$data/page.html" "$logs/新着.html"
printf 'x' > "$logs/登録なし.tarvoli-none"
mkdir "$logs/壊.bak"

# The Linux root is drive Z: in Wine.
win() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
# A path as the portable copy keeps it after line 2: from its own folder, on its own drive.
rel() { local p=..\\${1#"$work/"}; printf '%s' "${p//\//\\}"; }
# A word of a driver step: backslashes doubled.
word() { local w; w=$(win "$1"); printf '%s' "${w//\\/\\\\}"; }
step() { local IFS=$'\t'; printf '%s\n' "$*"; }

drive() {
    local name=$1
    echo "--- $name"
    if ! timeout 240 wine "$work/driver.exe" "$(win "$work/$name")"; then
        echo "end_to_end.sh: $name failed" >&2
        exit 1
    fi
}

same_bytes() {
    if ! cmp "$1" "$2"; then
        echo "end_to_end.sh: $1 differs from $2" >&2
        exit 1
    fi
}

additions=$(word "$logs/新着.html")
log=$(word "$logs/過去ログ.html")
# Under the base-log dialog's list: what each profile of bbs.tvl finds on the page.
no_posts='問題: 記事の始まりに一致する行がありません。更新は「このファイルには対応してません。」で終わります。'
two_posts='記事の数: 2\n最新の記事 (7 行目): <!-- id=2 -->'
add_posts=続けて、このページの記事をログに追加しますか？
{
    step launch "$(word "$program/Tarvoli.exe")"
    step window Tarvoli
    step centred Tarvoli
    step field Tarvoli 1000 ""
    step field Tarvoli 1001 ""
    step field Tarvoli 1002 log.bak
    echo "# The view buttons: an empty field, a file that is not there, one the shell cannot open."
    step click Tarvoli 1010
    step message-over Tarvoli
    step message ファイル名を入力してください。 ok-icon ok
    step type Tarvoli 1001 "$(word "$logs/無い.html")"
    step click Tarvoli 1011
    step message "ファイルが見つかりません。\\n$(word "$logs/無い.html")" ok-icon ok
    step type Tarvoli 1000 "$(word "$logs/登録なし.tarvoli-none")"
    step click Tarvoli 1010
    step message "ブラウザーを起動できません。\\nこの種類のファイルを開くプログラムが登録されていません。" ok-icon ok
    step type Tarvoli 1000 ""
    step type Tarvoli 1001 ""
    echo "# Enter and Escape do nothing, on a field and on the default button alike."
    step key Tarvoli 1002 enter
    step key Tarvoli 1002 escape
    step key Tarvoli 1 enter
    step key Tarvoli 1 escape
    step settle Tarvoli 1002
    step no-message Tarvoli
    echo "# A base log from the page, with the second profile of bbs.tvl."
    step click Tarvoli 1004
    step window 基本ログ作成
    step centred 基本ログ作成
    step list 基本ログ作成 1009 0 "サンプル掲示板 (標準)" "Sample board"
    step field 基本ログ作成 1010 ""
    step type 基本ログ作成 1000 "$additions"
    step field 基本ログ作成 1010 "$no_posts"
    step type 基本ログ作成 1001 "$log"
    step select 基本ログ作成 1009 1
    step field 基本ログ作成 1010 "$two_posts"
    step click 基本ログ作成 1
    echo "# Nothing is asked about a new file; the dialog has gone: its box stands over the main window."
    step message-over Tarvoli
    step message 基本ログを作成しました。 ok-icon ok
    echo "# いいえ leaves the new log without posts, for the update below."
    step message-over Tarvoli
    step message "$add_posts" yesno-icon enter-no
    step gone 基本ログ作成
    echo "# The new log is the one to update next."
    step field Tarvoli 1001 "$log"
    echo "# The backup field, still the window's, is named after the new log."
    step field Tarvoli 1002 過去ログ.bak
    echo "# A backup that cannot be written is named; the log's folder is where it is looked for."
    step type Tarvoli 1000 "$additions"
    step type Tarvoli 1001 "$log"
    step type Tarvoli 1002 壊.bak
    step click Tarvoli 1003
    step message "バックアップファイルが開けません。\\n$(word "$logs/壊.bak")" ok-icon ok
    step type Tarvoli 1002 log.bak
    echo "# The End key updates the log; a second time there is nothing new."
    step key Tarvoli 1000 end
    step message '書きこみ終了\n2 件の記事を追加しました。' ok-icon ok
    step field Tarvoli 1002 log.bak
    echo "# Then the key has its ordinary effect."
    step caret Tarvoli 1000
    step key Tarvoli 1001 end
    step message 更新分はありません ok-icon ok
    step field Tarvoli 1000 "$additions"
    echo "# The close box leaves as 終了 does."
    step close Tarvoli
    step exit
} > "$work/run1.txt"
drive run1.txt
# After the two folders, what the fields held; the new log's folder is the log picker's. Code
# page 932, which names every path here. The paths after the folders lie beside the program's
# folder: relative to it, so that they follow the copy to another drive letter.
# The backup typed is named for that log: line 6 says so, line 7 keeps one backup. Lines 8
# and 9 are empty (the default profiles, a window never moved); the log is the recent one.
{ printf '\r\n'; printf '%s\r\n' "$(win "$logs")" "$(rel "$logs/新着.html")" \
    "$(rel "$logs/過去ログ.html")" log.bak "$(rel "$logs/過去ログ.html")" "" "" "" \
    "$(rel "$logs/過去ログ.html")" "$(rel "$logs")" |
    iconv -f UTF-8 -t CP932; } > "$work/expected.ini"
same_bytes "$program/tarvoli.ini" "$work/expected.ini"
same_bytes "$logs/過去ログ.html" "$data/updated_log.html"
# The backup, beside the log and not in the program's folder, holds the log as it was.
# The name typed is the user's own: it stays.
same_bytes "$logs/log.bak" "$data/base_log.html"
if [[ -e "$program/log.bak" || -e "$logs/過去ログ.bak" ]]; then
    echo "end_to_end.sh: a backup went to the program's folder or under the log's name" >&2
    exit 1
fi

over=$(word "$logs/上書き.html")
{
    step launch "$(word "$program/Tarvoli.exe")"
    step window Tarvoli
    echo "# The fields come back while their files are there."
    step field Tarvoli 1000 "$additions"
    step field Tarvoli 1001 "$log"
    step field Tarvoli 1002 log.bak
    echo "# A base log over a file that is there: the save picker asks, the dialog does not."
    step click Tarvoli 1004
    step window 基本ログ作成
    step type 基本ログ作成 1000 "$additions"
    step click 基本ログ作成 1004
    step pick-replacing "$over"
    step field 基本ログ作成 1001 "$over"
    step select 基本ログ作成 1009 1
    step click 基本ログ作成 1
    step message 基本ログを作成しました。 ok-icon ok
    echo "# はい updates the new log from its page, with the backup named after it."
    step message "$add_posts" yesno-icon yes
    step message '書きこみ終了\n2 件の記事を追加しました。' ok-icon ok
    step gone 基本ログ作成
    echo "# A profile that finds no post on the page is asked about first; いいえ goes back."
    step click Tarvoli 1004
    step window 基本ログ作成
    step type 基本ログ作成 1000 "$additions"
    step type 基本ログ作成 1001 "$over"
    step click 基本ログ作成 1
    step message-over 基本ログ作成
    step message "このページには、選んだ掲示板情報で記事が見つかりません。\\n$additions\\nこのまま基本ログを作成しますか？" yesno-icon enter-no
    step window 基本ログ作成
    step field 基本ログ作成 1010 "$no_posts"
    echo "# A typed name of a file that is there is asked about; キャンセル goes back to the dialog."
    step select 基本ログ作成 1009 1
    step click 基本ログ作成 1
    step message-over 基本ログ作成
    step message 'ログファイルは初期化されます。\nよろしいですか？' okcancel-info enter-cancel
    step window 基本ログ作成
    step field 基本ログ作成 1000 "$additions"
    step field 基本ログ作成 1001 "$over"
    step close 基本ログ作成
    step gone 基本ログ作成
    step field Tarvoli 1001 "$over"
    step type Tarvoli 1001 "$log"
    step click Tarvoli 1
    step exit
} > "$work/run2.txt"
printf 'old\r\n' > "$logs/上書き.html"
drive run2.txt
same_bytes "$logs/上書き.html" "$data/updated_log.html"
same_bytes "$logs/上書き.bak" "$data/base_log.html"

{
    step launch "$(word "$program/Tarvoli.exe")"
    step window Tarvoli
    echo "# A picked log: its path fills field 1001 and its folder is remembered."
    step click Tarvoli 1006
    echo "# HTML files offered, every file shown at first."
    step picker-types 1 "HTMLファイル (*.html;*.htm)" "全て (*.*)"
    step pick "$log"
    step field Tarvoli 1001 "$log"
    echo "# The field shows the end of the path, the file name."
    step caret Tarvoli 1001
    step field Tarvoli 1000 "$additions"
    echo "# A page in a folder that code page 932 cannot name."
    step click Tarvoli 1005
    step pick "$(word "$korean/page.html")"
    step click Tarvoli 1
    step exit
} > "$work/run3.txt"
drive run3.txt
# The folders in code page 932 where it can name them, as the settings of Tarvoli 0.6 hold them.
{
    printf '%s\r\n' "$(win "$korean")"
    printf '%s\r\n' "$(win "$logs")" | iconv -f UTF-8 -t CP932
    printf '%s\r\n' "$(rel "$korean/page.html")"
    # The backup named after the log that run 2 made is that log's, not this one's: the start
    # names the log's own.
    printf '%s\r\n' "$(rel "$logs/過去ログ.html")" 過去ログ.bak "" "" "" "" \
        "$(rel "$logs/上書き.html")" "$(rel "$logs")" "" "$(rel "$logs/過去ログ.html")" \
        "$(rel "$logs")" | iconv -f UTF-8 -t CP932
} > "$work/expected.ini"
same_bytes "$program/tarvoli.ini" "$work/expected.ini"

# After the restart the backup still follows the log: a log typed names its own backup, and
# the backup of the log before is not touched. Another log's file typed as the backup is
# asked about, naming both; いいえ writes nothing.
cp "$data/base_log.html" "$logs/別.html"
cp "$data/base_log.html" "$logs/三.html"
other=$(word "$logs/別.html")
third=$(word "$logs/三.html")
asked="バックアップファイル名のファイルは、このログのバックアップではありません。\nバックアップファイル: $log\nログファイル: $third\nほかのログのただ一つのバックアップかもしれません。\n置き換えて更新しますか？"
{
    step launch "$(word "$program/Tarvoli.exe")"
    step window Tarvoli
    step field Tarvoli 1002 過去ログ.bak
    echo "# The recent logs, newest first, in the log field's drop-down: a log chosen there"
    echo "# names its own backup; Enter closes the drop-down and runs nothing."
    step choose Tarvoli 1001 0
    step field Tarvoli 1001 "$over"
    step field Tarvoli 1002 上書き.bak
    step no-message Tarvoli
    step choose Tarvoli 1001 1
    step field Tarvoli 1001 "$log"
    step field Tarvoli 1002 過去ログ.bak
    step type Tarvoli 1000 "$additions"
    step type Tarvoli 1001 "$other"
    step click Tarvoli 1003
    step message '書きこみ終了\n2 件の記事を追加しました。' ok-icon ok
    step field Tarvoli 1002 別.bak
    step type Tarvoli 1001 "$third"
    step type Tarvoli 1002 "$log"
    step click Tarvoli 1003
    step message "$asked" yesno-icon no
    step no-message Tarvoli
    step close Tarvoli
    step exit
} > "$work/run6.txt"
drive run6.txt
same_bytes "$logs/別.html" "$data/updated_log.html"
same_bytes "$logs/別.bak" "$data/base_log.html"
same_bytes "$logs/三.html" "$data/base_log.html"
same_bytes "$logs/過去ログ.html" "$data/updated_log.html"
if [[ -e "$logs/過去ログ.bak" ]]; then
    echo "end_to_end.sh: an update wrote the backup of the log before" >&2
    exit 1
fi

# A gap: the page alone does not reach the log's newest post. The gap box, a dialog of its
# own, names the page and the log; Enter, 「次のページを選ぶ」, picks the next pages beside
# the page, and the update takes them too.
pages="$logs/続き"
mkdir -p "$pages"
cp "$data/../next_pages/"{log.html,page0.html,page1.html,page2.html} "$pages/"
gap="ログの記事がどれもこのページにありません。\\nログとこのページの間の記事が抜けているかもしれません。\\n掲示板の次のページをすぐに保存して、一緒に追加するのが一番です。\\n\\n次のページを選ぶ: 次のページのファイルを選んで、一緒に追加します。\\nこのまま更新: 間の記事が抜けたまま更新します。\\nキャンセル: 何も書き込みません。\\n\\nページ: $(word "$pages/page0.html")\\nログファイル: $(word "$pages/log.html")"
{
    step launch "$(word "$program/Tarvoli.exe")"
    step window Tarvoli
    step type Tarvoli 1000 "$(word "$pages/page0.html")"
    step type Tarvoli 1001 "$(word "$pages/log.html")"
    step type Tarvoli 1002 log.bak
    step click Tarvoli 1003
    step window ログの更新
    step field ログの更新 1000 "$gap"
    step field ログの更新 1001 "次のページを選ぶ(&N)"
    step field ログの更新 1002 "このまま更新(&U)"
    step key ログの更新 1001 enter
    step pick '"page1.html" "page2.html"'
    step message '書きこみ終了\n7 件の記事を追加しました。' ok-icon ok
    step field Tarvoli 1000 "$(word "$pages/page0.html") （ほか 2 ファイル）"
    step click Tarvoli 1
    step exit
} > "$work/run5.txt"
drive run5.txt
same_bytes "$pages/log.html" "$data/../next_pages/whole_log.html"
same_bytes "$pages/log.bak" "$data/../next_pages/log.html"

mv "$program/bbs.tvl" "$program/bbs.tvl.aside"
{
    step launch "$(word "$program/Tarvoli.exe")"
    step window Tarvoli
    echo "# The dialog ends before it is shown: its box stands over the main window."
    step click Tarvoli 1004
    step message-over Tarvoli
    step message "bbs.tvlが開けません。\\n$(word "$program/bbs.tvl")" ok-icon ok
    step close Tarvoli
    step exit
} > "$work/run4.txt"
drive run4.txt
mv "$program/bbs.tvl.aside" "$program/bbs.tvl"
echo "end_to_end.sh: all passed"
