/*
 * Decides whether a log is its backup plus one run of posts before the footer and, if so, puts the
 * backup back. CheckUndo and UndoUpdate share CheckInputs, which copies the backup as an update
 * would, but into a comparison with the log, and then counts the posts behind the matching part.
 * The files it opened and the log's state travel in UndoInputs to PutBackupInPlace. There the log
 * is first kept under another name, and then replaced on condition that its state still fits.
 * UndoUpdate holds the log's lock around both steps.
 */
#include "logbuild/undo_update.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "formats/log_header.h"
#include "formats/reading_rule.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "logbuild/backup_check.h"
#include "logbuild/backup_generations.h"
#include "logbuild/log_comparison.h"
#include "logbuild/log_lock.h"
#include "logbuild/old_log_copy.h"
#include "logbuild/post_reader.h"
#include "logbuild/same_path.h"
#include "words/ending_words.h"
#include "words/filled.h"

namespace tarvoli {

std::string_view MessageOf(UndoEnding ending)
{
    switch (ending) {
        case UndoEnding::Undone:
            return kUndone;
        case UndoEnding::CanUndo:
            return kUndoCanUndo;
        case UndoEnding::FillInProperly:
            return kFillInProperly;
        case UndoEnding::CannotOpenLog:
            return kCannotOpenLog;
        case UndoEnding::WrongLog:
            return kWrongLog;
        case UndoEnding::NoBackup:
            return kUndoNoBackup;
        case UndoEnding::BackupOfAnotherLog:
            return kUndoBackupOfAnotherLog;
        case UndoEnding::LogChangedSince:
            return kUndoLogChangedSince;
        case UndoEnding::CannotReadLog:
            return kCannotReadLog;
        case UndoEnding::CannotReadBackup:
            return kUndoCannotReadBackup;
        case UndoEnding::CannotWriteLog:
            return kCannotWriteLog;
        case UndoEnding::LogBusy:
            return kLogBusy;
        case UndoEnding::FolderUnreadable:
            return kFolderUnreadable;
        case UndoEnding::LogChanged:
            return kLogChanged;
    }
    // Reached only by a value outside the enumeration; with no default above, a compiler can warn
    // of an ending that has no case.
    return {};
}

std::string MessageOf(const UndoOutcome& outcome, const std::string& logPath,
                      const std::string& backupPath, const std::string& undonePath)
{
    const std::string_view text = MessageOf(outcome.ending);
    // Paths go between the first line of the text and the rest, which brings its own line break:
    // "A\nB" with the path P becomes "A\nP\nB". In a text of one line find gives npos, min turns
    // it into the size, and the rest is empty.
    const std::size_t firstLineEnd = std::min(text.find('\n'), text.size());
    if (outcome.ending == UndoEnding::FillInProperly) {
        // The first empty field is named, the log before the backup; with both filled in, the
        // general text stands, without any path.
        return std::string(logPath.empty() ? kLogEmpty : backupPath.empty() ? kBackupEmpty : text);
    }
    std::string message(text.substr(0, firstLineEnd));
    if (outcome.ending == UndoEnding::Undone) {
        message += '\n' + Filled(kUndonePosts, {std::to_string(outcome.postsTakenAway)});
        message += '\n' + std::string(kUndoneLog) + logPath;
        message += '\n' + std::string(kUndoneBackup) + backupPath;
        message += '\n' + std::string(kUndoneKept) + undonePath;
    } else if (outcome.ending == UndoEnding::NoBackup ||
               outcome.ending == UndoEnding::BackupOfAnotherLog ||
               outcome.ending == UndoEnding::CannotReadBackup) {
        message += '\n' + backupPath;
    } else {
        message += '\n' + logPath;
    }
    message += text.substr(firstLineEnd);
    return message;
}

namespace {

// The posts the log holds after its copy of the backup, which starts at `restFrom`, when
// they are one run of posts and then the footer, ending the file; nothing otherwise.
std::optional<std::int64_t> PostsBeforeFooter(TextReader& log, const LogHeader& header,
                                              std::int64_t restFrom)
{
    if (!log.Seek(restFrom)) {
        return std::nullopt;
    }
    const ReadingRule rule = ReadingRuleOf(header);
    const PostReader posts(log, rule);
    std::int64_t markers = 0;
    // Stays -1 until a footer line is seen.
    std::int64_t markersBeforeFooter = -1;
    bool first = true;
    bool footerLast = false;
    LineBuffer piece;
    while (log.ReadLine(piece)) {
        // The rest must open with a new post: any other line would be text added to the last old
        // post.
        if (first && !posts.IsMarker(piece.view())) {
            return std::nullopt;
        }
        first = false;
        // Set anew by each line, so a footer line counts only when nothing follows it; one quoted
        // inside a post is overruled by the lines after it.
        footerLast = SameLine(piece.view(), header.footerText.view());
        if (footerLast) {
            // Taken before this line's own marker test, so the footer cannot count as a post. For
            // marker, text, marker, text, footer the result is 2.
            markersBeforeFooter = markers;
        }
        markers += posts.IsMarker(piece.view()) ? 1 : 0;
    }
    // A footer with no post before it gives nothing as well. A failed read looks the same to the
    // caller, which asks log.Failed() to tell them apart.
    if (log.Failed() || !footerLast || markersBeforeFooter < 1) {
        return std::nullopt;
    }
    return markersBeforeFooter;
}

// What the undo found, with the files it opened.
struct UndoInputs {
    // Both files stay open from the check to the copying, so the bytes copied come from the files
    // that were checked.
    std::unique_ptr<File> log;
    std::unique_ptr<File> backup;
    FileState logState;
};

UndoOutcome CheckInputs(FileSystem& fs, const std::string& logPath, const std::string& backupPath,
                        const std::string& undonePath, UndoInputs& inputs)
{
    // Three names, three files: otherwise keeping the log would overwrite the backup or the log
    // itself.
    if (logPath.empty() || backupPath.empty() || SamePath(fs, logPath, backupPath) ||
        SamePath(fs, undonePath, backupPath) || SamePath(fs, undonePath, logPath)) {
        return {UndoEnding::FillInProperly};
    }
    inputs.log = fs.OpenRead(logPath);
    if (!inputs.log) {
        return {UndoEnding::CannotOpenLog};
    }
    // Described before its content is read, so that a write made during the checks still shows
    // when the commit compares states.
    if (!inputs.log->Describe(inputs.logState)) {
        return {UndoEnding::CannotReadLog};
    }
    LogHeader header;
    {
        TextReader in(*inputs.log);
        const LogHeaderResult read = ReadLogHeader(in, header);
        if (read != LogHeaderResult::Read) {
            return {read == LogHeaderResult::NotLog ? UndoEnding::WrongLog
                                                    : UndoEnding::CannotReadLog};
        }
    }
    switch (CheckBackupOf(fs, *inputs.log, backupPath)) {
        case BackupCheck::NoFile:
            return {UndoEnding::NoBackup};
        case BackupCheck::OfAnotherLog:
        case BackupCheck::NotLog:
            return {UndoEnding::BackupOfAnotherLog};
        case BackupCheck::CannotReadLog:
            return {UndoEnding::CannotReadLog};
        case BackupCheck::CannotReadBackup:
            return {UndoEnding::CannotReadBackup};
        case BackupCheck::OfThisLog:
            break;
    }
    inputs.backup = fs.OpenRead(backupPath);
    if (!inputs.backup) {
        return {UndoEnding::CannotReadBackup};
    }
    // The backup's copy as the rewrite made it, compared with the log after its own start.
    const auto compared = fs.OpenRead(logPath);
    // Opened apart from `compared`, since each reader moves through the log at its own position.
    // Both end with this function, so neither holds the log open when it is replaced.
    const auto rest = fs.OpenRead(logPath);
    if (!compared || !rest) {
        return {UndoEnding::CannotReadLog};
    }
    TextReader log(*rest);
    LogHeader backupHeader;
    TextReader backup(*inputs.backup);
    // Reading the header moved the backup on; CopyOldLog needs it from its first byte.
    if (ReadLogHeader(backup, backupHeader) != LogHeaderResult::Read || !backup.Seek(0)) {
        return {UndoEnding::CannotReadBackup};
    }
    if (!log.Seek(0) || !SkipLogStart(log, header)) {
        return {UndoEnding::CannotReadLog};
    }
    const std::int64_t bodyFrom = log.Position();
    LogComparison comparison(*compared, bodyFrom);
    TextWriter out(comparison);
    // The same copying that an update uses, so whatever it changes in the old text is changed here
    // too, and the comparison is with what the update really wrote.
    const OldLogCopy copied = CopyOldLog(backup, out, backupHeader, false);
    // Text still held in the writer has not been compared yet.
    out.Flush();
    // Asked first: a log that cannot be read must not be blamed on the backup or taken for a
    // changed log.
    if (comparison.ReadFailed()) {
        return {UndoEnding::CannotReadLog};
    }
    if (const auto* failed = std::get_if<Ending>(&copied)) {
        return {*failed == Ending::NoFooter ? UndoEnding::BackupOfAnotherLog
                                            : UndoEnding::CannotReadBackup};
    }
    // Both count from bodyFrom. With a copy of 900 bytes, a first difference at 880 refuses the
    // undo, while one at 900 or later lies in what was added. With bodyFrom at 120, the added
    // posts are then looked for from 1020.
    if (comparison.DiffersFrom() < out.Position()) {
        return {UndoEnding::LogChangedSince};
    }
    const std::optional<std::int64_t> posts =
        PostsBeforeFooter(log, header, bodyFrom + out.Position());
    // Asked before `posts`, which is also empty after a failed read.
    if (log.Failed()) {
        return {UndoEnding::CannotReadLog};
    }
    if (!posts) {
        return {UndoEnding::LogChangedSince};
    }
    return {UndoEnding::CanUndo, *posts};
}

// Keeps the log, byte for byte, at `undonePath`.
bool KeepLogAsCopy(FileSystem& fs, File& log, const std::string& logPath,
                   const std::string& undonePath, bool& notFlushed)
{
    const auto copy = fs.CreateCopy(undonePath, logPath);
    if (!copy || !CopyFileBytes(log, *copy)) {
        return false;
    }
    const ReplacementFile::Committed committed = copy->Commit();
    // A copy whose folder was not flushed still counts as kept; the flag lets the outcome tell it.
    notFlushed = committed == ReplacementFile::Committed::DoneNotFlushed;
    return IsDone(committed);
}

UndoOutcome PutBackupInPlace(FileSystem& fs, UndoInputs& inputs, const std::string& logPath,
                             const std::string& undonePath, std::int64_t posts)
{
    // The replacement is filled before the log is kept, so a backup that fails to read leaves both
    // names untouched.
    const auto restored = fs.CreateReplacement(logPath);
    if (!restored) {
        return {UndoEnding::CannotWriteLog};
    }
    if (!CopyFileBytes(*inputs.backup, *restored)) {
        return {UndoEnding::CannotWriteLog};
    }
    inputs.backup->Close();
    UndoOutcome done{UndoEnding::Undone, posts};
    // The kept log is whole before the log is replaced: a swap of the two names would hold it
    // under a passing name for a moment, and a kill then would lose it.
    bool copyNotFlushed = false;
    // Once this succeeds the kept copy stays at undonePath, even if the commit below then fails.
    if (!KeepLogAsCopy(fs, *inputs.log, logPath, undonePath, copyNotFlushed)) {
        return {UndoEnding::CannotWriteLog};
    }
    // Windows cannot replace a file that is still open.
    inputs.log->Close();
    // Replaces the log only if it is still the file described at the start; otherwise the newer
    // file stays and the ending is LogChanged.
    switch (restored->Commit(inputs.logState)) {
        case ReplacementFile::Committed::Done:
            done.folderNotFlushed = copyNotFlushed;
            return done;
        // The log has been replaced by now, so this is still a success, told with the flag.
        case ReplacementFile::Committed::DoneNotFlushed:
            done.folderNotFlushed = true;
            return done;
        case ReplacementFile::Committed::NameChanged:
            return {UndoEnding::LogChanged};
        case ReplacementFile::Committed::NotDone:
        case ReplacementFile::Committed::NameTaken:
            break;
    }
    return {UndoEnding::CannotWriteLog};
}

}  // namespace

// Takes no lock, so the answer holds for this moment only; UndoUpdate checks again for itself.
UndoOutcome CheckUndo(FileSystem& fs, const std::string& logPath, const std::string& backupPath,
                      const std::string& undonePath)
{
    UndoInputs inputs;
    return CheckInputs(fs, logPath, backupPath, undonePath, inputs);
}

UndoOutcome UndoUpdate(FileSystem& fs, const std::string& logPath, const std::string& backupPath,
                       const std::string& undonePath)
{
    // Tested ahead of CheckInputs, because the lock already needs a log name.
    if (logPath.empty() || backupPath.empty()) {
        return {UndoEnding::FillInProperly};
    }
    // Held to the end, as an update holds it: no update runs on the log meanwhile.
    const LockAttempt lock = LockLog(fs, logPath, {&logPath, &undonePath});
    if (!lock) {
        return {lock.status == LockAttempt::Status::FolderUnreadable ? UndoEnding::FolderUnreadable
                                                                     : UndoEnding::LogBusy};
    }
    // Declared after the lock and so destroyed before it: the files are closed by the time the
    // lock is let go.
    UndoInputs inputs;
    // Checked under the lock, so no update can come between this answer and the replacing.
    const UndoOutcome checked = CheckInputs(fs, logPath, backupPath, undonePath, inputs);
    if (checked.ending != UndoEnding::CanUndo) {
        return checked;
    }
    return PutBackupInPlace(fs, inputs, logPath, undonePath, checked.postsTakenAway);
}

}  // namespace tarvoli
