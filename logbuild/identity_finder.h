#pragma once

#include <cstdint>
#include <string_view>

#include "formats/reading_rule.h"

namespace tarvoli {

// Follows one post's lines, its marker line first, and tells which are its identity lines.
class IdentityFinder {
public:
    explicit IdentityFinder(const ReadingRule& rule) : rule_(rule) {}

    // The post's next line; gives the identity lines it is, bit i for line i, 0 for none. One
    // line may be several: a number named twice, or a line that begins with two texts.
    std::uint32_t Take(std::string_view line);
    bool Complete() const { return found_ == rule_.IdentityCount(); }
    // Starts over at a new post's marker line.
    void Restart()
    {
        number_ = 0;
        found_ = 0;
        startsFound_ = 0;
    }
    std::int32_t Found() const { return found_; }
    std::int32_t Number() const { return number_; }

private:
    const ReadingRule& rule_;
    std::int32_t number_ = 0;  // of the last line taken
    std::int32_t found_ = 0;
    std::uint32_t startsFound_ = 0;  // the texts whose lines were found
};

}  // namespace tarvoli
