#pragma once

#include <cstddef>
#include <string_view>

#include "formats/line_buffer.h"

namespace tarvoli {

// Byte-for-byte equality; a line feed counts like any other byte.
bool SameLine(std::string_view a, std::string_view b);

// True when `line` begins with every byte of `pattern`; an empty pattern matches every line.
bool StartsWith(std::string_view line, std::string_view pattern);

// Board pages are bytes: only ASCII letters have a case, and only theirs is ignored.
char AsciiLower(char c);

// True when `line` begins with `pattern`, ASCII letters in either case; an empty pattern
// matches every line. The second byte of a Shift-JIS character is no letter: 信 (0x90 0x4D)
// is not 仁 (0x90 0x6D). UTF-8 loses nothing by that: its bytes beyond ASCII are all 0x80 or
// more; only an ASCII letter right after such a character is then compared as it stands.
bool StartsWithIgnoringCase(std::string_view line, std::string_view pattern);

// Where `lowerWord` (in lower case) first stands in `text` at or after `from`, ASCII letter
// case aside as above, at the start of a character; npos when nowhere.
std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerWord,
                             std::size_t from = 0);

// Drops the last byte and turns every backslash byte (0x5C) into a line feed. Works on
// single bytes: the second byte of a double-byte character is not spared.
void DecodeProfileText(LineBuffer& text);

// "-->" becomes "*->", so that a text cannot close the log's header comment.
void EscapeArrow(LineBuffer& text);

// "*->" becomes "-->".
void UnescapeArrow(LineBuffer& text);

}  // namespace tarvoli
