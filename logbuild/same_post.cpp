/*
 * Compares two posts of one page in step, a piece from each in turn, by moving the single reader
 * back and forth between them.
 */
#include "logbuild/same_post.h"

#include "logbuild/post_reader.h"

namespace tarvoli {

bool SamePost(TextReader& page, const ReadingRule& rule, std::int64_t a, std::int64_t b)
{
    const std::int64_t at = page.Position();
    PostReader posts(page, rule);
    // The post's next piece, read at `from`; false where the post has ended.
    const auto next = [&](std::int64_t& from, LineBuffer& piece, bool first) {
        if (!page.Seek(from) || !page.ReadLine(piece)) {
            return false;
        }
        // The first piece is the post's own marker line, which must not count as the next post's.
        const bool ends = !first && posts.EndsPost(piece);
        from = page.Position();
        return !ends;
    };
    LineBuffer pieceA;
    LineBuffer pieceB;
    bool same = true;
    for (bool first = true;; first = false) {
        const bool goesA = next(a, pieceA, first);
        const bool goesB = next(b, pieceB, first);
        // A post that ends sooner differs, even if all its pieces matched.
        if (goesA != goesB || (goesA && pieceA.view() != pieceB.view())) {
            same = false;
            break;
        }
        if (!goesA) {
            break;
        }
    }
    page.Seek(at);
    return same;
}

}  // namespace tarvoli
