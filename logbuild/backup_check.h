#pragma once

#include <string>

#include "system/file_system.h"

namespace tarvoli {

// What stands at a backup's name, as far as the log is concerned.
enum class BackupCheck {
    // No file there yet.
    NoFile,
    // A backup of this log: an earlier version of it, or the log itself.
    OfThisLog,
    // A log whose settings differ from this log's, or whose newest post is none of its posts.
    OfAnotherLog,
    // A file that is not a log at all: not known to be this log's.
    NotLog,
    // A file there that cannot be opened or read.
    CannotReadBackup,
    // The log itself could not be read.
    CannotReadLog,
};

// Whether the file at `backupPath` is a backup of the open `log`:
// its header comment, apart from the newest post's identity, is the log's line for line, and
// that identity is empty (a base log) or one of the log's posts, looked for from the log's
// tail first. Line ends do not count: a log with bare line feeds has a CR LF backup.
BackupCheck CheckBackupOf(FileSystem& fs, File& log, const std::string& backupPath);

}  // namespace tarvoli
