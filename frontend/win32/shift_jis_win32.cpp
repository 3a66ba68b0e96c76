#include <windows.h>

#include "formats/text_encoding.h"
#include "frontend/shift_jis.h"
#include "system/win32/wide_text.h"

namespace tarvoli {

std::optional<std::string> Utf8FromShiftJis(std::string_view bytes, BadShiftJis bad)
{
    if (bad == BadShiftJis::Refuse) {
        // All of code page 932 as the system has it, so that what it wrote comes back.
        const std::optional<std::wstring> wide = WideFromCodePage(932, bytes);
        if (!wide)
            return std::nullopt;
        return Utf8FromWide(*wide);
    }
    // Character by character, the bytes that Shift-JIS leaves unused escaped as on Linux,
    // although code page 932 gives them characters of their own.
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = ShiftJisCharacterLength(bytes.substr(i));
        const std::optional<std::wstring> wide =
            length == 0 ? std::nullopt : WideFromCodePage(932, bytes.substr(i, length));
        if (!wide) {
            out += EscapedByte(static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        out += Utf8FromWide(*wide);
        i += length;
    }
    return out;
}

}  // namespace tarvoli
