#pragma once

#include <string_view>

namespace tarvoli {

// The warnings, each by the name of its warning.
inline constexpr std::string_view kFolderNotFlushed =
    "ログファイルは書き込みましたが、フォルダーをディスクに書き出せませんでした。";
inline constexpr std::string_view kPostsMayBeMissing =
    "ログの最新の記事がこのページにありません。\n"
    "ログとこのページの間の記事が抜けているかもしれません。\n"
    "そのまま更新する指示があったので、間の記事が抜けたまま、このページの記事を追加しま"
    "した。";
inline constexpr std::string_view kNewestPostGone =
    "ログの最新の記事が掲示板のページにありません (削除されたようです)。\n"
    "ログにある記事のうち最も新しいものより上の記事だけを追加しました。";
inline constexpr std::string_view kLogAclNotKept =
    "ログファイルのアクセス権 (ACL) を新しいログファイルに引き継げませんでした。\n"
    "グループの権限は元より広くしていませんが、ACL で許していた人は"
    "開けなくなっているかもしれません。";
inline constexpr std::string_view kLogAttributesNotKept =
    "ログファイルの拡張属性 (user.) "
    "の一部を新しいログファイルに引き継げませんでした。";
inline constexpr std::string_view kBackupAclNotKept =
    "ログファイルのアクセス権 (ACL) をバックアップファイルに引き継げませんでした。\n"
    "グループの権限はログファイルより広くしていません。";
inline constexpr std::string_view kBackupAttributesNotKept =
    "ログファイルの拡張属性 (user.) "
    "の一部をバックアップファイルに引き継げませんでした。";
inline constexpr std::string_view kPageOlderThanLog =
    "ログの最新の記事がこのページにありません。\n"
    "このページの記事はすべてログにあるので、何も追加していません "
    "(最新の記事が削除されたか、ログより古いページです)。";
inline constexpr std::string_view kPostsAlreadyInLog =
    "掲示板がこの記事を最新の記事の上に固定しているのなら、このままで問題ありません"
    "。\n"
    "そうでなければ、このページは記事を古い順に並べているか、ログのコピーです。\n"
    "または、掲示板の何件もの記事が同じ識別行を持っています。その場合は、"
    "記事ごとに違う行を識別行に選んでください。";
// The post's identifying line.
inline constexpr std::string_view kPostGrewOnPage =
    "ログにある記事がこのページでは長くなっています (スレッドに返信が付いたようです)。\n"
    "記事の識別行: %1\n"
    "この掲示板情報はスレッドを丸ごと一つの記事として読むので、増えた返信はログに入りません。\n"
    "スレッド式の掲示板の返信を残すには、返信を記事として読む掲示板情報 (返信 = 記事ごと) "
    "が必要です。tarvoli-cli suggest か「掲示板情報を作る」で作れます。";
inline constexpr std::string_view kPageHeadShortened =
    "ページの先頭の最後の行がコメント、<script>、<style> またはタグの途中で終わるので、"
    "基本ログにはその前の行までを写しました (ブラウザーで開いたときに記事が隠れないように)。";

// The threads, "No.12, No.30".
inline constexpr std::string_view kThreadsNotWhole =
    "このページでは次のスレッドの返信の一部か本文が省略されていて、ログにない記事があるかもしれませ"
    "ん: "
    "%1\n"
    "スレッドのページを保存して、--next で一緒に指定してください。";
// How many, then the log's highest number and the pages' highest.
inline constexpr std::string_view kNumbersMissing =
    "ログの最大の番号 %2 からページの最大の番号 %3 までのうち、%1 "
    "件の番号の記事がどのページにもありま"
    "せん (削除されたか、ほかのページにある記事です)。";

// The same, where a preview tells what an update would do.
inline constexpr std::string_view kNewestPostGoneInPreview =
    "ログの最新の記事が掲示板のページにありません (削除されたようです)。\n"
    "ログにある記事のうち最も新しいものより上の記事だけが追加されます。";

inline constexpr std::string_view kPostsWithoutIdentity =
    "識別行の始まりで始まる行のない記事は、どの記事か見分けられないので追加しません。\n"
    "削除された記事の跡なら、このままで問題ありません。そうでなければ、掲示板情報の"
    "「識別行の始まり」を確かめてください。";
// Before kPostsWithoutIdentity: how many posts, and the line of the first one's marker line.
inline constexpr std::string_view kPostsWithoutIdentityCount =
    "このページの %1 件の記事には識別行がないので、追加していません。\n最初の記事: %2 行目";
// Before kPostsAlreadyInLog: how many posts, and the first one's identifying line.
inline constexpr std::string_view kPostsAlreadyInLogCount =
    "このページの %1 件の記事はログにすでにあるので、追加していません。\n最初の記事の識別行: "
    "%2";
// Before the gap's question or its ending, when the page's title is not the log's: the page's,
// then the log's.
inline constexpr std::string_view kOtherBoardNote =
    "このページのタイトル「%1」はログ「%2」と違います。別の掲示板のページではありませんか。";

}  // namespace tarvoli
