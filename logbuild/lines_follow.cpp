#include "logbuild/lines_follow.h"

#include "formats/text_ops.h"

namespace tarvoli {

bool LinesFollow(TextReader& file, const LineBuffer* patterns, int count)
{
    const std::int64_t start = file.Position();
    bool follow = true;
    LineBuffer line;
    for (int i = 0; i < count && follow; ++i) {
        follow = file.ReadLine(line) && StartsWith(line.view(), patterns[i].view());
    }
    file.Seek(start);
    return follow;
}

}  // namespace tarvoli
