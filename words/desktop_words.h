#pragma once

#include <string_view>

namespace tarvoli {

// The desktops' words in the boxes and pickers that the system draws for them.

// A message box's buttons.
inline constexpr std::string_view kOkButton = "OK";
inline constexpr std::string_view kYesButton = "はい";
inline constexpr std::string_view kNoButton = "いいえ";
inline constexpr std::string_view kCancelButton = "キャンセル";
inline constexpr std::string_view kRetryButton = "再試行";
// The same on Windows, with the access keys that its boxes give them.
inline constexpr std::string_view kYesButtonWithKey = "はい(&Y)";
inline constexpr std::string_view kNoButtonWithKey = "いいえ(&N)";

// The picker's caption, to save a new file or to open one.
inline constexpr std::string_view kSavePickerCaption = "名前を付けて保存";
inline constexpr std::string_view kOpenPickerCaption = "開く";
// Saved pages and logs, in the Linux picker: the pages, and every file.
inline constexpr std::string_view kHtmlFilesFilter = "HTMLファイル (*.html *.htm)";
inline constexpr std::string_view kAllFilesFilter = "すべてのファイル (*)";
// The same in the Windows picker, "desc|pattern|desc|pattern||".
inline constexpr std::string_view kHtmlPagesFilter =
    "HTMLファイル (*.html;*.htm)|*.html;*.htm|全て (*.*)|*.*||";

// When the program that opens a page in the browser cannot run: its name stands between
// the two.
inline constexpr std::string_view kOpenerNotRun = "ブラウザーを起動できません。\n";
inline constexpr std::string_view kOpenerNotRunEnd = " を実行できませんでした。";
// Why the Windows shell could not open the file, after kOpenerNotRun; "%1" is its number.
inline constexpr std::string_view kShellNoProgram =
    "この種類のファイルを開くプログラムが登録されていません。";
inline constexpr std::string_view kShellAccessDenied = "ファイルを開くことが許されていません。";
inline constexpr std::string_view kShellProgramNotFound =
    "このファイルに登録されたプログラムが見つかりません。";
inline constexpr std::string_view kShellOutOfMemory = "メモリーが足りません。";
inline constexpr std::string_view kShellFailureNumber = "シェルがエラー %1 を返しました。";
// On Linux, run by root: a browser started from there is refused or silently ends.
inline constexpr std::string_view kOpenerNotAsRoot =
    "root として動いている Tarvoli からはブラウザーを開きません。ふだんの利用者で起動してくだ"
    "さい。";

// The version box: its text, before the version; and the entry of the Windows system menu
// that opens it.
inline constexpr std::string_view kVersionBoxStart = "Tarvoli バージョン ";
inline constexpr std::string_view kVersionMenuEntry = "バージョン情報(&A)...";

}  // namespace tarvoli
