/*
 * Compares, searches and rewrites text byte by byte, with no regard to its encoding. The rewriting
 * functions work in place on a LineBuffer: the arrow pair goes through ReplaceArrows and keeps the
 * length, while DecodeProfileText shortens the text by one.
 */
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

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view line, std::string_view pattern)
{
    if (line.size() < pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (AsciiLower(line[i]) != AsciiLower(pattern[i])) {
            return false;
        }
    }
    return true;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerWord, std::size_t from)
{
    // Written as a sum because the sizes are unsigned: subtracting a longer word from a short text
    // would wrap around.
    for (std::size_t at = from; at + lowerWord.size() <= text.size(); ++at) {
        std::size_t i = 0;
        // Only the text is lowered, so a capital in `lowerWord` would never match.
        while (i < lowerWord.size() && AsciiLower(text[at + i]) == lowerWord[i]) {
            ++i;
        }
        if (i == lowerWord.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

void DecodeProfileText(LineBuffer& text)
{
    if (text.empty()) {
        return;
    }
    // The four bytes of "a\b" and its line feed become three: a, a line feed, b.
    --text.length;
    std::replace(text.bytes.begin(), text.bytes.begin() + static_cast<std::ptrdiff_t>(text.length),
                 '\\', '\n');
}

namespace {

void ReplaceArrows(LineBuffer& text, char from, char to)
{
    // Changes one byte of each arrow, so "--->" becomes "-*->" when escaped.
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
