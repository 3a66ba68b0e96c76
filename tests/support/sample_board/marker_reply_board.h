#pragma once

#include "tests/support/sample_board/thread_board.h"

namespace tarvoli::testing::boards {

// A thread board whose replies begin with a line of their own
// (`<hr noshade size=1 width='85%'>`), then `<b>名前</b> - 日付 <font color="#880000">No.N</font>`
// and the comment on one line; the parent's header is `投稿者：<b>名前</b> 投稿日：… No.N`. One
// counter for parents and replies, never given again; every reply shown under its parent.
// Five threads a page.
ThreadHistory MarkerReplyBoard(Saved saved);

}  // namespace tarvoli::testing::boards
