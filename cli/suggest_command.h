#pragma once

#include <string>
#include <vector>

#include "cli/cli_commands.h"

namespace tarvoli::cli {

// `suggest PAGE [PAGE...] [--output FILE] [--force]`: a profile for the board of the saved
// pages, written as a profile file of settings by name, each setting after a comment that
// says why. 0 when it was written, 1 when it could not be, 2 for a usage error.
int Suggest(CliContext& context, const std::vector<std::string>& args);

}  // namespace tarvoli::cli
