#pragma once

#include "tests/support/sample_board/board_history.h"

namespace tarvoli::testing::boards {

// A board that marks a post younger than 7 days with a "New!" image at the start of its first
// line, right after its `<DT>` (`<IMG SRC="new.gif" ALT="New!">`, which a DOM save writes with
// the board's address and port), and drops the image later. Upper-case tags; saves a few days
// apart; eight posts a page.
BoardHistory NewMarkBoard(Saved saved);

}  // namespace tarvoli::testing::boards
