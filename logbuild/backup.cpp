#include "logbuild/backup.h"

#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "logbuild/backup_generations.h"

namespace tarvoli {

namespace {

// The backup as a line-by-line text-mode copy of the log.
BackupOutcome CopyToBackup(File& log, ReplacementFile& backup, bool& notFlushed)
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
    if (!out.Flush()) {
        return BackupOutcome::CannotWrite;
    }
    const ReplacementFile::Committed committed = backup.Commit();
    if (!IsDone(committed)) {
        return BackupOutcome::CannotWrite;
    }
    notFlushed = committed == ReplacementFile::Committed::DoneNotFlushed;
    return BackupOutcome::Ready;
}

}  // namespace

BackupOutcome Backup::Begin()
{
    if (!fs_.CreateCopy(backupPath_, logPath_)) {
        return BackupOutcome::CannotOpen;
    }
    // Whether the old file can be the backup is learnt while the rewrite reads it: the
    // rewrite stops at the first line end that is not CR LF (see CopyNow).
    deferred_ = true;
    return BackupOutcome::Ready;
}

std::unique_ptr<File> Backup::OpenOldLog()
{
    if (deferred_) {
        return fs_.OpenRead(logPath_);
    }
    auto reopened = fs_.OpenRead(backupPath_);
    FileState state;
    if (!copied_ || !reopened || !reopened->Describe(state) || state != written_) {
        return nullptr;
    }
    return reopened;
}

void Backup::Complete()
{
    deferred_ = false;
}

BackupOutcome Backup::CopyNow()
{
    deferred_ = false;
    return Copy();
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
    if (const BackupOutcome rotated = Rotate(); rotated != BackupOutcome::Ready) {
        return rotated;
    }
    // A copy of the log is as private as the log, whatever the file it replaces allowed.
    const auto backup = fs_.CreateCopy(backupPath_, logPath_);
    if (!backup) {
        return BackupOutcome::CannotOpen;
    }
    const BackupOutcome outcome = CopyToBackup(log_, *backup, copyNotFlushed_);
    if (outcome == BackupOutcome::Ready) {
        copied_ = backup->Describe(written_);
        copyAccess_ = backup->AccessCarried();
    }
    return outcome;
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
