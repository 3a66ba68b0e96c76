#pragma once

#include <string>

#include "formats/board_profile.h"
#include "logbuild/ending.h"
#include "logbuild/warning.h"
#include "system/file_system.h"

namespace tarvoli {

// Whether a new base log may take the place of a file already at its path.
enum class ExistingLog { Keep, Replace };

// Writes a new base log at `baseLogPath` from the source page and `profile` (null when no
// profile is chosen). The log appears whole or not at all: on every ending but
// BaseLogCreated the file at `baseLogPath` is as it was. With ExistingLog::Keep a file found
// there, however late it appeared, ends the command with LogExists. What the user should
// know besides the ending goes to `warnings` when given, and what the ending says besides its
// first line (the field that is wrong, the file it is about) to `detail`.
Ending CreateBaseLog(FileSystem& fs, const std::string& sourcePath, const std::string& baseLogPath,
                     const BoardProfile* profile, ExistingLog existing,
                     Warnings* warnings = nullptr, EndingDetail* detail = nullptr);

}  // namespace tarvoli
