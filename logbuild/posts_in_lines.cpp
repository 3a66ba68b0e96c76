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

void SharedLineCounter::Take(std::string_view piece)
{
    const bool endsLine = !piece.empty() && piece.back() == '\n';
    if (endsLine) {
        piece.remove_suffix(1);
    }
    if (!marker_.empty()) {
        // Only a marker that begins in the carried tail or in the piece is new here.
        const std::string text = tail_ + std::string(piece);
        for (std::size_t at = ignoreCase_ ? FindIgnoringCase(text, marker_) : text.find(marker_);
             at != std::string::npos; at = ignoreCase_ ? FindIgnoringCase(text, marker_, at + 1)
                                                       : text.find(marker_, at + 1)) {
            ++onLine_;
        }
        const std::size_t keep = std::min(text.size(), marker_.size() - 1);
        tail_ = text.substr(text.size() - keep);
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
