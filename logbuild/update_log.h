#pragma once

#include <string>

#include "formats/file_system.h"
#include "logbuild/ending.h"
#include "logbuild/warning.h"

namespace tarvoli {

// The update command: appends the posts of the additions page that are newer than the
// log's newest, after copying the log to the backup. The log is replaced in one step
// when the new version is complete; on every other ending it is as it was.
Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, Warnings* warnings = nullptr);

}  // namespace tarvoli
