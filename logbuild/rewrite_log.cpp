#include "logbuild/rewrite_log.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "formats/text_copy.h"
#include "formats/text_ops.h"
#include "formats/text_writer.h"
#include "logbuild/backup.h"
#include "logbuild/lines_follow.h"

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

// Copies the old log from line 3 up to its footer line: the last line that equals the
// footer text, so that a footer ending in a line feed does not cut the log short. With
// `onlyCrLf` it stops at the first line end that is not CR LF and sets `notCrLf`.
Ending CopyOldLog(TextReader& oldLog, TextWriter& out, const LogHeader& header, bool onlyCrLf,
                  bool& notCrLf)
{
    LineBuffer line;
    oldLog.SkipLine();
    ReadIdLine(oldLog, line);
    if (onlyCrLf && !HeadIsCrLf(oldLog)) {
        notCrLf = true;
        return Ending::WritingFinished;
    }
    const CopiedRest copied = CopyRest(oldLog, out, header.footerText.view(), onlyCrLf);
    if (!copied.read) {
        return Ending::CannotReadLog;
    }
    if (!out.Ok()) {
        return Ending::CannotWriteLog;
    }
    if (copied.stopped) {
        notCrLf = true;
        return Ending::WritingFinished;
    }
    if (!copied.last.found) {
        return Ending::NoFooter;
    }
    out.TruncateTo(copied.last.position, copied.last.byteBefore);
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
        : additions_(additions),
          marker_(header.postMarker),
          index_(index),
          offsets_(std::make_unique_for_overwrite<std::int64_t[]>(kStretch))
    {
    }

    enum class Sought { Found, FileEnded, Moved };

    // Positions `additions` just after the marker line of post k and leaves that line in `line`.
    // Moved when a marker line seen before is no longer where it was: the page has changed.
    Sought Seek(std::int64_t k, LineBuffer& line)
    {
        if (k >= first_ && k - first_ < known_) {
            if (!additions_.Seek(offsets_[static_cast<std::size_t>(k - first_)]) ||
                !additions_.ReadLine(line)) {
                return Sought::FileEnded;
            }
            return IsMarker(line) ? Sought::Found : Sought::Moved;
        }
        const MarkerIndex::Entry nearest = index_.NearestAtOrBefore(k);
        if (!additions_.Seek(nearest.offset)) {
            return Sought::FileEnded;
        }
        std::int64_t seen = nearest.number > 0 ? nearest.number - 1 : 0;
        first_ = seen + 1;
        known_ = 0;
        bool atIndexed = nearest.number > 0;
        while (seen < k) {
            const std::int64_t offset = additions_.Position();
            if (!additions_.ReadLine(line)) {
                return Sought::FileEnded;
            }
            const bool marker = IsMarker(line);
            if (atIndexed && !marker) {
                return Sought::Moved;
            }
            atIndexed = false;
            if (marker) {
                ++seen;
                if (known_ < kStretch) {
                    offsets_[static_cast<std::size_t>(known_++)] = offset;
                }
            }
        }
        return Sought::Found;
    }

private:
    bool IsMarker(const LineBuffer& line) const { return StartsWith(line.view(), marker_.view()); }

    static constexpr std::int64_t kStretch = 4096;
    TextReader& additions_;
    const LineBuffer& marker_;
    const MarkerIndex& index_;
    // offsets_[i]: marker line first_ + i. On the heap: an update may run on a dialog's stack.
    std::unique_ptr<std::int64_t[]> offsets_;
    std::int64_t first_ = 0;
    std::int64_t known_ = 0;
};

bool AtEndBlock(TextReader& additions, const LogHeader& header, const LineBuffer& line)
{
    return header.endBlockCount > 0 && StartsWith(line.view(), header.endBlockLines[0].view()) &&
           LinesFollow(additions, header.endBlockLines.data() + 1, header.endBlockCount - 1);
}

enum class Body { Going, Ended, FileEnded };

// One piece of a post's rest, read, tested and written as the rewrite's steps say.
Body CopyBodyPiece(TextReader& additions, TextWriter& out, const LogHeader& header,
                   LineBuffer& line)
{
    if (!additions.ReadLine(line)) {
        return Body::FileEnded;
    }
    if (StartsWith(line.view(), header.postMarker.view()) || AtEndBlock(additions, header, line)) {
        return Body::Ended;
    }
    out.Write(line.view());
    return Body::Going;
}

// A pattern can be tested on a piece's bytes as the file holds them when it holds no line
// feed; an empty one matches every piece, and is left to the piece-by-piece copy.
bool TestableInPlace(const LineBuffer& pattern)
{
    return !pattern.empty() && std::memchr(pattern.bytes.data(), '\n', pattern.length) == nullptr;
}

// The rest of a post up to the next marker line or the end block, straight from the reader's
// buffer: the pieces that ReadLine would cut are tested where they stand, and each run of
// them goes out in one write.
Body CopyBodyInPlace(TextReader& additions, TextWriter& out, const LogHeader& header)
{
    const std::string_view marker = header.postMarker.view();
    const std::string_view endBlock = header.endBlockLines[0].view();
    const bool endBlocks = header.endBlockCount > 0;
    LineBuffer line;
    while (out.Ok()) {
        const std::string_view view = additions.Buffered(kLineMax + 1);
        if (view.empty()) {
            return Body::FileEnded;
        }
        const bool atEnd = view.size() <= kLineMax;  // fewer bytes than a piece can span
        std::size_t at = 0;  // the next stretch (up to a line feed) starts here
        std::size_t stop = std::string_view::npos;  // a piece that may end the post
        bool markerLine = false;
        bool bareLineFeed = false;
        while (at < view.size() && stop == std::string_view::npos) {
            const auto* lf =
                static_cast<const char*>(std::memchr(view.data() + at, '\n', view.size() - at));
            if (lf == nullptr && !atEnd) {
                break;  // the stretch goes on past what is buffered
            }
            const std::size_t end =
                lf != nullptr ? static_cast<std::size_t>(lf - view.data()) + 1 : view.size();
            const bool pair = lf != nullptr && end - at >= 2 && view[end - 2] == '\r';
            const std::size_t lineEnd = lf == nullptr ? 0 : (pair ? 2 : 1);  // bytes on disk
            const std::size_t length = end - at - (pair ? 1 : 0);            // as in memory
            const std::size_t pieces = (length - 1) / kLineMax + 1;
            for (std::size_t i = 0; i < pieces; ++i) {
                const std::size_t start = at + i * kLineMax;
                const std::size_t size = i + 1 < pieces ? kLineMax : end - start - lineEnd;
                const std::string_view bytes = view.substr(start, size);  // without its line end
                markerLine = StartsWith(bytes, marker);
                if (markerLine || (endBlocks && StartsWith(bytes, endBlock))) {
                    stop = start;
                    break;
                }
            }
            if (stop == std::string_view::npos) {
                bareLineFeed |= lf != nullptr && !pair;
                at = end;
            }
        }
        const std::size_t run = stop != std::string_view::npos ? stop : at;
        if (bareLineFeed) {
            WriteAsRead(out, view.substr(0, run), '\0');  // a piece never ends inside a CR LF pair
        } else {
            out.WriteRaw(view.substr(0, run));
        }
        additions.Consume(run);
        if (markerLine) {
            return Body::Ended;
        }
        if (stop != std::string_view::npos || run == 0) {
            // The end block's first line, or a line longer than the buffered bytes: piece by
            // piece up to the end of that line.
            for (;;) {
                if (const Body body = CopyBodyPiece(additions, out, header, line);
                    body != Body::Going) {
                    return body;
                }
                if (line.EndsWithLineFeed()) {
                    break;
                }
            }
        }
    }
    return Body::Going;
}

Body CopyBody(TextReader& additions, TextWriter& out, const LogHeader& header)
{
    if (TestableInPlace(header.postMarker) &&
        (header.endBlockCount <= 0 || TestableInPlace(header.endBlockLines[0]))) {
        return CopyBodyInPlace(additions, out, header);
    }
    LineBuffer line;
    Body body = Body::Going;
    while (out.Ok() && body == Body::Going) {
        body = CopyBodyPiece(additions, out, header, line);
    }
    return body;
}

Ending CopyPost(TextReader& additions, PostSeeker& posts, TextWriter& out, const LogHeader& header,
                std::int64_t k)
{
    LineBuffer line;
    switch (posts.Seek(k, line)) {
        case PostSeeker::Sought::Found:
            break;
        case PostSeeker::Sought::FileEnded:
            return BrokenOrUnreadable(additions);
        case PostSeeker::Sought::Moved:
            return Ending::AdditionsChanged;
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
    if (CopyBody(additions, out, header) == Body::FileEnded) {
        return BrokenOrUnreadable(additions);
    }
    return out.Ok() ? Ending::WritingFinished : Ending::CannotWriteLog;
}

bool Skipped(const PageToCopy& page, std::int64_t k)
{
    return page.skipped != nullptr &&
           std::find(page.skipped->begin(), page.skipped->end(), k) != page.skipped->end();
}

// A page's posts and the seeker that finds them, kept across the rewrite's retries.
struct PageSeeker {
    PageSeeker(const PageToCopy& copy, const LogHeader& header)
        : page(copy), posts(*copy.additions, header, *copy.markers)
    {
    }
    PageToCopy page;
    PostSeeker posts;
};

Ending CopyPosts(PageSeeker& seeker, TextWriter& out, const LogHeader& header)
{
    const PageToCopy& page = seeker.page;
    for (std::int64_t k = page.count; k >= 1; --k) {
        if (Skipped(page, k)) {
            continue;
        }
        if (const Ending post = CopyPost(*page.additions, seeker.posts, out, header, k);
            post != Ending::WritingFinished) {
            return post;
        }
    }
    return Ending::WritingFinished;
}

Ending WriteNewLog(TextReader& oldLog, std::vector<std::unique_ptr<PageSeeker>>& pages,
                   TextWriter& out, const LogHeader& header, const LineBuffer& newestIdLine,
                   bool onlyCrLf, bool& notCrLf)
{
    out.Write(kLogSignature);
    WriteIdLine(out, newestIdLine);
    if (const Ending copied = CopyOldLog(oldLog, out, header, onlyCrLf, notCrLf);
        copied != Ending::WritingFinished || notCrLf) {
        return copied;
    }
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        if (const Ending copied = CopyPosts(**page, out, header);
            copied != Ending::WritingFinished) {
            return copied;
        }
    }
    // The footer must start a line of its own, or the next update cannot find it.
    if (out.LastByte() != '\n') {
        out.Write("\n");
    }
    out.Write(header.footerText.view());
    return out.Flush() ? Ending::WritingFinished : Ending::CannotWriteLog;
}

// An update that ends early says so when an input changed, whatever else went wrong: the
// change explains it. When the log changed the backup is left as it was, since a copy made
// now would not be the old log.
Ending EndEarly(Backup& backup, InputStates& inputs, Ending ending)
{
    const Ending unchanged = ending == Ending::LogChanged ? ending : inputs.Check();
    if (unchanged == Ending::LogChanged) {
        return unchanged;
    }
    return backup.Abandon(unchanged == Ending::AdditionsChanged ? unchanged : ending);
}

}  // namespace

Ending RewriteLog(FileSystem& fs, TextReader& additions, File& log, const std::string& logPath,
                  const std::string& backupPath, const LogHeader& header, const NewPostScan& scan,
                  InputStates& inputs, Warnings* warnings)
{
    const PageToCopy page{&additions, &scan.markers, scan.newPostCount, nullptr};
    return RewriteLog(fs, std::span(&page, 1), log, logPath, backupPath, header, scan.newestIdLine,
                      inputs, warnings);
}

Ending RewriteLog(FileSystem& fs, std::span<const PageToCopy> pages, File& log,
                  const std::string& logPath, const std::string& backupPath,
                  const LogHeader& header, const LineBuffer& newestIdLine, InputStates& inputs,
                  Warnings* warnings)
{
    Backup backup(fs, log, logPath, backupPath, warnings);
    if (const BackupOutcome begun = backup.Begin(); begun != BackupOutcome::Ready) {
        return EndingOf(begun);
    }
    std::vector<std::unique_ptr<PageSeeker>> seekers;
    for (const PageToCopy& page : pages) {
        seekers.push_back(std::make_unique<PageSeeker>(page, header));
    }
    for (;;) {
        const auto oldLogFile = backup.OpenOldLog();
        if (!oldLogFile) {
            return backup.Abandon(Ending::CannotReopenBackup);
        }
        if (backup.Deferred()) {
            if (const Ending same = inputs.CheckReopenedLog(*oldLogFile);
                same != Ending::WritingFinished) {
                return EndEarly(backup, inputs, same);
            }
        }
        const auto newLog = fs.CreateReplacement(logPath);
        if (!newLog) {
            return backup.Abandon(Ending::CannotOpenLogForWriting);
        }
        TextReader oldLog(*oldLogFile);
        TextWriter out(*newLog);
        bool notCrLf = false;
        if (const Ending written =
                WriteNewLog(oldLog, seekers, out, header, newestIdLine, backup.Deferred(), notCrLf);
            written != Ending::WritingFinished) {
            return EndEarly(backup, inputs, written);
        }
        if (!notCrLf) {
            // The last moment to refuse: after the commit the new log is the log.
            if (const Ending unchanged = inputs.Check(); unchanged != Ending::WritingFinished) {
                return EndEarly(backup, inputs, unchanged);
            }
            oldLogFile->Close();
            return EndingOf(backup.Commit(*newLog));
        }
        if (const BackupOutcome copied = backup.CopyNow(); copied != BackupOutcome::Ready) {
            return EndingOf(copied);
        }
    }
}

}  // namespace tarvoli
