/*
 * Tells where characters begin and end in UTF-8 and Shift-JIS by byte ranges alone, without
 * working out code points. The two length functions look only at the start of a text, so a caller
 * walks along by adding lengths, as IsValidUtf8 does, and has to stop at 0.
 */
#include "formats/text_encoding.h"

#include <algorithm>

namespace tarvoli {

Utf8Character ReadUtf8Character(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the byte after the lead
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return {1, false};
    }
    // 0xC0 and 0xC1 could start only overlong forms, so they end in the last branch with the stray
    // continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong form, and ED A0 80 the surrogate U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 80 80 80 would be overlong, and F4 90 80 80 is U+110000, just past the last code
        // point.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    // The bytes present are checked before the text counts as cut: E3 81 is cut, E0 80 is
    // malformed.
    const std::size_t present = std::min(length, text.size());
    for (std::size_t k = 1; k < present; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (c < min || c > max) {
            return {};
        }
    }
    if (present < length) {
        return {0, true};
    }
    return {length, false};
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = ReadUtf8Character(text.substr(i)).length;
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

bool HasNonAscii(std::string_view text)
{
    return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool IsShiftJisLead(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t ShiftJisCharacterLength(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF)) {
        return 1;
    }
    if (!IsShiftJisLead(lead) || text.size() < 2) {
        return 0;
    }
    const auto trail = static_cast<unsigned char>(text[1]);
    // The second byte may be an ASCII value such as 0x5C, so searching byte by byte can hit the
    // middle of a character.
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC) ? 2 : 0;
}

std::string EscapedByte(unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

}  // namespace tarvoli
