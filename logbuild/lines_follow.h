#pragma once

#include "formats/line_buffer.h"
#include "formats/text_reader.h"

namespace tarvoli {

// True when the next `count` lines begin with patterns[0..count-1] in order; false also
// when the file ends first. The read position is the same afterwards either way. With
// `ignoreCase`, ASCII letters match in either case.
bool LinesFollow(TextReader& file, const LineBuffer* patterns, int count, bool ignoreCase = false);

}  // namespace tarvoli
