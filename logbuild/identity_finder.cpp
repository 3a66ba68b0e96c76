#include "logbuild/identity_finder.h"

namespace tarvoli {

std::uint32_t IdentityFinder::Take(std::string_view line)
{
    ++number_;
    std::uint32_t lines = 0;
    if (rule_.startCount > 0) {
        // Each text names the first line after the marker line that begins with it, wherever
        // the other texts' lines stand.
        for (std::int32_t i = 0; i < rule_.startCount && number_ > 1; ++i) {
            if ((startsFound_ >> i & 1u) == 0 &&
                LineBegins(line, rule_.starts[static_cast<std::size_t>(i)].view(),
                           rule_.ignoreCase)) {
                ++found_;
                lines |= 1u << i;
            }
        }
        startsFound_ |= lines;
        return lines;
    }
    for (std::int32_t i = 0; i < rule_.numberCount; ++i) {
        if (rule_.numbers[static_cast<std::size_t>(i)] == number_) {
            ++found_;
            lines |= 1u << i;
        }
    }
    return lines;
}

}  // namespace tarvoli
