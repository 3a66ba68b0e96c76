#include "logbuild/old_log_copy.h"

#include "formats/text_copy.h"
#include "formats/text_ops.h"

namespace tarvoli {

namespace {

// Whether the lines before the reader's position, lines 1 and 2 of the old log, end in CR LF.
// Lines too long to look at in the buffer count as not: the backup is then a copy.
bool HeadIsCrLf(TextReader& oldLog)
{
    const std::int64_t end = oldLog.Position();
    const auto size = static_cast<std::size_t>(end);
    if (!oldLog.Seek(0)) {
        return false;
    }
    const std::string_view head = oldLog.Buffered(size);
    const bool crLf = head.size() >= size && AllLineFeedsAfterCr(head.substr(0, size), '\0');
    return oldLog.Seek(end) && crLf;
}

// Lines 1 and 2 of the old log, which the new log does not take, to the backup alone.
bool CopyLogStart(TextReader& oldLog, TextWriter& backup)
{
    const std::int64_t end = oldLog.Position();
    if (!oldLog.Seek(0)) {
        return false;
    }
    LineBuffer line;
    while (oldLog.Position() < end && oldLog.ReadLine(line)) {
        backup.Write(line.view());
    }
    return oldLog.Position() == end;
}

OldLogCopy CopyFromLogStart(TextReader& oldLog, TextWriter& out, const LogHeader& header,
                            bool onlyCrLf, TextWriter* backup)
{
    if (backup != nullptr) {
        out.MirrorTo(backup);
    }
    const CopiedRest copied = CopyRest(oldLog, out, header.footerText.view(), onlyCrLf);
    if (backup != nullptr) {
        out.MirrorTo(nullptr);
    }
    if (!copied.read) {
        return Ending::CannotReadLog;
    }
    // Where both fail (a full disk, a size limit), the backup is told: it is the one that
    // has to be whole first.
    if (backup != nullptr && (!backup->Ok() || (!out.Ok() && !backup->Flush()))) {
        return Ending::CannotWriteBackup;
    }
    if (!out.Ok()) {
        return Ending::CannotWriteLog;
    }
    if (copied.stopped) {
        return OldLogCopied::AtLineEndNotCrLf;
    }
    if (!copied.last.found) {
        return Ending::NoFooter;
    }
    out.TruncateTo(copied.last.position, copied.last.byteBefore);
    return OldLogCopied::AtFooter;
}

}  // namespace

OldLogCopy CopyOldLog(TextReader& oldLog, TextWriter& out, const LogHeader& header, bool onlyCrLf)
{
    SkipLogStart(oldLog, header);
    if (onlyCrLf && !HeadIsCrLf(oldLog)) {
        return OldLogCopied::AtLineEndNotCrLf;
    }
    return CopyFromLogStart(oldLog, out, header, onlyCrLf, nullptr);
}

OldLogCopy CopyOldLogWithBackup(TextReader& oldLog, TextWriter& out, TextWriter& backup,
                                const LogHeader& header)
{
    SkipLogStart(oldLog, header);
    if (!CopyLogStart(oldLog, backup)) {
        return Ending::CannotReadLog;
    }
    return CopyFromLogStart(oldLog, out, header, false, &backup);
}

}  // namespace tarvoli
