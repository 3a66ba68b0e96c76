#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvoli {

// What a conversion from Shift-JIS does with a byte that belongs to no character.
enum class BadShiftJis {
    // Shown as \xNN, the rest converted: for a text on screen, alike on every system. The
    // bytes that Shift-JIS leaves unused (0x80, 0xA0, 0xFD to 0xFF) count as such bytes.
    Escape,
    // The whole text fails: for a text that the system wrote in its code page 932, which
    // must come back exactly or not at all.
    Refuse,
};

// Shift-JIS (code page 932, with its vendor characters) as UTF-8. Nothing only with
// BadShiftJis::Refuse. One definition per platform.
std::optional<std::string> Utf8FromShiftJis(std::string_view bytes, BadShiftJis bad);

// The same for a text on screen, which always has a value.
inline std::string ShiftJisForDisplay(std::string_view bytes)
{
    return Utf8FromShiftJis(bytes, BadShiftJis::Escape).value_or(std::string(bytes));
}

}  // namespace tarvoli
