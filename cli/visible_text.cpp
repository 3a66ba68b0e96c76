/*
 * Makes text fit for one terminal line: Shown settles the encoding first, then Visible escapes the
 * control bytes.
 */
#include "cli/visible_text.h"

#include "formats/text_encoding.h"
#include "frontend/shift_jis.h"

namespace tarvoli::cli {
namespace {

std::string Visible(std::string_view text)
{
    std::string shown;
    for (const char c : text) {
        // As a signed char, a byte from 0x80 up would be negative, pass for a control byte and
        // break UTF-8 characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += EscapedByte(byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

std::string Shown(std::string_view text, bool utf8)
{
    return Visible(utf8 || (HasNonAscii(text) && IsValidUtf8(text)) ? std::string(text)
                                                                    : ShiftJisForDisplay(text));
}

}  // namespace tarvoli::cli
