#include "logbuild/update_log.h"

#include "formats/log_header.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "logbuild/find_new_posts.h"
#include "logbuild/log_lock.h"
#include "logbuild/rewrite_log.h"

namespace tarvoli {

namespace {

// Equal texts, or two texts that name one existing file.
bool SamePath(FileSystem& fs, const std::string& a, const std::string& b)
{
    return SameLine(a, b) || fs.SameFile(a, b);
}

}  // namespace

Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, Warnings* warnings)
{
    if (additionsPath.empty() || logPath.empty() || backupPath.empty()) {
        return Ending::FillInProperly;
    }
    if (SamePath(fs, backupPath, logPath) || SamePath(fs, backupPath, additionsPath) ||
        SamePath(fs, logPath, additionsPath)) {
        return Ending::FillInProperly;
    }
    // Held to the end, so that a second run reads the log only after this one replaced it.
    const auto lock = LockLog(fs, logPath, {&logPath, &backupPath});
    if (!lock) {
        return EndingOf(lock);
    }
    const auto additionsFile = fs.OpenRead(additionsPath);
    if (!additionsFile) {
        return Ending::CannotOpenAdditions;
    }
    const auto logFile = fs.OpenRead(logPath);
    if (!logFile) {
        return Ending::CannotOpenLog;
    }
    LogHeader header;
    {
        TextReader log(*logFile);
        switch (ReadLogHeader(log, header)) {
        case LogHeaderResult::NotLog: return Ending::WrongLog;
        case LogHeaderResult::ReadError: return Ending::CannotReadLog;
        case LogHeaderResult::Read: break;
        }
    }
    TextReader additions(*additionsFile);
    NewPostScan scan;
    FindNewPosts(additions, header, scan);
    if (additions.Failed()) {
        return Ending::CannotReadAdditions;
    }
    if (!scan.markerSeen) {
        return Ending::UnsupportedFile;
    }
    if (scan.newPostCount == 0) {
        return Ending::NothingNew;
    }
    return RewriteLog(fs, additions, *logFile, logPath, backupPath, header, scan, warnings);
}

}  // namespace tarvoli
