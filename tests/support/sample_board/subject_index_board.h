#pragma once

#include "tests/support/sample_board/board_history.h"

namespace tarvoli::testing::boards {

// A thread board's page without replies: a subject index above the posts, one link a post
// (`<a href="./bbs.cgi?list=pickup&num=62#62">`), then each post as a table under an anchor
// of its number, a reply link closing it. Six posts a page.
BoardHistory SubjectIndexBoard(Saved saved);

}  // namespace tarvoli::testing::boards
