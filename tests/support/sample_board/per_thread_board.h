#pragma once

#include "tests/support/sample_board/thread_board.h"

namespace tarvoli::testing::boards {

// A thread board that numbers posts in each thread (`<dt>1 ：名前：日付` and a `<dd>` line of
// text): its index shows post 1 and the last 5 of each thread and cuts a text of more than 3
// lines short with 「（省略されました・・全てを読むにはここを押してください）」; the thread's own
// page (`./read.cgi/KEY/`) shows every post whole. The number of a thread's deleted last post
// is given to its next one. Five threads a page.
ThreadHistory PerThreadBoard(Saved saved);

inline constexpr int kPerThreadShown = 5;
inline constexpr int kPerThreadLines = 3;

}  // namespace tarvoli::testing::boards
