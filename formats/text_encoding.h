#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvoli {

// The UTF-8 character at the start of a text.
struct Utf8Character {
    // 1 to 4 for a well-formed character; 0 when none starts there: a stray or missing
    // continuation byte, an overlong form, a surrogate, a code point above U+10FFFF.
    std::size_t length = 0;
    // The text ends inside a character that is well-formed as far as it goes.
    bool cut = false;
};
Utf8Character ReadUtf8Character(std::string_view text);

// True when every byte of `text` belongs to a well-formed UTF-8 character.
bool IsValidUtf8(std::string_view text);

// True when `text` holds a byte outside ASCII.
bool HasNonAscii(std::string_view text);

// A byte that starts a two-byte Shift-JIS character.
bool IsShiftJisLead(unsigned char byte);

// Bytes in the Shift-JIS character at the start of `text`: 1 (ASCII, half-width katakana),
// 2 (a lead byte and its second byte), or 0 for a byte that starts no character.
std::size_t ShiftJisCharacterLength(std::string_view text);

// A byte shown as "\xNN", in upper-case hex.
std::string EscapedByte(unsigned char byte);

}  // namespace tarvoli
