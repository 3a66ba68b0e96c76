#pragma once

#include <string>
#include <vector>

#include "system/file_system.h"
#include "logbuild/ending.h"
#include "logbuild/page_list.h"
#include "logbuild/warning.h"

namespace tarvoli {

// The update command: appends the posts of the additions page that are newer than the
// log's newest, after copying the log to the backup. The log is replaced in one step
// when the new version is complete; on every other ending it is as it was.
Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, Warnings* warnings = nullptr);

struct UpdateOptions {
    // The board's following pages, saved with the additions page, in order.
    std::vector<std::string> nextPages;
    // When set, everything is read and nothing written: what would be appended goes here.
    UpdatePreview* preview = nullptr;
};

Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, const UpdateOptions& options,
                 Warnings* warnings = nullptr);

}  // namespace tarvoli
