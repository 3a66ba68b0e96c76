/*
 * Counts the lines of a page that hold the post marker twice or more, for a page read in pieces or
 * held as bytes. Both searches feed one SharedLineCounter: Take adds up the markers of the current
 * line and keeps the line's last bytes for a marker cut between pieces, EndLine books the line,
 * and Done closes the last one, so it comes after all pieces.
 */
#include "logbuild/posts_in_lines.h"

#include <algorithm>

#include "formats/text_ops.h"

namespace tarvoli {

SharedLineCounter::SharedLineCounter(std::string_view marker, bool ignoreCase)
    : marker_(marker), ignoreCase_(ignoreCase)
{
    if (ignoreCase_) {
        std::transform(marker_.begin(), marker_.end(), marker_.begin(), AsciiLower);
    }
}

std::int64_t SharedLineCounter::CountIn(std::string_view text, std::size_t before) const
{
    std::int64_t count = 0;
    // Goes on one byte after each hit, so overlapping markers count: "aaa" holds "aa" twice.
    for (std::size_t at = Find(text, 0); at != std::string_view::npos && at < before;
         at = Find(text, at + 1)) {
        ++count;
    }
    return count;
}

std::size_t SharedLineCounter::Find(std::string_view text, std::size_t from) const
{
    return ignoreCase_ ? FindIgnoringCase(text, marker_, from) : text.find(marker_, from);
}

void SharedLineCounter::Take(std::string_view piece)
{
    const bool endsLine = !piece.empty() && piece.back() == '\n';
    if (endsLine) {
        piece.remove_suffix(1);
    }
    if (!marker_.empty()) {
        // A marker that begins in the line's last bytes before this piece and ends in it, then
        // those wholly in it; the buffers keep their room from piece to piece.
        const std::size_t carry = marker_.size() - 1;
        // For "<hr>" in the pieces "ab<h" and "r>c" the tail is "b<h", and the joint text has the
        // marker at 1, within the tail's 3 bytes. The tail is one byte shorter than the marker, so
        // it cannot hold a whole one that was counted before.
        joint_.assign(tail_).append(piece.substr(0, std::min(piece.size(), carry)));
        onLine_ += CountIn(joint_, tail_.size()) + CountIn(piece, piece.size());
        joint_.assign(tail_).append(piece);
        tail_.assign(joint_, joint_.size() - std::min(joint_.size(), carry));
    }
    if (endsLine) {
        EndLine();
    }
}

void SharedLineCounter::EndLine()
{
    if (onLine_ >= 2) {
        if (found_.lines++ == 0) {
            found_.firstLine = line_;
        }
        found_.mostOnOne = std::max(found_.mostOnOne, onLine_);
    }
    ++line_;
    onLine_ = 0;
    tail_.clear();
}

LinesSharingPosts SharedLineCounter::Done()
{
    // After a line feed onLine_ is 0, so this books nothing more.
    EndLine();
    return found_;
}

LinesSharingPosts FindLinesSharingPosts(TextReader& page, std::string_view marker, bool ignoreCase)
{
    SharedLineCounter counter(marker, ignoreCase);
    LineBuffer piece;
    while (page.ReadLine(piece)) {
        counter.Take(piece.view());
    }
    return counter.Done();
}

LinesSharingPosts FindLinesSharingPosts(std::string_view page, std::string_view marker,
                                        bool ignoreCase)
{
    SharedLineCounter counter(marker, ignoreCase);
    while (!page.empty()) {
        const std::size_t end = page.find('\n');
        const std::size_t size = end == std::string_view::npos ? page.size() : end + 1;
        std::string line(page.substr(0, size));
        // CR LF reads as a line feed, as the page's reader gives it.
        if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n') {
            line.erase(line.size() - 2, 1);
        }
        counter.Take(line);
        page.remove_prefix(size);
    }
    return counter.Done();
}

}  // namespace tarvoli
