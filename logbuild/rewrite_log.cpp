#include "logbuild/rewrite_log.h"

#include <array>
#include <cstring>
#include <vector>

#include "formats/text_copy.h"
#include "formats/text_ops.h"
#include "formats/text_writer.h"
#include "logbuild/lines_follow.h"

namespace tarvoli {

namespace {

constexpr std::size_t kScanBlock = 256 * 1024;

enum class LineEnds { AllCrLf, Other, ReadError };

// Whether the text-mode copy of the file would be the file itself: every line feed
// already follows a CR.
LineEnds ScanLineEnds(File& file)
{
    if (!file.Seek(0)) {
        return LineEnds::ReadError;
    }
    std::vector<char> block(kScanBlock);
    char previous = '\0';
    for (;;) {
        const std::int64_t got = file.Read(block.data(), block.size());
        if (got < 0) {
            return LineEnds::ReadError;
        }
        if (got == 0) {
            return LineEnds::AllCrLf;
        }
        const auto size = static_cast<std::size_t>(got);
        const char* const begin = block.data();
        const char* const end = begin + size;
        for (const char* lf = begin;
             (lf = static_cast<const char*>(std::memchr(lf, '\n', static_cast<std::size_t>(end - lf)))) != nullptr;
             ++lf) {
            if ((lf == begin ? previous : lf[-1]) != '\r') {
                return LineEnds::Other;
            }
        }
        previous = block[size - 1];
    }
}

// The backup as a line-by-line text-mode copy of the log.
Ending CopyToBackup(File& log, ReplacementFile& backup)
{
    if (!log.Seek(0)) {
        return Ending::CannotReadLog;
    }
    TextReader in(log);
    TextWriter out(backup);
    LineBuffer line;
    while (in.ReadLine(line) && out.Ok()) {
        out.Write(line.view());
    }
    if (in.Failed()) {
        return Ending::CannotReadLog;
    }
    if (!out.Flush() || !backup.Commit()) {
        return Ending::CannotWriteBackup;
    }
    return Ending::WritingFinished;
}

Ending CopyToBackup(FileSystem& fs, File& log, const std::string& backupPath)
{
    const auto backup = fs.CreateReplacement(backupPath);
    if (!backup) {
        return Ending::CannotOpenBackup;
    }
    return CopyToBackup(log, *backup);
}

// The backup comes first. A log that is already its own text-mode copy need not be copied:
// the new log later takes its place and the old file itself becomes the backup.
class Backup {
public:
    Backup(FileSystem& fs, File& log, std::string backupPath)
        : fs_(fs), log_(log), backupPath_(std::move(backupPath))
    {
    }

    Ending Begin()
    {
        auto probe = fs_.CreateReplacement(backupPath_);
        if (!probe) {
            return Ending::CannotOpenBackup;
        }
        switch (ScanLineEnds(log_)) {
        case LineEnds::ReadError:
            return Ending::CannotReadLog;
        case LineEnds::AllCrLf:
            deferred_ = true;
            return Ending::WritingFinished;
        case LineEnds::Other:
            break;
        }
        return CopyToBackup(log_, *probe);
    }

    // Where the old log is read back from for the rewrite.
    std::unique_ptr<File> OpenOldLog(const std::string& logPath)
    {
        return fs_.OpenRead(deferred_ ? logPath : backupPath_);
    }

    // An update that ends early still leaves the backup behind, as one that copies first would.
    Ending Abandon(Ending ending)
    {
        if (deferred_) {
            deferred_ = false;
            CopyToBackup(fs_, log_, backupPath_);
        }
        return ending;
    }

    Ending Commit(ReplacementFile& newLog)
    {
        if (deferred_) {
            switch (newLog.CommitKeepingOld(backupPath_)) {
            case ReplacementFile::Kept::Done:
                return Ending::WritingFinished;
            case ReplacementFile::Kept::Failed:
                return Abandon(Ending::CannotWriteLog);
            case ReplacementFile::Kept::Unsupported:
                deferred_ = false;
                if (const Ending copied = CopyToBackup(fs_, log_, backupPath_);
                    copied != Ending::WritingFinished) {
                    return copied;
                }
                break;
            }
        }
        return newLog.Commit() ? Ending::WritingFinished : Ending::CannotWriteLog;
    }

private:
    FileSystem& fs_;
    File& log_;
    std::string backupPath_;
    bool deferred_ = false;
};

// Copies the old log from line 3 up to its footer line: the last line that equals the
// footer text, so that a footer ending in a line feed does not cut the log short.
Ending CopyOldLog(TextReader& oldLog, TextWriter& out, const LogHeader& header)
{
    LineBuffer line;
    oldLog.SkipLine();
    ReadIdLine(oldLog, line);
    PieceFound footer;
    if (!CopyRest(oldLog, out, header.footerText.view(), footer)) {
        return Ending::CannotReadLog;
    }
    if (!out.Ok()) {
        return Ending::CannotWriteLog;
    }
    if (!footer.found) {
        return Ending::NoFooter;
    }
    out.TruncateTo(footer.position, footer.byteBefore);
    return Ending::WritingFinished;
}

Ending BrokenOrUnreadable(const TextReader& additions)
{
    return additions.Failed() ? Ending::CannotReadAdditions : Ending::AdditionsBroken;
}

// Finds the marker lines of posts k = n, n - 1, ..., 1, counting every marker line from the
// top. The index gives a kept marker at or before post k; the marker lines counted on the way
// from there are remembered, so that the posts before k in that stretch, which come next,
// are found by one seek each.
class PostSeeker {
public:
    PostSeeker(TextReader& additions, const LogHeader& header, const MarkerIndex& index)
        : additions_(additions), marker_(header.postMarker), index_(index)
    {
    }

    // Positions `additions` just after the marker line of post k and leaves that line in `line`.
    bool Seek(std::int64_t k, LineBuffer& line)
    {
        if (k >= first_ && k - first_ < known_) {
            return additions_.Seek(offsets_[static_cast<std::size_t>(k - first_)]) &&
                   additions_.ReadLine(line);
        }
        const MarkerIndex::Entry nearest = index_.NearestAtOrBefore(k);
        if (!additions_.Seek(nearest.offset)) {
            return false;
        }
        std::int64_t seen = nearest.number > 0 ? nearest.number - 1 : 0;
        first_ = seen + 1;
        known_ = 0;
        while (seen < k) {
            const std::int64_t offset = additions_.Position();
            if (!additions_.ReadLine(line)) {
                return false;
            }
            if (StartsWith(line.view(), marker_.view())) {
                ++seen;
                if (known_ < kStretch) {
                    offsets_[static_cast<std::size_t>(known_++)] = offset;
                }
            }
        }
        return true;
    }

private:
    static constexpr std::int64_t kStretch = 4096;
    TextReader& additions_;
    const LineBuffer& marker_;
    const MarkerIndex& index_;
    std::array<std::int64_t, kStretch> offsets_{};  // offsets_[i]: marker line first_ + i
    std::int64_t first_ = 0;
    std::int64_t known_ = 0;
};

bool AtEndBlock(TextReader& additions, const LogHeader& header, const LineBuffer& line)
{
    return header.endBlockCount > 0 &&
           StartsWith(line.view(), header.endBlockLines[0].view()) &&
           LinesFollow(additions, header.endBlockLines.data() + 1, header.endBlockCount - 1);
}

Ending CopyPost(TextReader& additions, PostSeeker& posts, TextWriter& out,
                const LogHeader& header, std::int64_t k)
{
    LineBuffer line;
    if (!posts.Seek(k, line)) {
        return BrokenOrUnreadable(additions);
    }
    out.Write(line.view());
    for (std::int32_t i = 0; i < header.keptLines; ++i) {
        if (!additions.ReadLine(line)) {
            return BrokenOrUnreadable(additions);
        }
        out.Write(line.view());
    }
    for (std::int32_t i = 0; i < header.droppedLines; ++i) {
        if (!additions.ReadLine(line)) {
            return BrokenOrUnreadable(additions);
        }
    }
    out.Write(header.replacementText.view());
    while (out.Ok()) {
        if (!additions.ReadLine(line)) {
            return BrokenOrUnreadable(additions);
        }
        if (StartsWith(line.view(), header.postMarker.view()) ||
            AtEndBlock(additions, header, line)) {
            break;
        }
        out.Write(line.view());
    }
    return out.Ok() ? Ending::WritingFinished : Ending::CannotWriteLog;
}

Ending WriteNewLog(TextReader& oldLog, TextReader& additions, TextWriter& out,
                   const LogHeader& header, const NewPostScan& scan)
{
    out.Write(kLogSignature);
    WriteIdLine(out, scan.newestIdLine);
    if (const Ending copied = CopyOldLog(oldLog, out, header); copied != Ending::WritingFinished) {
        return copied;
    }
    PostSeeker posts(additions, header, scan.markers);
    for (std::int64_t k = scan.newPostCount; k >= 1; --k) {
        if (const Ending post = CopyPost(additions, posts, out, header, k);
            post != Ending::WritingFinished) {
            return post;
        }
    }
    // The footer must start a line of its own, or the next update cannot find it.
    if (out.LastByte() != '\n') {
        out.Write("\n");
    }
    out.Write(header.footerText.view());
    return out.Flush() ? Ending::WritingFinished : Ending::CannotWriteLog;
}

}  // namespace

Ending RewriteLog(FileSystem& fs, TextReader& additions, File& log, const std::string& logPath,
                  const std::string& backupPath, const LogHeader& header, const NewPostScan& scan)
{
    Backup backup(fs, log, backupPath);
    if (const Ending begun = backup.Begin(); begun != Ending::WritingFinished) {
        return begun;
    }
    const auto oldLogFile = backup.OpenOldLog(logPath);
    if (!oldLogFile) {
        return backup.Abandon(Ending::CannotReopenBackup);
    }
    const auto newLog = fs.CreateReplacement(logPath);
    if (!newLog) {
        return backup.Abandon(Ending::CannotOpenLogForWriting);
    }
    TextReader oldLog(*oldLogFile);
    TextWriter out(*newLog);
    if (const Ending written = WriteNewLog(oldLog, additions, out, header, scan);
        written != Ending::WritingFinished) {
        return backup.Abandon(written);
    }
    return backup.Commit(*newLog);
}

}  // namespace tarvoli
