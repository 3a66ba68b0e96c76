#pragma once

#include <string>
#include <string_view>

namespace tarvoli {

// The name that the save picker proposes for a profile file made from a board's page:
// "bbs-NAME.tvl", NAME being the board's title (UTF-8) with every character that a file
// name cannot hold on either system made "_", and cut to 40 characters; "bbs-new.tvl" for
// a title with nothing left.
std::string ProposedProfileFileName(std::string_view title);

}  // namespace tarvoli
