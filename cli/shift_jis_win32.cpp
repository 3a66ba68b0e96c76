/*
 * Converts one character at a time, so that a bad byte costs only itself: the lead byte decides
 * whether one or two bytes belong together, Windows converts them, and where either step fails the
 * lead byte is escaped.
 */
#include <windows.h>

#include <cstdio>

#include "cli/shift_jis.h"
#include "system/win32/wide_text.h"

namespace tarvoli::cli {
namespace {

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsTrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Code page 932 gives the bytes that Shift-JIS leaves unused characters of their own;
// they are shown escaped, as on Linux.
bool IsSingleCharacter(unsigned char c)
{
    return c < 0x80 || (c >= 0xA1 && c <= 0xDF);
}

}  // namespace

std::string ShiftJisToUtf8(std::string_view bytes)
{
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Stays 0 for a lead byte without a fitting trail byte and for a byte that is neither
        // kind, such as 0xA0.
        std::size_t length = 0;
        if (IsSingleCharacter(lead)) {
            length = 1;
        } else if (IsLeadByte(lead) && i + 1 < bytes.size() &&
                   IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            length = 2;
        }
        wchar_t wide[2];
        const int converted = length == 0
                                  ? 0
                                  : MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                                        static_cast<int>(length), wide, 2);
        // The byte after a failed lead byte is looked at afresh: 0x82 0x20 gives \x82, then a
        // space.
        if (converted <= 0) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
            out += escaped;
            ++i;
            continue;
        }
        out += Utf8FromWide(std::wstring_view(wide, static_cast<std::size_t>(converted)));
        i += length;
    }
    return out;
}

}  // namespace tarvoli::cli
