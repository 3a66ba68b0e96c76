#pragma once

#include "tests/support/sample_board/board_history.h"

namespace tarvoli::testing::boards {

// A board whose header line gives the name, the mail address, the date to the minute and the
// poster's host, then the post number at its end: for a poster with a name of 20 characters
// and a mail address of 44, the number stands past byte 255. That poster writes twice in one
// minute. The delete form after the text holds the number again. Ten posts a page.
BoardHistory LongHeaderBoard(Saved saved);

// Where the number stands in the served header line of `poster` (0 to 4).
std::size_t LongHeaderNumberAt(int poster);

}  // namespace tarvoli::testing::boards
