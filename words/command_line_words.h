/*
 * Holds the fixed Japanese text of the command line: the usage, the advice that follows a refusal,
 * the labels of a result and suggest's own refusals. Texts ending in a colon and a space are
 * labels whose value follows on the same line, those with %1 take a number there, and the rest are
 * complete sentences. One text is cut at compile time from kLogExists in ending_words.h, up to but
 * without its first line break; if it had none, find would give npos and the whole message would
 * be kept. Option names are written out by hand both in the usage and in the advice, so a renamed
 * option has to be changed in each.
 */
#pragma once

#include <string_view>

#include "words/ending_words.h"

namespace tarvoli {

// tarvoli-cli's own words: its usage, and what it says beside the endings' messages.
inline constexpr std::string_view kUsage =
    "使い方:\n"
    "  tarvoli-cli update ADDITIONS LOG [BACKUP] [--next PAGE]... [--accept-gap] [--dry-run] "
    "[--keep N] [--force-backup]\n"
    "  tarvoli-cli undo LOG [BACKUP]\n"
    "  tarvoli-cli create SOURCE LOG [--profile N] [--profiles FILE] [--force] [--add-posts]\n"
    "  tarvoli-cli profiles [FILE]\n"
    "  tarvoli-cli check PAGE [PAGE]... [--profiles FILE] [--profile N]\n"
    "  tarvoli-cli check PAGE --log LOG\n"
    "  tarvoli-cli suggest PAGE [PAGE]... [--output FILE] [--force]\n"
    "  tarvoli-cli --help | --version\n"
    "\n"
    "update   保存したページ ADDITIONS の新しい投稿をログ LOG に追加します。\n"
    "         その前に LOG を BACKUP に写します。省くと LOG の隣に、LOG の拡張子を\n"
    "         .bak にした名前 (log.html なら log.bak)。失敗したときはログも前のバックアップも\n"
    "         そのまま残ります (バックアップを写したあとの失敗では、ログの写しが残ります)。\n"
    "         --next PAGE    同時に保存した掲示板の次のページ (古い記事)。何枚でも順に\n"
    "         --accept-gap   ログの記事がどのページにもなくても追加します (間の記事は抜けます)。\n"
    "                        付けないと、そのときは何も書き込まずに 1 で終わります\n"
    "         --dry-run      何も書き込まず、追加される記事の数と最新・最古の記事を表示\n"
    "         --keep N       バックアップを N 世代残します (既定は 1)。古いものは log.1.bak、\n"
    "                        log.2.bak ... (x.old なら x.1.old) になります\n"
    "         --force-backup BACKUP がこのログのバックアップでなくても置き換えます。付けないと、\n"
    "                        そのときは何も書き込まずに 1 で終わります\n"
    "         成功すると、続く行にログファイルと書いたバックアップファイルを表示します。\n"
    "undo     最後の更新を元に戻します: ログが BACKUP に記事を 1 回分足しただけのときに、\n"
    "         BACKUP をログに戻し、今のログを隣に、拡張子を .undone にした名前で残します\n"
    "         (log.html は log.undone に)。BACKUP は update と同じ既定です。\n"
    "         戻せないときはその理由を表示して 1 で終わります。\n"
    "create   保存したページ SOURCE と掲示板情報から基本ログ LOG を作ります。\n"
    "         --profile N    掲示板情報の N 番目 (1 から数えます。既定は 1)\n"
    "         --profiles FILE  bbs.tvl の代わりに読む掲示板情報ファイル\n"
    "         --force        既にある LOG を作り直します\n"
    "         --add-posts    続けて、SOURCE の記事を LOG に追加します (update と同じ)\n"
    "profiles 掲示板情報の一覧を \"番号<TAB>名前\" で表示します。\n"
    "check    掲示板情報をどう読んだか (設定ごとに行番号と値) と、その設定で保存したページ\n"
    "         PAGE に何が見つかるかを表示します。掲示板情報を書くときの最初の一歩に。\n"
    "         保存したページをすべて渡すと、保存の間で変わる識別行なども調べます。\n"
    "         --log LOG      掲示板情報の代わりにログ LOG の設定で調べ、更新の結果も表示\n"
    "         問題がなければ 0、見つかれば 1 で終わります。\n"
    "suggest  保存したページ PAGE から掲示板情報を作り、設定ごとに理由のコメントを付けて\n"
    "         表示します。同じ掲示板を 2 回保存したページか、1 ページ目と 2 ページ目を渡すと\n"
    "         確かになります。\n"
    "         --output FILE  表示する代わりに FILE に書きます\n"
    "         --force        既にある FILE を上書きします\n"
    "\n"
    "掲示板情報ファイル bbs.tvl の場所:\n"
    "  プログラムのフォルダに bbs.tvl があって書き込めるとき (持ち運び用) はそのフォルダ。\n"
    "  Windows では、そのフォルダに portable.txt か tarvoli.ini もあるときが持ち運び用です。\n"
    "  それ以外 (インストールしたとき) は、まず利用者のフォルダ\n"
    "  ($XDG_CONFIG_HOME/tarvoli/、既定は ~/.config/tarvoli/; Windows では "
    "%APPDATA%\\Tarvoli\\)、\n"
    "  なければインストール先のデータフォルダ (プログラムから見て ../share/tarvoli/;\n"
    "  Windows ではプログラムのフォルダ)。\n"
    "  デスクトップ版の設定ファイル tarvoli.ini は持ち運び用ならプログラムのフォルダ、\n"
    "  インストールしたときは利用者のフォルダに置かれます。\n";

// Offers the two ways past a gap in order of loss: --next brings in the page that holds the posts
// between, while --accept-gap leaves them out of the log. The text is two lines with no line break
// at its end, unlike kUsage, which ends with one.
inline constexpr std::string_view kGapAdvice =
    "掲示板の次のページをすぐに保存して、--next で一緒に指定してもう一度実行してください。\n"
    "間の記事が抜けてもよいときは --accept-gap を付けて実行してください。";
// After a success's lines: the log and the backup written.
inline constexpr std::string_view kLogFileLine = "ログファイル: ";
// Goes with kLogFileLine: the usage promises both files, log first and then backup, on the lines
// after a successful update.
inline constexpr std::string_view kBackupFileLine = "バックアップファイル: ";
// After the refusal to replace another log's backup.
inline constexpr std::string_view kForceBackupAdvice =
    "このファイルを置き換えてよいときは --force-backup を付けて実行してください。";
// Covers the backup as well as the log, so it holds only for a run that has written neither.
inline constexpr std::string_view kDryRunNote = "(--dry-run: 何も書き込んでいません。)";
// The ending's first line: the path and the advice stand between it and the rest.
inline constexpr std::string_view kLogExistsFirstLine = kLogExists.substr(0, kLogExists.find('\n'));
// Here --force means making an existing log anew, as the usage says under create; suggest has its
// own advice for the option of the same name.
inline constexpr std::string_view kLogExistsAdvice = "作り直すときは --force を付けてください。";
// Names both causes, a profile that doesn't fit and a board still without posts, because finding
// no post looks the same in either case.
inline constexpr std::string_view kNoPostOnSourceAdvice =
    "掲示板情報が違うか、まだ記事のない掲示板です。tarvoli-cli check で確かめてください。";
// The command as typed belongs right after the space.
inline constexpr std::string_view kUnknownCommand = "不明なコマンド: ";
inline constexpr std::string_view kNoProfiles = "掲示板情報がありません。";
// What an update would do, as --dry-run and check --log tell it.
inline constexpr std::string_view kPreviewPostCount = "追加される記事: %1 件";
// A dry run that meets a gap adds nothing: what the page would add once the gap is accepted.
inline constexpr std::string_view kGapPreviewPostCount =
    "--accept-gap を付けると %1 件を追加します";
// With one added post, this label and the next describe the same post.
inline constexpr std::string_view kPreviewNewestPost = "最も新しい記事: ";
inline constexpr std::string_view kPreviewOldestPost = "最も古い記事: ";
// check --log's heading of the above.
inline constexpr std::string_view kCheckIfUpdated = "このページで更新すると:";

// suggest's.
inline constexpr std::string_view kOutputExists = "出力ファイルが既にあります。";
// Separate from kLogExistsAdvice because --force overwrites a file here, where create makes a log
// anew.
inline constexpr std::string_view kOutputExistsAdvice =
    "上書きするときは --force を付けてください。";
// Has no advice naming --force beside it, unlike kOutputExists: writing there would replace the
// saved page that the profile is made from.
inline constexpr std::string_view kOutputIsPage = "出力ファイルが読み込むページと同じです。";
// Carries no path and no cause, only that the output file can't be written.
inline constexpr std::string_view kCannotWriteOutputFile = "出力ファイルに書き込めません。";

}  // namespace tarvoli
