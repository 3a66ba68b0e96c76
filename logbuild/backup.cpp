#include "logbuild/backup.h"

#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "logbuild/backup_generations.h"

namespace tarvoli {

namespace {

// The backup as a line-by-line text-mode copy of the log.
BackupOutcome CopyToBackup(File& log, ReplacementFile& backup)
{
    if (!log.Seek(0)) {
        return BackupOutcome::CannotReadLog;
    }
    TextReader in(log);
    TextWriter out(backup);
    LineBuffer line;
    while (in.ReadLine(line) && out.Ok()) {
        out.Write(line.view());
    }
    if (in.Failed()) {
        return BackupOutcome::CannotReadLog;
    }
    return out.Flush() ? BackupOutcome::Ready : BackupOutcome::CannotWrite;
}

}  // namespace

BackupOutcome Backup::Begin()
{
    if (!fs_.CreateCopy(backupPath_, logPath_)) {
        return BackupOutcome::CannotOpen;
    }
    // Whether the old file can be the backup is learnt while the rewrite reads it: the
    // rewrite stops at the first line end that is not CR LF (see CopyAlong).
    deferred_ = true;
    return BackupOutcome::Ready;
}

std::unique_ptr<File> Backup::OpenOldLog()
{
    return fs_.OpenRead(logPath_);
}

void Backup::Complete()
{
    deferred_ = false;
}

ReplacementFile* Backup::CopyAlong()
{
    deferred_ = false;
    // A copy of the log is as private as the log, whatever the file it replaces allowed.
    copy_ = fs_.CreateCopy(backupPath_, logPath_);
    return copy_.get();
}

BackupOutcome Backup::Rotate()
{
    if (rotated_) {
        return BackupOutcome::Ready;
    }
    rotated_ = true;
    switch (RotateBackups(fs_, backupPath_, keep_)) {
        case Rotation::Done:
            return BackupOutcome::Ready;
        case Rotation::DoneNotFlushed:
            rotationNotFlushed_ = true;
            return BackupOutcome::Ready;
        case Rotation::Failed:
            break;
    }
    return BackupOutcome::CannotWrite;
}

BackupOutcome Backup::Copy()
{
    ReplacementFile* const copy = CopyAlong();
    if (copy == nullptr) {
        return BackupOutcome::CannotOpen;
    }
    if (const BackupOutcome copied = CopyToBackup(log_, *copy); copied != BackupOutcome::Ready) {
        return copied;
    }
    return PutCopyInPlace();
}

BackupOutcome Backup::PutCopyInPlace()
{
    if (const BackupOutcome rotated = Rotate(); rotated != BackupOutcome::Ready) {
        return rotated;
    }
    const ReplacementFile::Committed committed = copy_->Commit();
    if (!IsDone(committed)) {
        return BackupOutcome::CannotWrite;
    }
    copyNotFlushed_ = committed == ReplacementFile::Committed::DoneNotFlushed;
    copyAccess_ = copy_->AccessCarried();
    copied_ = true;
    copy_.reset();
    return BackupOutcome::Ready;
}

BackupOutcome Backup::LogInPlace(bool notFlushed) const
{
    return notFlushed || copyNotFlushed_ || rotationNotFlushed_ ? BackupOutcome::ReadyNotFlushed
                                                                : BackupOutcome::Ready;
}

BackupOutcome Backup::Commit(ReplacementFile& newLog, const FileState& logRead)
{
    if (deferred_) {
        if (const BackupOutcome rotated = Rotate(); rotated != BackupOutcome::Ready) {
            return rotated;
        }
        switch (newLog.CommitKeepingOld(backupPath_, logRead)) {
            case ReplacementFile::Kept::Done:
                return LogInPlace(false);
            case ReplacementFile::Kept::DoneNotFlushed:
                return LogInPlace(true);
            case ReplacementFile::Kept::NameChanged:
                return BackupOutcome::LogChanged;
            // Both names are as they were: the backup can still be a copy, and a backup that
            // refused its name (an append-only file) is then told as the backup's fault.
            case ReplacementFile::Kept::Failed:
            case ReplacementFile::Kept::Unsupported:
                deferred_ = false;
                if (const BackupOutcome copied = Copy(); copied != BackupOutcome::Ready) {
                    return copied;
                }
                break;
        }
    }
    if (copy_ != nullptr) {
        if (const BackupOutcome copied = PutCopyInPlace(); copied != BackupOutcome::Ready) {
            return copied;
        }
    }
    // Windows cannot replace a file that is still open, by this process or another.
    log_.Close();
    switch (newLog.Commit(logRead)) {
        case ReplacementFile::Committed::Done:
            return LogInPlace(false);
        case ReplacementFile::Committed::DoneNotFlushed:
            return LogInPlace(true);
        case ReplacementFile::Committed::NameChanged:
            return BackupOutcome::LogChanged;
        case ReplacementFile::Committed::NotDone:
        case ReplacementFile::Committed::NameTaken:
            break;
    }
    return BackupOutcome::LogNotCommitted;
}

}  // namespace tarvoli
