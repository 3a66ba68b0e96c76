#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "system/file_system.h"

namespace tarvoli::cli {

// Where the command line's output goes and what it knows of its surroundings.
struct CliContext {
    FileSystem& fs;
    std::string profileFile;  // the default "bbs.tvl", found as the desktop program finds it
    std::ostream& out;
    std::ostream& err;
    // The bytes that end a folder in a path, as the system has them.
    std::string_view pathSeparators = "/";
};

// Runs one command line (without the program name) and gives the exit status:
// 0 when the command did its job, 1 for every other ending, 2 for a usage error. An update's
// or a create's status is its ending's even when standard output took nothing: the message
// then goes to standard error.
int RunCommandLine(CliContext& context, const std::vector<std::string>& args);

// Puts the usage on standard error; gives 2, the status of a usage error.
int UsageError(CliContext& context);

}  // namespace tarvoli::cli
