#pragma once

#include <string>
#include <vector>

#include "cli/cli_commands.h"

namespace tarvoli::cli {

// `check PAGE [--profiles FILE] [--profile N]` or `check PAGE --log LOG`: how the settings
// were read and what they find on the page. 0 when nothing is wrong, 1 when something is,
// 2 for a usage error.
int Check(CliContext& context, const std::vector<std::string>& args);

// The problems `check` would report in the profile file at `path`, for profile `position`
// (1-based), as warnings on standard error.
void WarnOfProfileProblems(CliContext& context, const std::string& path, bool checkSignature,
                           int position);

}  // namespace tarvoli::cli
