#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarvoli {

// `phrase` of the catalogue with each "%1" to "%9" in it replaced by that value (the first
// value for "%1"). A value goes in as it stands: a "%" in a shown line is never read as one.
inline std::string Filled(std::string_view phrase, std::initializer_list<std::string_view> values)
{
    std::string text;
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        const char next = i + 1 < phrase.size() ? phrase[i + 1] : '\0';
        const auto n = static_cast<std::size_t>(next - '1');
        if (phrase[i] == '%' && next >= '1' && next <= '9' && n < values.size()) {
            text += values.begin()[n];
            ++i;
        } else {
            text += phrase[i];
        }
    }
    return text;
}

}  // namespace tarvoli
