#include "logbuild/page_posts.h"

#include "formats/text_ops.h"

namespace tarvoli {

bool ReadNextPost(TextReader& in, const LogHeader& header, LineBuffer& idLine,
                  std::int64_t& markerOffset)
{
    const std::string_view marker = header.postMarker.view();
    for (;;) {
        in.SkipPiecesNotStartingWith(marker);
        markerOffset = in.Position();
        if (!in.ReadLine(idLine)) {
            return false;
        }
        if (StartsWith(idLine.view(), marker)) {
            break;
        }
    }
    // At the end of the file the last line read stands, as ReadLine leaves its buffer.
    for (std::int32_t i = 1; i < header.idLineNumber && in.ReadLine(idLine); ++i) {
    }
    return true;
}

}  // namespace tarvoli
