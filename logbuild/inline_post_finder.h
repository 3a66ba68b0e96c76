#pragma once

#include <string_view>
#include <vector>

#include "logbuild/profile_suggestion.h"

namespace tarvoli {

// The profile of a board that prints several posts on one line (記事の区切り = 行の中でも),
// from its saved pages as their files hold them: the opening that repeats inside a line, the
// texts found anywhere in a post that name it (its number, and its date with the time), the
// end block as the first text after the last post that no post holds. Empty when no line of
// the pages holds a post's opening twice.
std::vector<ProfileSuggestion> FindPostsInLines(const std::vector<std::string_view>& pages,
                                                bool utf8);

}  // namespace tarvoli
