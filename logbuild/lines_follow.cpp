/*
 * Looks ahead by reading lines until one fails to match, then seeks back.
 */
#include "logbuild/lines_follow.h"

#include "formats/reading_rule.h"

namespace tarvoli {

bool LinesFollow(TextReader& file, const LineBuffer* patterns, int count, bool ignoreCase)
{
    const std::int64_t start = file.Position();
    bool follow = true;
    LineBuffer line;
    for (int i = 0; i < count && follow; ++i) {
        follow = file.ReadLine(line) && LineBegins(line.view(), patterns[i].view(), ignoreCase);
    }
    // Needed after a mismatch too, as the loop has already moved the position.
    file.Seek(start);
    return follow;
}

}  // namespace tarvoli
