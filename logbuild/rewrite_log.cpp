#include "logbuild/rewrite_log.h"

#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "logbuild/backup.h"
#include "logbuild/old_log_copy.h"
#include "logbuild/post_copy.h"

namespace tarvoli {

namespace {

std::optional<Ending> WriteFooter(TextWriter& out, const LogHeader& header)
{
    // The footer must start a line of its own, or the next update cannot find it.
    if (out.LastByte() != '\n') {
        out.Write("\n");
    }
    out.Write(header.footerText.view());
    if (!out.Flush()) {
        return Ending::CannotWriteLog;
    }
    return std::nullopt;
}

// An update that ends early says so when an input changed, whatever else went wrong: the
// change explains it. When the log changed the backup is left as it was, since a copy made
// now would not be the old log.
Ending EndEarly(Backup& backup, InputStates& inputs, Ending ending)
{
    const std::optional<Ending> changed = ending == Ending::LogChanged ? ending : inputs.Check();
    if (changed == Ending::LogChanged) {
        return Ending::LogChanged;
    }
    backup.Complete();
    return changed == Ending::AdditionsChanged ? Ending::AdditionsChanged : ending;
}

std::optional<Ending> CommitNewLog(UpdateRun& run, Backup& backup, ReplacementFile& newLog)
{
    const BackupOutcome committed = backup.Commit(newLog, run.inputs.LogState());
    if (const auto failed = EndingOf(committed)) {
        return failed;
    }
    if (committed == BackupOutcome::ReadyNotFlushed) {
        run.warnings.Add(Warning::FolderNotFlushed);
    }
    AddAccessWarnings(run.warnings, newLog.AccessCarried(), Warning::LogAclNotKept,
                      Warning::LogAttributesNotKept);
    AddAccessWarnings(run.warnings, backup.CopyAccess(), Warning::BackupAclNotKept,
                      Warning::BackupAttributesNotKept);
    return std::nullopt;
}

std::optional<Ending> RewriteThrough(UpdateRun& run, Backup& backup)
{
    if (const auto failed = EndingOf(backup.Begin())) {
        return failed;
    }
    const auto oldLogFile = backup.OpenOldLog();
    if (!oldLogFile) {
        backup.Complete();
        return Ending::CannotReopenBackup;
    }
    if (const auto changed = run.inputs.CheckReopenedLog(*oldLogFile)) {
        return EndEarly(backup, run.inputs, *changed);
    }
    // A pass that finds the old log is not its own text-mode copy stops early: the next pass
    // reads it again and writes the backup's copy in step with the new log.
    for (ReplacementFile* copy = nullptr;;) {
        const auto newLog = run.fs.CreateReplacement(run.paths.log);
        if (!newLog) {
            backup.Complete();
            return Ending::CannotOpenLogForWriting;
        }
        if (!oldLogFile->Seek(0)) {
            return EndEarly(backup, run.inputs, Ending::CannotReadLog);
        }
        TextReader oldLog(*oldLogFile);
        TextWriter out(*newLog);
        // The newest post appended is where the next update stops.
        WriteLogStart(out, run.header, run.NewestIdentity());
        OldLogCopy copied = OldLogCopied::AtFooter;
        if (copy == nullptr) {
            copied = CopyOldLog(oldLog, out, run.header, true);
        } else {
            TextWriter backupOut(*copy);
            copied = CopyOldLogWithBackup(oldLog, out, backupOut, run.header);
            if (std::holds_alternative<OldLogCopied>(copied) && !backupOut.Flush()) {
                copied = Ending::CannotWriteBackup;
            }
        }
        if (const auto* failed = std::get_if<Ending>(&copied)) {
            return EndEarly(backup, run.inputs, *failed);
        }
        if (std::get<OldLogCopied>(copied) == OldLogCopied::AtLineEndNotCrLf) {
            copy = backup.CopyAlong();
            if (copy == nullptr) {
                return Ending::CannotOpenBackup;
            }
            continue;
        }
        if (const auto failed = CopyNewPosts(run, out)) {
            return EndEarly(backup, run.inputs, *failed);
        }
        if (const auto failed = WriteFooter(out, run.header)) {
            return EndEarly(backup, run.inputs, *failed);
        }
        // The last moment to refuse: after the commit the new log is the log.
        if (const auto changed = run.inputs.Check()) {
            return EndEarly(backup, run.inputs, *changed);
        }
        oldLogFile->Close();
        return CommitNewLog(run, backup, *newLog);
    }
}

}  // namespace

std::optional<Ending> RewriteLog(UpdateRun& run)
{
    Backup backup(run.fs, *run.log, run.paths.log, run.paths.backup, run.keptBackups);
    const std::optional<Ending> failed = RewriteThrough(run, backup);
    run.backupReplaced = failed.has_value() && backup.Copied();
    return failed;
}

}  // namespace tarvoli
