#pragma once

#include "tests/support/sample_board/board_history.h"

namespace tarvoli::testing::boards {

// A UTF-8 board that prints every post of its page on one line, 4 to 12 KB, each post opening
// with `<hr size=1>[<a href="./index.php?mode=resmsg&no=N" name="N">N</a>]`, between a notice
// line that opens the same way and the page's footer (「1 番目から 20 番目の記事を表示」, the
// page links) at the end of that same line. A post's text keeps its line breaks after each
// `<br />`, so a post of several lines breaks the line; one post has 170 lines. Texts hold emoji
// and characters that Shift-JIS lacks; a deleted newest post's number is given to the next.
// Twenty posts a page, 44 posts over seven saves.
BoardHistory PostsLineBoard(Saved saved);

// The notice line's and every post's opening.
inline constexpr std::string_view kPostsLineMarker = "<hr size=1>";

}  // namespace tarvoli::testing::boards
