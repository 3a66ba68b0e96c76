#pragma once

#include <string_view>

namespace tarvoli {

// The main window's caption and its controls' texts; "&" marks the access key.
inline constexpr std::string_view kMainDialogCaption = "Tarvoli";
inline constexpr std::string_view kAdditionsLabel = "追加分のファイル(&A)";
inline constexpr std::string_view kBrowseAdditionsButton = "...(&P)";
inline constexpr std::string_view kViewAdditionsButton = "確認(&V)";
inline constexpr std::string_view kLogLabel = "ログファイル(&L)";
inline constexpr std::string_view kBrowseLogButton = "...(&O)";
inline constexpr std::string_view kViewLogButton = "確認(&I)";
inline constexpr std::string_view kBackupLabel = "バックアップファイル名(&B)";
inline constexpr std::string_view kUpdateLogButton = "ログの更新(&Endkey)";
inline constexpr std::string_view kExitButton = "終了(&X)";
inline constexpr std::string_view kOpenBaseLogDlgButton = "基本ログ作成へ(&N)";
inline constexpr std::string_view kKeptBackupsLabel = "残すバックアップの数(&K)";
inline constexpr std::string_view kUndoLogButton = "元に戻す(&U)";
inline constexpr std::string_view kPreviewUpdateButton = "追加される記事(&R)";
// The base-log dialog's.
inline constexpr std::string_view kBaseLogDialogCaption = "基本ログ作成";
inline constexpr std::string_view kSourceLabel = "作成元のページ(&S)";
inline constexpr std::string_view kBrowseSourceButton = "...(&F)";
inline constexpr std::string_view kBaseLogLabel = "基本ログファイル名(&N)";
inline constexpr std::string_view kBrowseBaseLogButton = "...(&G)";
inline constexpr std::string_view kProfileListLabel = "掲示板情報(&P)";
inline constexpr std::string_view kSuggestProfileButton = "掲示板情報を作る(&B)...";
inline constexpr std::string_view kCreateButton = "作成(&M)";
inline constexpr std::string_view kChangeProfileFileButton = "&tvlファイル変更";
inline constexpr std::string_view kCancelButtonOfBaseLogDlg = "キャンセル(&C)";
// Stops the reading of the page: for its summary, the create's check or 掲示板情報を作る.
inline constexpr std::string_view kStopReadingButton = "キャンセル(&Q)";

// The page summary while the page is read off the window's thread, "%1" the megabytes read
// so far; and after キャンセル stopped it.
inline constexpr std::string_view kReadingPage = "ページを読んでいます… %1 MB";
inline constexpr std::string_view kPageReadCancelled = "ページを読むのをやめました。";
// While 掲示板情報を作る reads the page and tries the profiles it finds, and once stopped.
inline constexpr std::string_view kMakingProfile =
    "掲示板情報を作って、保存したページで試しています…";
inline constexpr std::string_view kMakingProfileCancelled = "掲示板情報を作るのをやめました。";
// After what the made profile finds, before the save picker.
inline constexpr std::string_view kAskSaveSuggestedProfile = "この掲示板情報を保存しますか？";

// The dialogs' own messages; every other message is the ending of a command.
inline constexpr std::string_view kConfirmInitialiseLog =
    "ログファイルは初期化されます。\nよろしいですか？";
inline constexpr std::string_view kEnterFileName = "ファイル名を入力してください。";
// Followed by the path, on a line of its own.
inline constexpr std::string_view kFileNotFound = "ファイルが見つかりません。";
// Before an update that would leave a gap; the note on another board's page may stand first,
// the page and the log follow, each after its label.
inline constexpr std::string_view kAskBeforeGap =
    "ログの記事がどれもこのページにありません。\n"
    "ログとこのページの間の記事が抜けているかもしれません。\n"
    "掲示板の次のページをすぐに保存して、一緒に追加するのが一番です。\n"
    "\n"
    "次のページを選ぶ: 次のページのファイルを選んで、一緒に追加します。\n"
    "このまま更新: 間の記事が抜けたまま更新します。\n"
    "キャンセル: 何も書き込みません。";
inline constexpr std::string_view kGapPageLabel = "ページ: ";
// The gap box's buttons, in their order; the first is the default.
inline constexpr std::string_view kPickNextPagesButton = "次のページを選ぶ(&N)";
inline constexpr std::string_view kUpdateAnywayButton = "このまま更新(&U)";
inline constexpr std::string_view kGapCancelButton = "キャンセル";
inline constexpr std::string_view kGapBoxCaption = "ログの更新";
// After the first of several picked pages, in its field: " （ほか 2 ファイル）".
inline constexpr std::string_view kMorePagesBefore = " （ほか ";
inline constexpr std::string_view kMorePagesAfter = " ファイル）";
// Asked before an update replaces a file that is not a backup of the log; the backup's path
// and the log's follow, each after its name, then kAskReplaceOthersBackupEnd.
inline constexpr std::string_view kOthersBackup =
    "バックアップファイル名のファイルは、このログのバックアップではありません。";
inline constexpr std::string_view kBackupFileLabel = "バックアップファイル: ";
inline constexpr std::string_view kLogFileLabel = "ログファイル: ";
inline constexpr std::string_view kAskReplaceOthersBackupEnd =
    "ほかのログのただ一つのバックアップかもしれません。\n置き換えて更新しますか？";
// Asked before an undo: the number of posts after kAskUndoPostsBefore, then the log, the
// backup that takes its place, and where the log is kept.
inline constexpr std::string_view kAskUndoFirst = "最後の更新を元に戻しますか？";
inline constexpr std::string_view kAskUndoPostsAfter = " 件の記事がログから取り除かれます。";
inline constexpr std::string_view kUndoBackupLabel = "戻すバックアップ: ";
inline constexpr std::string_view kUndoKeptLabel = "今のログを残す先: ";
// Under the buttons after an update: "12:34 3 件の記事を追加 (バックアップ: ...)".
inline constexpr std::string_view kLastResultPosts = " 件の記事を追加しました。";
inline constexpr std::string_view kLastResultBackup = "バックアップ: ";
// What an update would add, shown before it runs: the count, then the oldest and the newest
// post by their identifying lines, then kPreviewNothingWritten. An ending that the update
// would meet stands first.
inline constexpr std::string_view kPreviewPosts =
    "このページで更新すると、%1 件の記事が追加されます。";
inline constexpr std::string_view kPreviewOldest = "最も古い記事: ";
inline constexpr std::string_view kPreviewNewest = "最も新しい記事: ";
inline constexpr std::string_view kPreviewNothingWritten = "(まだ何も書き込んでいません。)";
// The number of backups to keep, when the field holds none.
inline constexpr std::string_view kKeptBackupsWrong =
    "残すバックアップの数は 1 から 99 までの数で入力してください。";

// At the exit, when the remembered folders could not be kept for the next start.
inline constexpr std::string_view kSettingsNotSaved =
    "tarvoli.iniに書き込めません。\n前回のフォルダは次回に引き継がれません。";
// After kNoPostOnPage and the page's path, before a base log is made from that page.
inline constexpr std::string_view kAskCreateWithoutPosts = "このまま基本ログを作成しますか？";
// Once a base log is made: its first update, from the page it was made from.
inline constexpr std::string_view kAskAddPagePosts =
    "続けて、このページの記事をログに追加しますか？";
// The button that makes a profile file from the page to start from, beside kPageNotOpened and
// kPageNotRead. Each is followed by the path, on a line of its own.
inline constexpr std::string_view kSuggestOntoPage =
    "作成元のページと同じファイルには掲示板情報を書き込めません。";
inline constexpr std::string_view kProfileFileNotWritten = "掲示板情報ファイルに書き込めません。";
// Once it is written and listed: where it went, whose path follows. It is listed again at the
// next start.
inline constexpr std::string_view kProfileFileSaved =
    "掲示板情報ファイルを保存して、一覧に表示しました。次回もこのファイルの掲示板情報を表示します"
    "。";
// Asked when a file has taken the name since the save picker was closed; the path follows it,
// then kAskReplaceProfileFileEnd.
inline constexpr std::string_view kProfileFileAppeared = "このファイルが既にあります。";
inline constexpr std::string_view kAskReplaceProfileFileEnd = "置き換えますか？";
inline constexpr std::string_view kProfileFileFilter =
    "掲示板情報ファイル(*.tvl)|*.tvl|全て(*.*)|*.*||";
inline constexpr std::string_view kProfileFileExtension = "tvl";
inline constexpr std::string_view kProfileFileInitialName = "*.tvl";

}  // namespace tarvoli
