#pragma once

#include <string_view>

namespace tarvoli {

// Words that more than one command says alike. Each page's is followed by its path, on a line
// of its own, where a box or a command names the page.
inline constexpr std::string_view kPageNotOpened = "ページが開けません。";
inline constexpr std::string_view kPageNotRead = "ページが読めません。";
inline constexpr std::string_view kStandardOutputNotWritten = "標準出力に書き込めません。";
// The first line of what is said when a profile finds no post on the page to start from.
inline constexpr std::string_view kNoPostOnPage =
    "このページには、選んだ掲示板情報で記事が見つかりません。";

// A line of a file by its number.
inline constexpr std::string_view kLineNumber = "%1 行目";

}  // namespace tarvoli
