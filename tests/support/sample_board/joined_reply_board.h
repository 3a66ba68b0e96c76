#pragma once

#include "tests/support/sample_board/thread_board.h"

namespace tarvoli::testing::boards {

// A thread board that joins the replies on one line inside the parent's block, oldest first,
// each after `<br>` where the one before ends:
// `…</span><br><b style="color:#000080">Re: 件名</b> - <b>名前</b> 2026/12/21(月) 00:18:42
// <span style="color:#000080">No.74</span> <br>…`. The parent's header line begins exactly as
// a reply does. A deleted newest post's number is given to the next. Five threads a page.
ThreadHistory JoinedReplyBoard(Saved saved);

}  // namespace tarvoli::testing::boards
