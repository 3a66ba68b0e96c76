#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tarvoli {

// At most this many bytes arrive from one line read.
inline constexpr std::size_t kLineMax = 255;

// One line read, or one stored text: up to 255 bytes with their length. A zero byte is
// an ordinary byte here, so the length is kept rather than a terminator.
struct LineBuffer {
    std::array<char, kLineMax + 1> bytes{};
    std::size_t length = 0;

    std::string_view view() const { return {bytes.data(), length}; }
    bool empty() const { return length == 0; }
    bool EndsWithLineFeed() const { return length > 0 && bytes[length - 1] == '\n'; }
    // Keeps the first 255 bytes of `text`.
    void Assign(std::string_view text);
};

}  // namespace tarvoli
