#pragma once

#include "tests/support/sample_board/thread_board.h"

namespace tarvoli::testing::boards {

// A thread board whose index shows each parent with its last 10 replies and
// 「レスN件省略。全て読むには返信ボタンを押してください。」 for the others, the thread's own page
// (`./res/N.htm`) showing all. A deleted newest post's number is given to the next. Five
// threads a page.
ThreadHistory HiddenReplyBoard(Saved saved);

inline constexpr int kHiddenReplyShown = 10;

}  // namespace tarvoli::testing::boards
