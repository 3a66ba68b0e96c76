#pragma once

#include <string_view>

namespace tarvoli {

// The desktops' words in the boxes and pickers that the system draws for them.

// A message box's buttons.
inline constexpr std::string_view kOkButton = "OK";
inline constexpr std::string_view kYesButton = "はい";
inline constexpr std::string_view kNoButton = "いいえ";
inline constexpr std::string_view kCancelButton = "キャンセル";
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

// The version box: its text, before the version; and the entry of the Windows system menu
// that opens it.
inline constexpr std::string_view kVersionBoxStart = "Tarvoli バージョン ";
inline constexpr std::string_view kVersionMenuEntry = "バージョン情報(&A)...";

}  // namespace tarvoli
