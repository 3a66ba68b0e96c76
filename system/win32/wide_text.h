#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tarvoli {

// Text in `codePage` as UTF-16, for the wide Win32 API. Nothing for bytes that belong to no
// character; with `flags` of 0 such bytes become what the code page makes of them instead.
inline std::optional<std::wstring> WideFromCodePage(UINT codePage, std::string_view text,
                                                    DWORD flags = MB_ERR_INVALID_CHARS)
{
    if (text.empty())
        return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
    return wide;
}

// UTF-16 as text in `codePage`. `exact`: nothing when a character has no place in it
// (UTF-8 has a place for all, and the API takes no such question for it).
inline std::optional<std::string> CodePageFromWide(UINT codePage, std::wstring_view text,
                                                   bool exact)
{
    if (text.empty())
        return std::string();
    const int size = static_cast<int>(text.size());
    const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL lost = FALSE;
    BOOL* const lostAt = exact ? &lost : nullptr;
    const int length =
        WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, lostAt);
    if (length <= 0 || lost)
        return std::nullopt;
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), size, narrow.data(), length, nullptr, lostAt);
    if (lost)
        return std::nullopt;
    return narrow;
}

// UTF-8 to UTF-16; nothing for bytes that are not UTF-8.
inline std::optional<std::wstring> WideFromUtf8(std::string_view text)
{
    return WideFromCodePage(CP_UTF8, text);
}

// For texts shown on screen: bytes that are not UTF-8 show as U+FFFD.
inline std::wstring WideForDisplay(std::string_view text)
{
    return WideFromCodePage(CP_UTF8, text, 0).value_or(std::wstring());
}

// UTF-16 from the Win32 API to UTF-8; a lone surrogate becomes U+FFFD.
inline std::string Utf8FromWide(std::wstring_view text)
{
    return CodePageFromWide(CP_UTF8, text, false).value_or(std::string());
}

}  // namespace tarvoli
