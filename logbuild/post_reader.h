#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "formats/identity_rule.h"
#include "formats/line_buffer.h"
#include "formats/reading_rule.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "logbuild/identity_finder.h"
#include "logbuild/lines_follow.h"
#include "logbuild/marker_index.h"

namespace tarvoli {

// How a marker line that stands among a post's lines up to its identifying line is read.
enum class MarkerInHead {
    IsHeadLine,  // as one of those lines: the post goes on to its identifying line
    OpensPost,   // as the next post's marker line: the post ends there, short
};

// The rule every reading of posts follows. Every marker line opens a post, as the copy of the
// new posts counts them, so that no pass loses or doubles a post's lines. A post that ends
// before its identifying line is identified by its last line, as one the page ends inside.
inline constexpr MarkerInHead kMarkerInHead = MarkerInHead::OpensPost;

// A post's beginning: its marker line and its lines up to its identifying line.
struct PostHead {
    std::int64_t markerOffset = 0;  // where its marker line starts
    // Its identifying line; when the post ends first, the last of its lines read.
    LineBuffer idLine;
    bool pageEndedFirst = false;  // the page ended before the identifying line
    bool markerInHead = false;    // a marker line stood among its lines up to that line
    // The end block began among those lines: the copy ends the post there, so the log may
    // follow its last line with the replacement text.
    bool endBlockInHead = false;
    // Its whole identity: idLine alone under a first-format rule. Under begin-with texts a
    // post that ends before it finds each has none (count 0); under line numbers, the
    // numbers past its end stand for its last line.
    PostIdentity identity;

    // Ends before its identifying line.
    bool Short() const { return pageEndedFirst || markerInHead || endBlockInHead; }
};

// What a piece read is to the posts, for a reading that looks at every piece.
enum class PieceRole {
    Between,  // before a post's marker line, outside any post's first lines
    Marker,   // a post's marker line
    Head,     // one of a post's lines after its marker line, up to its identifying line
};

// Reads a page's posts from the reader's position on: a line that begins with the marker
// opens a post, and the line at the identifying line's number identifies it; under an
// identity rule, its identity lines do (see ReadingRule), and every marker line opens a post.
class PostReader {
public:
    PostReader(TextReader& page, const ReadingRule& rule, MarkerInHead markerInHead = kMarkerInHead)
        : page_(page),
          reading_(rule),
          marker_(reading_.marker.view()),
          rule_(markerInHead),
          skipPrefix_(reading_.ignoreCase ? CaseFreePrefix(marker_) : marker_)
    {
        ReadPostsInLines(page_, reading_);
    }

    // Every marker line read from now on is added to `markers`, in the page's order: the
    // count the copy of the new posts goes by.
    void IndexMarkersIn(MarkerIndex& markers) { markers_ = &markers; }

    bool IsMarker(std::string_view piece) const
    {
        return reading_.ignoreCase ? LineBegins(piece, marker_, true) : StartsWith(piece, marker_);
    }
    // `piece` begins the page's end block.
    bool AtEndBlock(const LineBuffer& piece)
    {
        return reading_.endBlockCount > 0 &&
               LineBegins(piece.view(), reading_.endBlockLines[0].view(), reading_.ignoreCase) &&
               LinesFollow(page_, reading_.endBlockLines.data() + 1, reading_.endBlockCount - 1,
                           reading_.ignoreCase);
    }
    // `piece`, read after a post's marker line, ends the post: the next marker line or the
    // end block, wherever it comes, among the kept and dropped lines too.
    bool EndsPost(const LineBuffer& piece) { return IsMarker(piece.view()) || AtEndBlock(piece); }
    // The same for a piece among the kept and dropped lines that the copy writes or leaves
    // out. An empty first end line begins every line: logs of Tarvoli 0.6 made with one keep
    // their kept lines, so there only a marker line ends the post before them.
    bool EndsKeptLines(const LineBuffer& piece)
    {
        return reading_.endBlockCount > 0 && reading_.endBlockLines[0].view().empty()
                   ? IsMarker(piece.view())
                   : EndsPost(piece);
    }
    const ReadingRule& Rule() const { return reading_; }

    // Reads on to the next marker line, wherever it stands, into `line`; `offset` is where it
    // starts. False when none is left. The pieces before it are moved over unread where
    // the marker allows.
    bool NextMarker(LineBuffer& line, std::int64_t& offset)
    {
        return NextMarker(line, offset, Unwatched{});
    }

    // Reads the next post. False when no marker line is left.
    bool Next(PostHead& post) { return Next(post, Unwatched{}); }

    // The same, showing every piece read, in the page's order, to `seen(piece, role)`; every
    // piece is read, none moved over. `seen` may look ahead if it returns to where it was.
    template <typename Seen>
    bool Next(PostHead& post, Seen&& seen);

private:
    struct Unwatched {
        void operator()(const LineBuffer&, PieceRole) const {}
    };

    template <typename Seen>
    bool NextMarker(LineBuffer& line, std::int64_t& offset, Seen&& seen);
    template <typename Seen>
    void ReadIdentity(PostHead& post, Seen&& seen);

    // A post that shared its line on the page begins and ends lines of the log: its identity
    // lines are compared without their line ends, so that the log's reads as the page's.
    static void WithoutLineEnds(PostIdentity& identity)
    {
        for (std::size_t i = 0; i < static_cast<std::size_t>(identity.count); ++i) {
            if (identity.lines[i].EndsWithLineFeed()) {
                --identity.lines[i].length;
            }
        }
    }

    // The marker's bytes up to its first ASCII letter: what the fast skip may compare as
    // they stand when case is ignored.
    static std::string_view CaseFreePrefix(std::string_view marker)
    {
        std::size_t n = 0;
        while (n < marker.size() && !((marker[n] >= 'A' && marker[n] <= 'Z') ||
                                      (marker[n] >= 'a' && marker[n] <= 'z'))) {
            ++n;
        }
        return marker.substr(0, n);
    }

    TextReader& page_;
    ReadingRule reading_;  // a copy: a reader may outlive the rule it was made from
    std::string_view marker_;
    MarkerInHead rule_;
    std::string_view skipPrefix_;
    MarkerIndex* markers_ = nullptr;
    LineBuffer held_;  // a line of the post's head, while the next one may turn out a marker
};

template <typename Seen>
bool PostReader::NextMarker(LineBuffer& line, std::int64_t& offset, Seen&& seen)
{
    constexpr bool watched = !std::is_same_v<std::remove_cvref_t<Seen>, Unwatched>;
    for (;;) {
        if constexpr (!watched) {
            page_.SkipPiecesNotStartingWith(skipPrefix_);
        }
        offset = page_.Position();
        if (!page_.ReadLine(line)) {
            return false;
        }
        if (IsMarker(line.view())) {
            if (markers_ != nullptr) {
                markers_->Add(offset);
            }
            seen(static_cast<const LineBuffer&>(line), PieceRole::Marker);
            return true;
        }
        seen(static_cast<const LineBuffer&>(line), PieceRole::Between);
    }
}

template <typename Seen>
bool PostReader::Next(PostHead& post, Seen&& seen)
{
    if (!NextMarker(post.idLine, post.markerOffset, seen)) {
        return false;
    }
    post.pageEndedFirst = false;
    post.markerInHead = false;
    post.endBlockInHead = false;
    if (reading_.used) {
        ReadIdentity(post, seen);
        if (reading_.postsInLines) {
            WithoutLineEnds(post.identity);
        }
        return true;
    }
    const bool opens = rule_ == MarkerInHead::OpensPost;
    // Read on past the end of the page, the last line read stands as the identifying line.
    LineBuffer& line = opens ? held_ : post.idLine;
    for (std::int32_t i = 1; i < reading_.idLineNumber; ++i) {
        const std::int64_t offset = page_.Position();
        if (!page_.ReadLine(line)) {
            post.pageEndedFirst = true;
            break;
        }
        if (IsMarker(line.view())) {
            post.markerInHead = true;
            if (opens) {
                page_.Seek(offset);  // within the buffer: the piece was just read
                break;
            }
            if (markers_ != nullptr) {
                markers_->Add(offset);
            }
        }
        // Read on for the identifying line, as logs written before hold it.
        post.endBlockInHead = post.endBlockInHead || (!IsMarker(line.view()) && AtEndBlock(line));
        seen(static_cast<const LineBuffer&>(line), PieceRole::Head);
        if (opens) {
            post.idLine = line;
        }
    }
    post.identity.lines[0] = post.idLine;
    post.identity.count = 1;
    return true;
}

template <typename Seen>
void PostReader::ReadIdentity(PostHead& post, Seen&& seen)
{
    PostIdentity& identity = post.identity;
    IdentityFinder finder(reading_);
    const auto keep = [&](std::uint32_t lines, const LineBuffer& line) {
        for (std::size_t i = 0; i < identity.lines.size(); ++i) {
            if ((lines >> i & 1u) != 0) {
                identity.lines[i] = line;
            }
        }
    };
    keep(finder.Take(post.idLine.view()), post.idLine);
    const bool byStarts = reading_.startCount > 0;
    while (!finder.Complete()) {
        const std::int64_t offset = page_.Position();
        if (!page_.ReadLine(held_)) {
            post.pageEndedFirst = true;
            break;
        }
        // Texts looked for past the post's head may lie beyond the last post: the end block
        // ends it too.
        if (IsMarker(held_.view()) || (byStarts && AtEndBlock(held_))) {
            post.markerInHead = IsMarker(held_.view());
            post.pageEndedFirst = !post.markerInHead;
            page_.Seek(offset);
            break;
        }
        post.endBlockInHead = post.endBlockInHead || AtEndBlock(held_);
        seen(static_cast<const LineBuffer&>(held_), PieceRole::Head);
        post.idLine = held_;
        keep(finder.Take(held_.view()), held_);
    }
    identity.count = reading_.IdentityCount();
    if (finder.Complete()) {
        if (byStarts) {
            post.idLine = identity.lines[static_cast<std::size_t>(identity.count - 1)];
        }
        return;
    }
    if (byStarts) {
        identity.count = 0;
        return;
    }
    // The numbers not reached stand for the last line read, as one identifying line does.
    for (std::size_t i = 0; i < static_cast<std::size_t>(reading_.numberCount); ++i) {
        if (reading_.numbers[i] > finder.Number()) {
            identity.lines[i] = post.idLine;
        }
    }
}

}  // namespace tarvoli
