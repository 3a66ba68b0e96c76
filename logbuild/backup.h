#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "system/file_system.h"

namespace tarvoli {

// How a step of the backup ended.
enum class BackupOutcome {
    // Done, or ready for the next step.
    Ready,
    // Commit only: the new log is in place, but a folder could not be flushed to the disk
    // after a rename.
    ReadyNotFlushed,
    // The backup's file could not be made.
    CannotOpen,
    // The old log could not be read back for the copy.
    CannotReadLog,
    // The copy could not be written whole or put in place.
    CannotWrite,
    // The new log could not be put in place: the log is as it was.
    LogNotCommitted,
    // Commit only: the log's name holds another file than the log that was read (another
    // program saved over it). That file is left in place, untouched.
    LogChanged,
};

// The backup comes first. A log that is already its own text-mode copy need not be copied:
// the new log later takes its place and the old file itself becomes the backup.
class Backup {
public:
    // `keep` backups are kept: the older ones are moved on (RotateBackups) just before the
    // newest is replaced.
    Backup(FileSystem& fs, File& log, std::string logPath, std::string backupPath,
           std::int32_t keep = 1)
        : fs_(fs),
          log_(log),
          logPath_(std::move(logPath)),
          backupPath_(std::move(backupPath)),
          keep_(keep)
    {
    }

    // Finds out whether the backup can be written at all, before any work is done.
    BackupOutcome Begin();

    // The old log, opened again by its name for the rewrite to read.
    std::unique_ptr<File> OpenOldLog();

    // An update that ends early: a backup still deferred is not made, so that a failed update
    // leaves the previous backup as it was (the log is as it was too).
    void Complete();

    // The old log turned out not to be its own text-mode copy: the backup becomes one, written
    // by the rewrite in its next pass over the old log, alongside the new log, and put in
    // place by Commit just before the new log. Null when its file cannot be made.
    ReplacementFile* CopyAlong();

    // Puts the new log in place, the old one kept as the backup or copied there first (or
    // the copy written alongside put in place first), but
    // only over the file whose state is `logRead`: the log as the update read it. The old
    // log is closed before the new one takes its name. A folder that could not be flushed
    // after a rename, this one's or the copy's, is ReadyNotFlushed, not a failure.
    BackupOutcome Commit(ReplacementFile& newLog, const FileState& logRead);

    // How much of the log's access the copied backup carries (Kept when it is not a copy).
    ReplacementFile::Access CopyAccess() const { return copyAccess_; }

    // Whether the backup's name holds a copy of the log made by this run.
    bool Copied() const { return copied_; }

private:
    BackupOutcome Copy();
    // The copy written, flushed: to its name, the generations moved on first.
    BackupOutcome PutCopyInPlace();
    // Once a run: makes room among the generations before the newest is replaced.
    BackupOutcome Rotate();
    BackupOutcome LogInPlace(bool notFlushed) const;

    FileSystem& fs_;
    File& log_;
    std::string logPath_;
    std::string backupPath_;
    std::int32_t keep_ = 1;
    bool rotated_ = false;
    bool rotationNotFlushed_ = false;
    bool deferred_ = false;
    bool copyNotFlushed_ = false;  // the copied backup is in place, its folder not flushed
    bool copied_ = false;          // the copied backup is in place
    std::unique_ptr<ReplacementFile> copy_;  // the copy being written, before its commit
    ReplacementFile::Access copyAccess_ = ReplacementFile::Access::Kept;
};

}  // namespace tarvoli
