#pragma once

#include "tests/support/sample_board/board_history.h"

namespace tarvoli::testing::boards {

// A UTF-8 thread page that prints the whole thread on one line: `<dl class="thread">`, then
// each post as `<dt>N ：<b>名前</b>：日付 ID:…<dd> 本文 <br><br>`, oldest first, numbered in the
// thread, then `</dl>`. The user saves the thread's page as it grows; a deleted post leaves
// its number unused.
BoardHistory ThreadLineBoard(Saved saved);

}  // namespace tarvoli::testing::boards
