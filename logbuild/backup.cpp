#include "logbuild/backup.h"

#include "formats/text_reader.h"
#include "formats/text_writer.h"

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
    if (!out.Flush() || !backup.Commit()) {
        return BackupOutcome::CannotWrite;
    }
    return BackupOutcome::Ready;
}

BackupOutcome CopyToBackup(FileSystem& fs, File& log, const std::string& backupPath)
{
    const auto backup = fs.CreateReplacement(backupPath);
    if (!backup) {
        return BackupOutcome::CannotOpen;
    }
    return CopyToBackup(log, *backup);
}

}  // namespace

Ending EndingOf(BackupOutcome outcome)
{
    switch (outcome) {
        case BackupOutcome::Ready:
            return Ending::WritingFinished;
        case BackupOutcome::CannotOpen:
            return Ending::CannotOpenBackup;
        case BackupOutcome::CannotReadLog:
            return Ending::CannotReadLog;
        case BackupOutcome::CannotWrite:
            return Ending::CannotWriteBackup;
        case BackupOutcome::LogNotCommitted:
            return Ending::CannotWriteLog;
    }
    return Ending::CannotWriteLog;
}

BackupOutcome Backup::Begin()
{
    if (!fs_.CreateReplacement(backupPath_)) {
        return BackupOutcome::CannotOpen;
    }
    // Whether the old file can be the backup is learnt while the rewrite reads it: the
    // rewrite stops at the first line end that is not CR LF (see CopyNow).
    deferred_ = true;
    return BackupOutcome::Ready;
}

std::unique_ptr<File> Backup::OpenOldLog(const std::string& logPath)
{
    return fs_.OpenRead(deferred_ ? logPath : backupPath_);
}

Ending Backup::Abandon(Ending ending)
{
    if (deferred_) {
        deferred_ = false;
        CopyToBackup(fs_, log_, backupPath_);
    }
    return ending;
}

BackupOutcome Backup::CopyNow()
{
    deferred_ = false;
    return CopyToBackup(fs_, log_, backupPath_);
}

BackupOutcome Backup::Commit(ReplacementFile& newLog)
{
    if (deferred_) {
        switch (newLog.CommitKeepingOld(backupPath_)) {
            case ReplacementFile::Kept::Done:
                return BackupOutcome::Ready;
            case ReplacementFile::Kept::Failed:
                Abandon(Ending::CannotWriteLog);
                return BackupOutcome::LogNotCommitted;
            case ReplacementFile::Kept::Unsupported:
                deferred_ = false;
                if (const BackupOutcome copied = CopyToBackup(fs_, log_, backupPath_);
                    copied != BackupOutcome::Ready) {
                    return copied;
                }
                break;
        }
    }
    // Windows cannot replace a file that is still open, by this process or another.
    log_.Close();
    return newLog.Commit() ? BackupOutcome::Ready : BackupOutcome::LogNotCommitted;
}

}  // namespace tarvoli
