#pragma once

#include <cstdint>

#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/text_reader.h"

namespace tarvoli {

// Reads the next post from the reader's position as the update's first pass does: a line
// that begins with the marker opens it, and the line at the identifying line's number,
// the lines in between not tested, identifies it. False when no marker line is left.
// `markerOffset` is where the marker line starts.
bool ReadNextPost(TextReader& in, const LogHeader& header, LineBuffer& idLine,
                  std::int64_t& markerOffset);

// Calls `visit(idLine)` for each post from the reader's position on, while it gives true.
template <typename Visit>
void ForEachPost(TextReader& in, const LogHeader& header, Visit visit)
{
    LineBuffer idLine;
    std::int64_t offset = 0;
    while (ReadNextPost(in, header, idLine, offset)) {
        if (!visit(static_cast<const LineBuffer&>(idLine))) {
            return;
        }
    }
}

}  // namespace tarvoli
