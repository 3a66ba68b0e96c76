#pragma once

#include <string_view>
#include <vector>

#include "logbuild/profile_suggestion.h"

namespace tarvoli {

// The reply profiles of a thread board, the best first, from its saved pages (one board's, as
// their files hold them): a block that repeats, each opening a thread whose posts carry
// numbers after one text ("No.", `<dt>`), the first the parent's, each later one a reply
// whose first line begins alike in every reply. Empty when the pages show no such board.
std::vector<ProfileSuggestion> FindThreadBoard(const std::vector<std::string_view>& pages,
                                               bool utf8);

}  // namespace tarvoli
