#include "logbuild/backup_check.h"

#include <memory>

#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "logbuild/find_new_posts.h"
#include "logbuild/known_posts.h"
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

// Whether the backup's newest post is one of the log's: among the last ones first, as the
// update knows them, then anywhere (an update may have added more than those at once).
bool LogHoldsNewestOf(File& log, const ReadHeader& logHeader, const LogHeader& backup,
                      bool& holds)
{
    holds = false;
    const auto known = std::make_unique<KnownPosts>();
    if (!ReadLastKnownPosts(log, logHeader.header, *known)) {
        return false;
    }
    known->ForEach([&](const PostIdentity& identity) {
        holds = holds || IsNewestInLog(identity, backup);
    });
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
    ForEachPostHead(in, logHeader.header, [&](const PostHead& post) {
        holds = IsNewestInLog(post.identity, backup);
        return !holds;
    });
    return !in.Failed();
}

}  // namespace

BackupCheck CheckBackupOf(FileSystem& fs, File& log, const std::string& backupPath)
{
    const std::unique_ptr<File> backup = fs.OpenRead(backupPath);
    if (!backup) {
        // A file that is there but cannot be read is not known to be this log's.
        return fs.SameFile(backupPath, backupPath) ? BackupCheck::NotLog : BackupCheck::NoFile;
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
        return BackupCheck::NotLog;
    }
    if (!SameSettings(logIn, logHeader, backupIn, backupHeader)) {
        return logIn.Failed() ? BackupCheck::CannotReadLog
               : backupIn.Failed() ? BackupCheck::NotLog
                                   : BackupCheck::OfAnotherLog;
    }
    if (EmptyIdentity(backupHeader.header)) {
        return BackupCheck::OfThisLog;
    }
    bool holds = false;
    if (!LogHoldsNewestOf(log, logHeader, backupHeader.header, holds)) {
        return BackupCheck::CannotReadLog;
    }
    return holds ? BackupCheck::OfThisLog : BackupCheck::OfAnotherLog;
}

}  // namespace tarvoli
