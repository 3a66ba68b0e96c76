#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "formats/line_buffer.h"
#include "logbuild/ending.h"
#include "logbuild/warning.h"
#include "system/file_system.h"

namespace tarvoli {

struct UpdateOptions {
    // The board's following pages, saved with the additions page, in order.
    std::vector<std::string> nextPages;
    // Append the pages even when none of the log's posts is on them (the posts between may
    // be lost); without it such an update writes nothing and ends with GapNotAccepted.
    bool acceptGap = false;
    // Replace the file at the backup's name even when it is not a backup of this log; without
    // it such an update writes nothing and ends with BackupOfAnotherLog.
    bool forceBackup = false;
    // How many backups to keep: the newest at the backup's name, older ones numbered
    // (BackupGenerationPath).
    std::int32_t keptBackups = 1;
};

// The update command: appends the posts of the additions page that are newer than the
// log's newest, after copying the log to the backup. The log is replaced in one step
// when the new version is complete; on every other ending it is as it was. What the
// ending says besides its first line goes to `detail` when given: the posts appended, the
// field that is wrong, or the file that the ending is about.
Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, Warnings* warnings = nullptr);

Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, const UpdateOptions& options,
                 Warnings* warnings = nullptr, EndingDetail* detail = nullptr);

// What an update would append, and how it would end: WritingFinished, or the failure it
// would meet on its way (GapNotAccepted, NoFooter, AdditionsBroken, ...).
struct UpdatePreview {
    Ending ending = Ending::WritingFinished;
    std::int64_t postCount = 0;
    LineBuffer newestIdLine;
    LineBuffer oldestIdLine;
};

// What a dry run found: the posts the update would append, or the ending it would give
// before it knew them (NothingNew, or a failure).
using PreviewOutcome = std::variant<UpdatePreview, Ending>;

// The update's dry run: everything is read as the update reads it, the log to its footer and
// the new posts as they would be copied, nothing is written, and no lock is taken. The
// warnings are those the update would give, told only when it would end in success.
PreviewOutcome PreviewUpdate(FileSystem& fs, const std::string& additionsPath,
                             const std::string& logPath, const std::string& backupPath,
                             const UpdateOptions& options, Warnings* warnings = nullptr,
                             EndingDetail* detail = nullptr);

}  // namespace tarvoli
