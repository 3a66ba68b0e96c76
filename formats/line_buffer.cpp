/*
 * Cuts text at 255 bytes; array bytes past `length` keep their old values.
 */
#include "formats/line_buffer.h"

#include <algorithm>

namespace tarvoli {

void LineBuffer::Assign(std::string_view text)
{
    length = std::min(text.size(), kLineMax);
    std::copy_n(text.data(), length, bytes.data());
}

}  // namespace tarvoli
