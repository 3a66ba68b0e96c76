#pragma once

#include <string>
#include <string_view>

#include "logbuild/ending.h"

namespace tarvoli {

// The backup's name until the user gives another: beside the log (see BackupPathBeside).
inline constexpr std::string_view kDefaultBackupName = "log.bak";

// Where an update of `logPath` writes the backup named `backupName`: a name that is not
// absolute is taken from the log's folder, so that the backup lies beside the log whatever
// the current folder is. A log path without a folder leaves the name as it is (both are then
// taken from the current folder); an empty name stays empty. `separators` are the bytes that
// end a folder, none of which stands inside a character of the path (UTF-8 paths; "/" in
// Shift-JIS ones).
std::string BackupPathBeside(std::string_view logPath, std::string_view backupName,
                             std::string_view separators, bool nameIsAbsolute);

// The message of an update's ending. When the backup could not be opened, the path tried
// follows on a line of its own, so that the user sees where it was meant to go.
std::string UpdateMessageOf(Ending ending, std::string_view backupPath);

}  // namespace tarvoli
