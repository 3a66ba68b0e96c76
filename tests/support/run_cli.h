#pragma once

#include <optional>
#include <string>
#include <vector>

#include "logbuild/ending.h"
#include "system/file_system.h"

namespace tarvoli::testing {

// What one run of the command line printed and gave back.
struct CliOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs tarvoli-cli's commands in this process, over `fs`.
CliOutcome RunCli(FileSystem& fs, const std::vector<std::string>& args);

// What an update that appended `posts` prints: the ending's lines, then the log and the backup.
std::string WrittenOutput(std::int64_t posts, const std::string& log, const std::string& backup);

// How many posts of the sample board make a BoardLog of about `bytes`.
int PostsFor(std::size_t bytes);

// True when `text` is one ending's message followed by a line feed, naming one of `files` (the
// paths a command was given), a wrong field, or nothing more.
bool IsEndingMessage(const std::string& text, const std::vector<std::string>& files);

}  // namespace tarvoli::testing
