#pragma once

#include <string>
#include <vector>

#include "formats/board_profile.h"

namespace tarvoli::testing {

// The small made-up board used across the tests: posts open with "<dt>", the third line of
// a post identifies it, two lines are kept, one is replaced by "<br>", the list ends with
// "</dl>" then "<hr>".
BoardProfile SampleProfile();

// One post of the board, as its lines (with line feeds, in memory form).
std::string SamplePost(int number, const std::string& idComment = {});

// A saved page listing `posts` (already rendered) newest first, with the board's head and
// end block; memory form (CrLf it for the disk).
std::string SamplePage(const std::vector<std::string>& posts);
std::string SamplePageOf(const std::vector<int>& numbers);

// The bytes CreateBaseLog writes for SampleProfile and SamplePage.
std::string SampleBaseLog();

}  // namespace tarvoli::testing
