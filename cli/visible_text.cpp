#include "cli/visible_text.h"

#include <cstdio>

#include "cli/shift_jis.h"

namespace tarvoli::cli {

std::string Visible(std::string_view text)
{
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

namespace {

// Valid UTF-8 with at least one character beyond ASCII.
bool LooksUtf8(std::string_view text)
{
    bool wide = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        if (length == 0 || i + length > text.size() || (length == 2 && lead < 0xC2)) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        wide |= length > 1;
        i += length;
    }
    return wide;
}

}  // namespace

std::string Shown(std::string_view text, bool utf8)
{
    return Visible(utf8 || LooksUtf8(text) ? std::string(text) : ShiftJisToUtf8(text));
}

}  // namespace tarvoli::cli
