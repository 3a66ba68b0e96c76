#pragma once

#include <string_view>

namespace tarvoli {

// The messages of the commands' endings, each by the name of its ending. A message of two
// lines keeps its second line after the detail that the ending adds to the first.
inline constexpr std::string_view kWritingFinished = "書きこみ終了";
inline constexpr std::string_view kNothingNew = "更新分はありません";
inline constexpr std::string_view kFillInProperly = "ちゃんと入力してください。";
inline constexpr std::string_view kCannotOpenAdditions = "更新分のファイルが開けません。";
inline constexpr std::string_view kCannotOpenLog = "ログファイルが開けません。";
inline constexpr std::string_view kWrongLog = "ログファイルが違います。";
inline constexpr std::string_view kUnsupportedFile = "このファイルには対応してません。";
inline constexpr std::string_view kCannotOpenBackup = "バックアップファイルが開けません。";
inline constexpr std::string_view kCannotReopenBackup = "バックアップしたファイルが開けません。";
inline constexpr std::string_view kCannotOpenLogForWriting =
    "書き込み用にログファイルが開けません。";
inline constexpr std::string_view kNoFooter =
    "ログファイルにフッター文字列がないです。\n処理を中断しました。";
inline constexpr std::string_view kAdditionsBroken =
    "更新ファイルが壊れてます。\n処理を中断しました。";
inline constexpr std::string_view kCannotReadAdditions =
    "更新分のファイルが読み込めません。\n処理を中断しました。";
inline constexpr std::string_view kCannotReadLog =
    "ログファイルが読み込めません。\n処理を中断しました。";
inline constexpr std::string_view kCannotWriteBackup =
    "バックアップファイルに書き込めません。\n処理を中断しました。";
inline constexpr std::string_view kCannotWriteLog =
    "ログファイルに書き込めません。\n処理を中断しました。";
inline constexpr std::string_view kLogBusy = "ログファイルは他で更新中です。\n処理を中断しました。";
inline constexpr std::string_view kAdditionsChanged =
    "更新分のファイルが途中で変わりました。\n処理を中断しました。";
inline constexpr std::string_view kLogChanged =
    "ログファイルが途中で変わりました。\n処理を中断しました。";
inline constexpr std::string_view kFolderUnreadable =
    "ログファイルのフォルダが読めません。\n処理を中断しました。";
inline constexpr std::string_view kGapNotAccepted =
    "ログの最新の記事がこのページにありません。\n"
    "ログとこのページの間の記事が抜けているかもしれないので、何も書き込んでいませ"
    "ん。";
inline constexpr std::string_view kPageIsLog =
    "更新分のファイルはログファイルです。保存したページを選んでください。";
inline constexpr std::string_view kBaseLogCreated = "基本ログを作成しました。";
inline constexpr std::string_view kCannotOpenFile = "ファイルが開けません。";
inline constexpr std::string_view kSourceNotCorrect = "作成元のファイルが正しくありません。";
inline constexpr std::string_view kCannotReadSource =
    "作成元のファイルが読み込めません。\n処理を中断しました。";
inline constexpr std::string_view kLogExists = "ログファイルが既にあります。\n処理を中断しました。";
inline constexpr std::string_view kSourceIsLog =
    "作成元のファイルはログファイルです。保存したページを選んでください。";
inline constexpr std::string_view kCannotOpenProfileFile = "bbs.tvlが開けません。";
inline constexpr std::string_view kNotProfileFile = "掲示板情報ファイルではありません。";
inline constexpr std::string_view kProfileFileFaulty = "掲示板情報ファイルに誤りがあります。";

// What the user left out or gave twice, after 「ちゃんと入力してください。」.
inline constexpr std::string_view kAdditionsEmpty = "追加分のファイルが指定されていません。";
inline constexpr std::string_view kLogEmpty = "ログファイルが指定されていません。";
inline constexpr std::string_view kBackupEmpty = "バックアップファイル名が指定されていません。";
inline constexpr std::string_view kNextPageEmpty = "次のページが指定されていません。";
inline constexpr std::string_view kBackupIsLog =
    "バックアップファイルとログファイルが同じファイルです。";
inline constexpr std::string_view kBackupIsAdditions =
    "バックアップファイルと追加分のファイルが同じファイルです。";
inline constexpr std::string_view kLogIsAdditions =
    "ログファイルと追加分のファイルが同じファイルです。";
inline constexpr std::string_view kNextPageRepeated =
    "次のページがほかのファイルと同じファイルです。";
inline constexpr std::string_view kSourceEmpty = "作成元のファイルが指定されていません。";
inline constexpr std::string_view kBaseLogEmpty = "基本ログファイル名が指定されていません。";
inline constexpr std::string_view kBaseLogIsSource =
    "基本ログファイルと作成元のファイルが同じファイルです。";
inline constexpr std::string_view kNoProfile = "掲示板情報が選ばれていません。";

}  // namespace tarvoli
