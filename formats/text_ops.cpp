#include "formats/text_ops.h"

#include <algorithm>

#include "formats/text_encoding.h"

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

namespace {

// Whether byte `i` of `text`, read from its start, is the second byte of a Shift-JIS
// character; `second` is the answer for byte i - 1, false for i = 0.
bool NextIsSecondByte(std::string_view text, std::size_t i, bool second)
{
    return !second && IsShiftJisLead(static_cast<unsigned char>(text[i]));
}

// Byte i of a text against `other`, letter case aside unless the byte is a second byte.
bool SameByteIgnoringCase(char a, char b, bool second)
{
    return second ? a == b : AsciiLower(a) == AsciiLower(b);
}

}  // namespace

bool StartsWithIgnoringCase(std::string_view line, std::string_view pattern)
{
    if (line.size() < pattern.size()) {
        return false;
    }
    bool second = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (!SameByteIgnoringCase(line[i], pattern[i], second)) {
            return false;
        }
        second = NextIsSecondByte(line, i, second);
    }
    return true;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerWord, std::size_t from)
{
    // Where the characters of `text` begin, from its start, so that a second byte never
    // counts as a letter.
    bool second = false;
    for (std::size_t at = 0; at + lowerWord.size() <= text.size(); ++at) {
        if (at >= from && !second) {
            bool inner = false;
            std::size_t i = 0;
            while (i < lowerWord.size() &&
                   SameByteIgnoringCase(text[at + i], lowerWord[i], inner)) {
                inner = NextIsSecondByte(text, at + i, inner);
                ++i;
            }
            if (i == lowerWord.size()) {
                return at;
            }
        }
        second = NextIsSecondByte(text, at, second);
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
