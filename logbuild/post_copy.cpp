#include "logbuild/post_copy.h"

#include <cstring>

#include "formats/line_pieces.h"
#include "formats/text_copy.h"
#include "formats/text_ops.h"
#include "logbuild/identity_finder.h"
#include "logbuild/lines_follow.h"
#include "logbuild/post_seeker.h"

namespace tarvoli {

namespace {

Ending BrokenOrUnreadable(const TextReader& additions)
{
    return additions.Failed() ? Ending::CannotReadAdditions : Ending::AdditionsBroken;
}

bool AtEndBlock(TextReader& additions, const ReadingRule& reading, const LineBuffer& line,
                bool ignoreCase = false)
{
    return reading.endBlockCount > 0 &&
           LineBegins(line.view(), reading.endBlockLines[0].view(), ignoreCase) &&
           LinesFollow(additions, reading.endBlockLines.data() + 1, reading.endBlockCount - 1,
                       ignoreCase);
}

enum class Body { Going, Ended, FileEnded };

// One piece of a post's rest, read, tested and written as the rewrite's steps say.
Body CopyBodyPiece(TextReader& additions, TextWriter& out, const ReadingRule& reading,
                   LineBuffer& line)
{
    if (!additions.ReadLine(line)) {
        return Body::FileEnded;
    }
    if (StartsWith(line.view(), reading.marker.view()) || AtEndBlock(additions, reading, line)) {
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
Body CopyBodyInPlace(TextReader& additions, TextWriter& out, const ReadingRule& reading)
{
    const std::string_view marker = reading.marker.view();
    const std::string_view endBlock = reading.endBlockLines[0].view();
    const bool endBlocks = reading.endBlockCount > 0;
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
            const StoredLine stored(view.substr(at, end - at));
            for (std::size_t start = 0; start < stored.ReadLength(); start += kLineMax) {
                const std::string_view bytes = stored.BytesOf(stored.PieceAt(start));
                markerLine = StartsWith(bytes, marker);
                if (markerLine || (endBlocks && StartsWith(bytes, endBlock))) {
                    stop = at + start;
                    break;
                }
            }
            if (stop == std::string_view::npos) {
                const LinePiece last = stored.Last();
                bareLineFeed |= last.EndsLine() && !last.CrLf();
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
                if (const Body body = CopyBodyPiece(additions, out, reading, line);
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

Body CopyBody(TextReader& additions, TextWriter& out, const ReadingRule& reading)
{
    if (!reading.postsInLines && TestableInPlace(reading.marker) &&
        (reading.endBlockCount <= 0 || TestableInPlace(reading.endBlockLines[0]))) {
        return CopyBodyInPlace(additions, out, reading);
    }
    LineBuffer line;
    Body body = Body::Going;
    while (out.Ok() && body == Body::Going) {
        body = CopyBodyPiece(additions, out, reading, line);
    }
    return body;
}

// Post k under an identity rule, its marker line in `line`: every marker line, and the end
// block, ends it, among its kept and dropped lines too; after
// the kept lines, the lines that begin with a drop text are left out but for its identity
// lines, the replacement text standing for the first run of them (or, with lines dropped by
// number, for those).
std::optional<Ending> CopyPostByRule(TextReader& additions, PostSeeker& posts, TextWriter& out,
                                     const ReadingRule& reading, LineBuffer& line)
{
    const ReadingRule& rule = posts.Rule();
    IdentityFinder identity(rule);
    identity.Take(line.view());
    // A post that shared its line on the page begins one in the log.
    if (rule.postsInLines && out.LastByte() != '\n') {
        out.Write("\n");
    }
    out.Write(line.view());
    const auto next = [&](bool& ended) -> std::optional<Ending> {
        if (!additions.ReadLine(line)) {
            return BrokenOrUnreadable(additions);
        }
        ended = posts.EndsKeptLines(line);
        return std::nullopt;
    };
    bool ended = false;
    for (std::int32_t i = 0; i < reading.keptLines && !ended; ++i) {
        if (const auto failed = next(ended)) {
            return failed;
        }
        if (!ended) {
            identity.Take(line.view());
            out.Write(line.view());
        }
    }
    for (std::int32_t i = 0; i < reading.droppedLines && !ended; ++i) {
        if (const auto failed = next(ended)) {
            return failed;
        }
        if (!ended) {
            identity.Take(line.view());
        }
    }
    bool replaced = reading.droppedLines > 0 || rule.dropCount == 0;
    if (replaced) {
        out.Write(reading.replacementText.view());
    }
    if (ended) {
        return std::nullopt;
    }
    if (!rule.ignoreCase && rule.dropCount == 0) {
        return CopyBody(additions, out, reading) == Body::FileEnded
                   ? std::optional<Ending>(BrokenOrUnreadable(additions))
                   : std::nullopt;
    }
    // A line read in pieces is dropped or kept whole, as its first piece decides.
    bool lineStart = true;
    bool drop = false;
    for (;;) {
        if (!additions.ReadLine(line)) {
            return BrokenOrUnreadable(additions);
        }
        if (posts.IsMarker(line) || AtEndBlock(additions, reading, line, rule.ignoreCase)) {
            break;
        }
        const bool isIdentity = identity.Take(line.view()) != 0;
        if (lineStart) {
            drop = !isIdentity && DroppedByStart(rule, line.view());
        }
        lineStart = line.EndsWithLineFeed();
        if (drop && !replaced) {
            out.Write(reading.replacementText.view());
            replaced = true;
        }
        if (!drop) {
            out.Write(line.view());
        }
    }
    return std::nullopt;
}

// Writes post k as the rewrite's steps say.
std::optional<Ending> CopyPost(TextReader& additions, PostSeeker& posts, TextWriter& out,
                               const ReadingRule& reading, std::int64_t k)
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
    if (posts.Rule().used) {
        if (const auto failed = CopyPostByRule(additions, posts, out, reading, line)) {
            return failed;
        }
        return out.Ok() ? std::nullopt : std::optional<Ending>(Ending::CannotWriteLog);
    }
    out.Write(line.view());
    // The post ends where the scan ends it: at the next marker line or the end block, also
    // among its kept and dropped lines. A short post thus never takes the next one's lines,
    // and kept lines past the last post's end do not run into the page's end.
    bool ended = false;
    const auto nextOwnLine = [&]() -> std::optional<Ending> {
        if (!additions.ReadLine(line)) {
            return BrokenOrUnreadable(additions);
        }
        ended = posts.EndsKeptLines(line);
        return std::nullopt;
    };
    for (std::int32_t i = 0; i < reading.keptLines && !ended; ++i) {
        if (const auto failed = nextOwnLine()) {
            return failed;
        }
        if (!ended) {
            out.Write(line.view());
        }
    }
    for (std::int32_t i = 0; i < reading.droppedLines && !ended; ++i) {
        if (const auto failed = nextOwnLine()) {
            return failed;
        }
    }
    out.Write(reading.replacementText.view());
    if (!ended && CopyBody(additions, out, reading) == Body::FileEnded) {
        return BrokenOrUnreadable(additions);
    }
    if (!out.Ok()) {
        return Ending::CannotWriteLog;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Ending> CopyNewPosts(UpdateRun& run, TextWriter& out)
{
    if (run.Threaded()) {
        return run.threads.Copy(run.rule, out);
    }
    const std::span<ScannedPage> pages = run.pages.WithNewPosts();
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        PostSeeker posts(page->in, run.rule, page->scan.markers);
        for (std::int64_t k = page->count; k >= 1; --k) {
            if (page->Skipped(k)) {
                continue;
            }
            if (const auto failed = CopyPost(page->in, posts, out, run.rule, k)) {
                return failed;
            }
        }
    }
    return std::nullopt;
}

}  // namespace tarvoli
