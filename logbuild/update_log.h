#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/line_buffer.h"
#include "logbuild/ending.h"
#include "logbuild/page_check.h"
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

// How an update, or its dry run, ended, with the facts its message is worded from.
struct UpdateOutcome {
    Ending ending = Ending::WritingFinished;
    // The field that is wrong, the file the ending is about (a following page that ended the
    // run in place of the additions page), the posts appended.
    EndingDetail detail;
    // Told only when the update ends, or would end, in success.
    Warnings warnings;
    // The new posts found on the pages, whatever came after: those appended, or that the dry
    // run would append; none when the update ended before it knew them. The oldest is found
    // by the dry run only.
    std::int64_t newPostCount = 0;
    LineBuffer newestIdLine;
    LineBuffer oldestIdLine;
    // PageIsLog: the page that is a log.
    std::string logGivenAsPage;
    // GapNotAccepted: the titles of the additions page and the log, read once the update was
    // over, for a page that may be another board's.
    BoardTitles titles;
};

// The update command: appends the posts of the additions page that are newer than the
// log's newest, after copying the log to the backup. The log is replaced in one step
// when the new version is complete; on every other ending it is as it was.
UpdateOutcome UpdateLog(FileSystem& fs, const std::string& additionsPath,
                        const std::string& logPath, const std::string& backupPath,
                        const UpdateOptions& options = {});

// The update's dry run: everything is read as the update reads it, the log to its footer and
// the new posts as they would be copied, nothing is written, and no lock is taken. It ends
// as the update would: WritingFinished, NothingNew, or the failure the update would meet on
// its way (GapNotAccepted, NoFooter, AdditionsBroken, ...). The warnings are those the
// update would give.
UpdateOutcome PreviewUpdate(FileSystem& fs, const std::string& additionsPath,
                            const std::string& logPath, const std::string& backupPath,
                            const UpdateOptions& options = {});

}  // namespace tarvoli
