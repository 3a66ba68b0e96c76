#pragma once

#include "tests/support/sample_board/thread_board.h"

namespace tarvoli::testing::boards {

// A thread board whose replies begin with a line of their own
// (`<hr noshade size=1 width='85%'>`), then `<b>名前</b> - 日付 <font color="#880000">No.N</font>`
// and the comment on one line; the parent's header is `投稿者：<b>名前</b> 投稿日：… No.N`. One
// counter for parents and replies, never given again; every reply shown under its parent.
// Five threads a page.
ThreadHistory MarkerReplyBoard(Saved saved);

// The same board where replies quote other posts at the start of their comment, as
// `&gt;&gt;No.N`, `&gt;&gt;N` or a link `<a href="#N">&gt;&gt;N</a>`: their parent, a post of
// another thread, a number no longer on the board.
ThreadHistory QuotingReplyBoard(Saved saved);

}  // namespace tarvoli::testing::boards
