#pragma once

#include <string_view>

namespace tarvoli {

// The words in which check tells what it finds in a profile and on a page, which the base-log
// dialog sums up too. "%1" to "%3" stand for what Filled puts in.

// Where in the profile file: its line (kLineNumber), or its end.
inline constexpr std::string_view kCheckEndOfFile = "ファイルの終わり";

// A profile's problems.
inline constexpr std::string_view kCheckNoteAfterNumber =
    "1 つ目か 2 つ目の数の後に文字があります。3 つの数のうち、後ろに注記を書けるのは 3 "
    "つ目だけです。これより後の設定がずれて読まれています。";
inline constexpr std::string_view kCheckNumberMissing = "数がありません。0 として読みました。";
inline constexpr std::string_view kCheckLineTooLong =
    "255 バイト以上の行です。255 バイトずつ別の行として読まれ、これより後の設定がずれます。";
// The character, its two bytes, then kCheckWriteAsReference when it has a code point.
inline constexpr std::string_view kCheckBackslashInCharacter =
    "「%1」(%2) は 2 バイト目が \\ (0x5C) なので、改行に変わってしまいます。%3別の文字にしてくだ"
    "さい。";
inline constexpr std::string_view kCheckWriteAsReference = "&#%1; と書くか、";
inline constexpr std::string_view kCheckArrowInText =
    "\"-->\" があります。ログのヘッダー (HTML のコメント) がそこで終わってしまいます。";
inline constexpr std::string_view kCheckFooterEmpty =
    "フッターが空です。更新のたびに「ログファイルにフッター文字列がないです。」で止まります。";
inline constexpr std::string_view kCheckFooterHasLineBreak =
    "フッターに \\ (改行) があります。どの 1 行とも一致しないので、更新のたびに"
    "「ログファイルにフッター文字列がないです。」で止まります。";
inline constexpr std::string_view kCheckAfterHeaderNotEnded =
    "ページの先頭の後の文字列が \\ で終わっていません。フッターがその行に続いて書かれ、"
    "更新できないログになります。";
inline constexpr std::string_view kCheckTooManyEndBlockLines =
    "終わりの行が %1 行あります。使われるのは 10 行までで、残りは読み飛ばされます。";
inline constexpr std::string_view kCheckTooManyProfiles =
    "掲示板情報が %1 個あります。読めるのは 50 個までです。";
inline constexpr std::string_view kCheckMarkerEmpty =
    "記事の始まりが空です。ページのどの行も記事の始まりになってしまいます。";
inline constexpr std::string_view kCheckEndBlockLineEmpty =
    "終わりの行が空です。空の終わりの行はどの行にも当てはまり、記事がそこで終わってしまいます。";

// A page's problems, in the order the check tells them; the posts by their numbers.
inline constexpr std::string_view kNoPostMarkerOnPage =
    "記事の始まりに一致する行がありません。更新は「このファイルには対応してません。」で終わ"
    "ります。";
inline constexpr std::string_view kCheckSharedIdLine =
    "%1 番目と %2 番目の記事は識別行が同じで、中身が違います (%3)。2 つとも新しい記事なら、更新は"
    "何も書き込まずに止まります。";
inline constexpr std::string_view kCheckShortPosts =
    "識別行の前に終わる記事があります (%1 番目)。識別行の番号が大きすぎるかもしれません。";
inline constexpr std::string_view kCheckPostsWithoutIdentity =
    "識別行の始まりの行がない記事があります (%1 番目)。どの記事か見分けられないので、更新はその記"
    "事を追加しません。";
inline constexpr std::string_view kCheckDroppedIdentity =
    "識別行が削る行の始まりで始まる記事があります (%1 番目)。識別行は削られずにログに残ります。";
// The first line where the marker stands twice or more, the most markers on one line.
inline constexpr std::string_view kCheckPostsShareLines =
    "記事の始まりが 1 行の中に何度もあります (%1 行目に %2 回など)。行ごとに読むとその行の記事は 1 "
    "つの記事になります。記事が行を分け合うページなら「記事の区切り = 行の中でも」を足してくださ"
    "い。";
inline constexpr std::string_view kNoEndBlockOnPage =
    "終わりの行が見つかりません。ページの最後の記事を取り込むと、更新は"
    "「更新ファイルが壊れてます。」で終わります。";
inline constexpr std::string_view kPageHeadTooShort =
    "ページが写す行数より短いので、基本ログの作成は「作成元のファイルが正しくありません"
    "。」で終わります。";

// What a profile's posts hold that a reader of the log would notice: problems, which lose or
// double posts, then warnings. Posts by their numbers on the page, lines by kLineNumber.
inline constexpr std::string_view kCheckPostWithoutText =
    "本文のない記事があります (%1 番目)。記事の一部か、記事ではない行 (記事の一覧など) を記事"
    "として読んでいます。";
inline constexpr std::string_view kCheckPostHoldsMarker =
    "%1 番目の記事の中に、記事の始まりと同じタグで始まる行があります (%2)。その行からが別の記事"
    "なら、その記事は前の記事の中に写され、失われるか二重になります。";
inline constexpr std::string_view kCheckPostHoldsForm =
    "%1 番目の記事にフォームがあります (%2)。ほかの記事にはないので、掲示板の削除や検索のフォーム"
    "が記事としてログに入ります。";
inline constexpr std::string_view kCheckEndBlockIsMarker =
    "終わりの行が記事の始まりに一致します (%1)。記事の一覧の後ろが記事として読まれます。";
inline constexpr std::string_view kCheckPostAfterEndBlock =
    "終わりの行より後に記事の始まりがあります (%1)。記事の一覧の外が記事として読まれます。";
inline constexpr std::string_view kCheckIdentityNotKept =
    "識別行 (記事の %1 行目) が残す行に入っていません。ログの最新の記事が掲示板で削除されると、"
    "ログの記事との続きが見つからなくなります。残す行数を %2 以上にしてください。";
inline constexpr std::string_view kCheckIdentityCut =
    "%1 番目の記事の識別行は 255 バイトより長く、比べられない 256 バイト目より後に数字があり"
    "ます。その数字だけが違う記事は同じ記事とみなされ、失われます。識別行の始まりで識別してくだ"
    "さい。";
inline constexpr std::string_view kCheckPostCountsDiffer =
    "記事の始まりと同じタグの行は同じ数なのに、記事の数が違います (%1: %2 件、%3: %4 件)。"
    "記事の始まりが記事によって変わるようです。";
inline constexpr std::string_view kCheckIdentityChanged =
    "同じ記事の識別行が保存によって違います (%1 の %2 番目と %3 の %4 番目)。更新はその記事をも"
    "う一度追加します。";
inline constexpr std::string_view kCheckIdentityReused =
    "違う記事が同じ識別行です (%1 の %2 番目と %3 の %4 番目)。掲示板が番号などを使い回すと、新"
    "しい記事がログにあるものとみなされ、失われます。";
// A thread's new replies stand inside a post the log already holds: an update never takes them.
inline constexpr std::string_view kCheckPostGrew =
    "同じ識別行の記事が保存によって長くなっています (%1 の %2 番目と %3 の %4 番目)。スレッドに"
    "付いた返信なら、ログにあるスレッドへの返信は取り込まれず、失われます。スレッドの掲示板には"
    "返信 = 記事ごと で返信を記事として読む掲示板情報を使ってください。";
inline constexpr std::string_view kCheckWarning = "注意: ";
inline constexpr std::string_view kCheckReading = "記事の読み方:";
inline constexpr std::string_view kCheckIdentityWithoutDigit =
    "識別行に数字がありません (%1 番目の記事)。同じ件名や名前の記事が同じ記事とみなされます。"
    "番号や日時のある行のほうが確かです。";
inline constexpr std::string_view kCheckIdentityNear255 =
    "識別行が %1 バイトあります (%2 番目の記事)。比べられるのは最初の 255 バイトだけです。識別行"
    "の始まりで識別するほうが確かです。";
// The same, for identity lines found by how they begin: the line runs on past what tells posts
// apart, where a post is one line.
inline constexpr std::string_view kCheckIdentityNear255ByStarts =
    "識別行が %1 バイトあります (%2 番目の記事)。比べられるのは最初の 255 バイトだけです。識別行"
    "の始まりには、番号や日時のすぐ前の文字列を選ぶほうが確かです。";
inline constexpr std::string_view kCheckMarkerChanges =
    "記事の始まりに「%1」があります。画像や New!、掲示板のアドレスは記事の古さや保存のしかたで"
    "変わり、変わった記事は記事の始まりに一致しなくなります。その前で切ってください。";

// check's report, line by line; the base-log dialog's summary takes the problem's, the
// count's and the profile file's line's.
inline constexpr std::string_view kCheckProfileHeading = "掲示板情報ファイル %1 (%2) の %3 番目:";
inline constexpr std::string_view kCheckNoSuchProfile =
    "この番号の掲示板情報はありません (%1 個)。";
inline constexpr std::string_view kCheckProfileFileProblems = "掲示板情報ファイルの問題:";
// Before a problem of the profile file, which names its line.
inline constexpr std::string_view kProfileFileAtLine = "掲示板情報ファイル %1: ";
inline constexpr std::string_view kCheckNone = "なし";
inline constexpr std::string_view kCheckPage = "ページ %1:";
inline constexpr std::string_view kCheckProblem = "問題: ";
inline constexpr std::string_view kCheckPostCount = "記事の数: ";
inline constexpr std::string_view kCheckFirstIdLine = "最初の記事の識別行 (%1 行目): ";
inline constexpr std::string_view kCheckLastIdLine = "最後の記事の識別行 (%1 行目): ";
// A thread board's page: how many threads, then each (its parent's identity, its replies).
inline constexpr std::string_view kCheckThreadCount = "スレッドの数: ";
inline constexpr std::string_view kCheckThread = "No.%1: 返信 %2 件";
inline constexpr std::string_view kCheckThreadHidden = " (返信の省略あり)";
inline constexpr std::string_view kCheckThreadCut = " (本文が省略された記事 %1 件)";
inline constexpr std::string_view kCheckMoreThreads = "ほか %1 スレッド";
inline constexpr std::string_view kPostsWithoutNumber =
    "%1 件の記事に記事番号が見つかりません。番号のない記事は更新のたびに追加されます。"
    "記事番号の前を確かめてください。";
inline constexpr std::string_view kSharedPostNumber =
    "2 つの記事が同じ番号 (%1) です。あとの記事は追加されません。記事日時の前を書いてください。";
inline constexpr std::string_view kCheckEndBlockAt = "終わりの行: %1 行目から";
// Under 記事の区切り = 行の中でも: the heading, then each post by its number, its line and its
// identity lines.
inline constexpr std::string_view kCheckPostsRead = "読んだ記事:";
inline constexpr std::string_view kCheckPostRead = "%1 (%2 行目): ";
// The lines the profile asks for, then the lines a base log copies of them.
inline constexpr std::string_view kCheckPageHeadCut =
    "ページの先頭の %1 行目はコメント、<script>、<style> またはタグの途中で終わるので、基本ログに"
    "は %2 行目までを写します。";
inline constexpr std::string_view kCheckPageHead = "基本ログに写すページの先頭 (%1 行):";
inline constexpr std::string_view kCheckHintLetterCase =
    "ヒント: 大文字と小文字を区別しなければ記事の始まりに一致する行があります。"
    "記事の始まりは大文字・小文字も含めて比べます。";
inline constexpr std::string_view kCheckHintEncoding =
    "ヒント: ページは掲示板情報と違う文字コードだと書いています。"
    "掲示板情報が前提とする方法とは別の方法で保存されたようです。";
inline constexpr std::string_view kCheckNoProblem = "問題は見つかりませんでした。";
inline constexpr std::string_view kCheckProblemCount = "問題が %1 件見つかりました。";
// The base-log dialog's summary of a page without problems, after its count of posts.
inline constexpr std::string_view kNewestPostAt = "最新の記事 (%1 行目): ";

// The two settings of a profile file of the first format that no key names: the name in the
// list, and the number of end-block lines. Every other setting is named by its key.
inline constexpr std::string_view kCheckNameSetting = "名前";
inline constexpr std::string_view kCheckEndBlockCountSetting = "終わりの行数";

// The headings of what check read, and the values of a setting it could not read.
inline constexpr std::string_view kCheckSettingsRead = "読み取った設定:";
inline constexpr std::string_view kCheckLogSettings = "ログの設定:";
inline constexpr std::string_view kCheckLogSettingsType2 = "ログの設定 (種類 2):";
inline constexpr std::string_view kCheckSettingNotRead = "(読まれていません)";
inline constexpr std::string_view kCheckNoNumber = "(なし)";

}  // namespace tarvoli
