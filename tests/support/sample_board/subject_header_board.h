#pragma once

#include "tests/support/sample_board/board_history.h"

namespace tarvoli::testing::boards {

// A board whose post is a subject line, then a header line (the date with its time, the name
// and a delete checkbox holding the number), then its text; the help text below the list
// opens as the header lines do, and the delete, search and next-page forms follow it. Eight
// posts a page; the newest post of a save is deleted later, and so is an older one.
BoardHistory SubjectHeaderBoard(Saved saved);

}  // namespace tarvoli::testing::boards
