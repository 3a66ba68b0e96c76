#pragma once

#include <string>

#include "formats/board_profile.h"
#include "logbuild/ending.h"
#include "logbuild/warning.h"
#include "system/file_system.h"

namespace tarvoli {

// Whether a new base log may take the place of a file already at its path.
enum class ExistingLog { Keep, Replace };

// How a create ended, with the facts its message is worded from.
struct CreateOutcome {
    Ending ending = Ending::BaseLogCreated;
    // The field that is wrong, or the file that the ending is about.
    EndingDetail detail;
    // What the user should know besides a success.
    Warnings warnings;
};

// Writes a new base log at `baseLogPath` from the source page and `profile` (null when no
// profile is chosen). The log appears whole or not at all: on every ending but
// BaseLogCreated the file at `baseLogPath` is as it was. With ExistingLog::Keep a file found
// there, however late it appeared, ends the command with LogExists.
CreateOutcome CreateBaseLog(FileSystem& fs, const std::string& sourcePath,
                            const std::string& baseLogPath, const BoardProfile* profile,
                            ExistingLog existing);

}  // namespace tarvoli
