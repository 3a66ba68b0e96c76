#pragma once

#include "tests/support/sample_board/board_history.h"

namespace tarvoli::testing::boards {

// A board that gives a deleted newest post's number to the next post, and whose date line
// holds the day only: a post is its number line, its subject line, then a line of the
// poster's name and the day, then its text. One poster writes several posts a day, and one
// takes the number of their own post deleted that day. Ten posts a page.
BoardHistory DayDateBoard(Saved saved);

}  // namespace tarvoli::testing::boards
