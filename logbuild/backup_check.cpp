#include "logbuild/backup_check.h"

#include <memory>

#include "formats/reading_rule.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "logbuild/find_new_posts.h"
#include "logbuild/known_posts.h"
#include "logbuild/log_comparison.h"
#include "logbuild/old_log_copy.h"
#include "logbuild/page_posts.h"

namespace tarvoli {

namespace {

// A file's header read, with the offsets where its settings start and end.
struct ReadHeader {
    LogHeader header;
    std::int64_t settingsFrom = 0;
    std::int64_t end = 0;
};

bool ReadHeaderOf(TextReader& in, ReadHeader& read)
{
    if (!in.Seek(0) || ReadLogHeader(in, read.header) != LogHeaderResult::Read) {
        return false;
    }
    read.end = in.Position();
    if (!in.Seek(0) || !SkipLogStart(in, read.header)) {
        return false;
    }
    read.settingsFrom = in.Position();
    return true;
}

// The header lines after the newest's identity, the same in both, piece for piece.
bool SameSettings(TextReader& a, const ReadHeader& ha, TextReader& b, const ReadHeader& hb)
{
    if (ha.header.type != hb.header.type || !a.Seek(ha.settingsFrom) || !b.Seek(hb.settingsFrom)) {
        return false;
    }
    LineBuffer pa;
    LineBuffer pb;
    while (a.Position() < ha.end && b.Position() < hb.end) {
        if (!a.ReadLine(pa) || !b.ReadLine(pb) || !SameLine(pa.view(), pb.view())) {
            return false;
        }
    }
    return a.Position() >= ha.end && b.Position() >= hb.end;
}

bool EmptyIdentity(const LogHeader& header)
{
    const auto empty = [](const LineBuffer& line) { return SameLine(line.view(), "\n"); };
    if (header.type == LogType::Type06) {
        return empty(header.storedIdLine);
    }
    for (std::int32_t i = 0; i < header.newest.count && i < kIdentityLinesMax; ++i) {
        if (!empty(header.newest.lines[static_cast<std::size_t>(i)])) {
            return false;
        }
    }
    return true;
}

// Whether both name one newest post: the log names its own newest, whatever its posts read as.
bool SameNewest(const LogHeader& a, const LogHeader& b)
{
    if (a.type == LogType::Type06) {
        return SameLine(a.storedIdLine.view(), b.storedIdLine.view());
    }
    if (a.newest.count != b.newest.count) {
        return false;
    }
    for (std::int32_t i = 0; i < a.newest.count && i < kIdentityLinesMax; ++i) {
        const auto line = static_cast<std::size_t>(i);
        if (!SameLine(a.newest.lines[line].view(), b.newest.lines[line].view())) {
            return false;
        }
    }
    return true;
}

// Whether the backup's newest post is one of the log's: among the last ones first, as the
// update knows them, then anywhere (an update may have added more than those at once).
bool LogHoldsNewestOf(File& log, const ReadHeader& logHeader, const LogHeader& backup, bool& holds)
{
    holds = false;
    const ReadingRule rule = ReadingRuleOf(logHeader.header);
    const auto known = std::make_unique<KnownPosts>();
    if (!ReadLastKnownPosts(log, rule, *known)) {
        return false;
    }
    known->ForEach(
        [&](const PostIdentity& identity) { holds = holds || IsNewestInLog(identity, backup); });
    if (holds) {
        return true;
    }
    // A reader takes its file as standing at its start.
    if (!log.Seek(0)) {
        return false;
    }
    TextReader in(log);
    if (!in.Seek(logHeader.end)) {
        return false;
    }
    ForEachPostHead(in, rule, [&](const PostHead& post) {
        holds = IsNewestInLog(post.identity, backup);
        return !holds;
    });
    return !in.Failed();
}

// Whether the log begins, after its start, with the backup up to its footer, as every later
// version of a log does: what decides where posts cannot be told by their identity.
bool LogGrewFrom(File& log, const ReadHeader& logHeader, TextReader& backup,
                 const LogHeader& backupHeader, bool& grew)
{
    grew = false;
    if (!backup.Seek(0)) {
        return true;
    }
    LogComparison comparison(log, logHeader.settingsFrom);
    TextWriter out(comparison);
    const OldLogCopy copied = CopyOldLog(backup, out, backupHeader, false);
    out.Flush();
    if (comparison.ReadFailed()) {
        return false;
    }
    grew =
        std::holds_alternative<OldLogCopied>(copied) && comparison.DiffersFrom() >= out.Position();
    return true;
}

}  // namespace

BackupCheck CheckBackupOf(FileSystem& fs, File& log, const std::string& backupPath)
{
    if (!fs.SameFile(backupPath, backupPath)) {
        return BackupCheck::NoFile;
    }
    const std::unique_ptr<File> backup = fs.OpenRead(backupPath);
    if (!backup) {
        return BackupCheck::CannotReadBackup;
    }
    if (!log.Seek(0)) {
        return BackupCheck::CannotReadLog;
    }
    TextReader logIn(log);
    ReadHeader logHeader;
    if (!ReadHeaderOf(logIn, logHeader)) {
        return BackupCheck::CannotReadLog;
    }
    TextReader backupIn(*backup);
    ReadHeader backupHeader;
    if (!ReadHeaderOf(backupIn, backupHeader)) {
        return backupIn.Failed() ? BackupCheck::CannotReadBackup : BackupCheck::NotLog;
    }
    if (!SameSettings(logIn, logHeader, backupIn, backupHeader)) {
        return logIn.Failed()      ? BackupCheck::CannotReadLog
               : backupIn.Failed() ? BackupCheck::CannotReadBackup
                                   : BackupCheck::OfAnotherLog;
    }
    if (EmptyIdentity(backupHeader.header) || SameNewest(logHeader.header, backupHeader.header)) {
        return BackupCheck::OfThisLog;
    }
    bool holds = false;
    if (!LogHoldsNewestOf(log, logHeader, backupHeader.header, holds)) {
        return BackupCheck::CannotReadLog;
    }
    if (!holds && !LogGrewFrom(log, logHeader, backupIn, backupHeader.header, holds)) {
        return BackupCheck::CannotReadLog;
    }
    return holds ? BackupCheck::OfThisLog : BackupCheck::OfAnotherLog;
}

}  // namespace tarvoli
