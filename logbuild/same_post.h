#pragma once

#include <cstdint>

#include "formats/reading_rule.h"
#include "formats/text_reader.h"

namespace tarvoli {

// Whether the posts whose marker lines start at `a` and `b` of the page hold the same bytes,
// each read as the copy reads it, up to the next marker line or the end block. The reader is
// left where it was.
bool SamePost(TextReader& page, const ReadingRule& rule, std::int64_t a, std::int64_t b);

}  // namespace tarvoli
