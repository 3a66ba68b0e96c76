#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/text_reader.h"

namespace tarvoli {

// The lines of a page that hold the post marker at two places or more: posts that share a
// line, which a reading by lines takes for one post (記事の区切り = 行の中でも reads them).
struct LinesSharingPosts {
    std::int64_t lines = 0;      // such lines
    std::int64_t firstLine = 0;  // the first of them, 1-based; 0 for none
    std::int64_t mostOnOne = 0;  // the most markers on one of them

    bool Found() const { return lines > 0; }
};

// Counts, piece by piece, where a line holds the marker; lines of any length in bounded
// memory, a marker cut between two pieces counted too.
class SharedLineCounter {
public:
    SharedLineCounter(std::string_view marker, bool ignoreCase);

    // The next piece of the page, in order; one that ends with a line feed ends its line.
    void Take(std::string_view piece);
    // The page ended: a last line without a line feed counts too.
    LinesSharingPosts Done();

private:
    void EndLine();
    // The markers that begin in `text` before `before`.
    std::int64_t CountIn(std::string_view text, std::size_t before) const;
    std::size_t Find(std::string_view text, std::size_t from) const;

    std::string marker_;  // in lower case when case is ignored
    bool ignoreCase_;
    std::string tail_;  // the line's last bytes that a marker may begin in
    std::string joint_;
    std::int64_t line_ = 1;
    std::int64_t onLine_ = 0;
    LinesSharingPosts found_;
};

// The lines of `page`, read from its start; the reader is left at its end.
LinesSharingPosts FindLinesSharingPosts(TextReader& page, std::string_view marker, bool ignoreCase);
// The same for a page held as bytes (as suggest holds its pages).
LinesSharingPosts FindLinesSharingPosts(std::string_view page, std::string_view marker,
                                        bool ignoreCase);

}  // namespace tarvoli
