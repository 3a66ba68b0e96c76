#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace tarvoli {

// How an undo of the last update ended; each ending has one message that the user sees.
enum class UndoEnding {
    Undone,
    // Checked only: the undo can be done (see CheckUndo).
    CanUndo,
    // The log or the backup is not named, or both name one file, or the kept log would take
    // the backup's name.
    FillInProperly,
    CannotOpenLog,
    WrongLog,
    // No backup at the backup's name.
    NoBackup,
    // The backup is another log's, or no log.
    BackupOfAnotherLog,
    // The log is not its backup with one run of posts added before the footer: it was
    // written since, or the backup is older than the last update.
    LogChangedSince,
    CannotReadLog,
    CannotReadBackup,
    // The backup could not be put in place: the log is as it was.
    CannotWriteLog,
    LogBusy,
    FolderUnreadable,
    // Another program wrote the log while the undo ran; its file is left in place.
    LogChanged,
};

// The message text, UTF-8.
std::string_view MessageOf(UndoEnding ending);

struct UndoOutcome {
    UndoEnding ending = UndoEnding::Undone;
    // Undone or CanUndo: the posts of the last update, which the backup does not have.
    std::int64_t postsTakenAway = 0;
    // Undone: a folder could not be flushed to the disk after the rename.
    bool folderNotFlushed = false;
};

// The message of an undo, with the files it names on the lines after the first: the log,
// then the backup put back and the log kept as `undonePath` when it was undone.
std::string MessageOf(const UndoOutcome& outcome, const std::string& logPath,
                      const std::string& backupPath, const std::string& undonePath);

// Whether the update that made `backupPath` can be undone: the backup is this log's, and the
// log after its header is the backup with one run of posts before the footer. Nothing is
// written.
UndoOutcome CheckUndo(FileSystem& fs, const std::string& logPath, const std::string& backupPath,
                      const std::string& undonePath);

// Undoes the last update: when CheckUndo allows it, the backup, byte for byte, takes the
// log's place in one step, and the log it replaces is kept whole at `undonePath`. On every
// ending but Undone the log is as it was.
UndoOutcome UndoUpdate(FileSystem& fs, const std::string& logPath, const std::string& backupPath,
                       const std::string& undonePath);

}  // namespace tarvoli
