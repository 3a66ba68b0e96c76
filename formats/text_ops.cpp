#include "formats/text_ops.h"

#include <algorithm>

namespace tarvoli {

bool SameLine(std::string_view a, std::string_view b)
{
    return a == b;
}

bool StartsWith(std::string_view line, std::string_view pattern)
{
    // Most lines differ at their first byte; that test is cheaper than a call to compare.
    return pattern.empty() || (line.size() >= pattern.size() && line[0] == pattern[0] &&
                               line.compare(0, pattern.size(), pattern) == 0);
}

void DecodeProfileText(LineBuffer& text)
{
    if (text.empty()) {
        return;
    }
    --text.length;
    std::replace(text.bytes.begin(), text.bytes.begin() + static_cast<std::ptrdiff_t>(text.length),
                 '\\', '\n');
}

namespace {

void ReplaceArrows(LineBuffer& text, char from, char to)
{
    for (std::size_t i = 0; i + 3 <= text.length;) {
        if (text.bytes[i] == from && text.bytes[i + 1] == '-' && text.bytes[i + 2] == '>') {
            text.bytes[i] = to;
            i += 3;
        } else {
            ++i;
        }
    }
}

}  // namespace

void EscapeArrow(LineBuffer& text)
{
    ReplaceArrows(text, '-', '*');
}

void UnescapeArrow(LineBuffer& text)
{
    ReplaceArrows(text, '*', '-');
}

}  // namespace tarvoli
