#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/identity_rule.h"
#include "formats/line_buffer.h"
#include "formats/log_header.h"

namespace tarvoli {

// A header's identity rule as the readings of posts compare it: texts decoded.
struct PostRule {
    bool used = false;  // beyond one identifying line at a fixed place
    bool ignoreCase = false;
    // By line numbers (1 is the marker line); the last of them ends the post's head.
    std::array<std::int32_t, kIdentityLinesMax> numbers{};
    std::int32_t numberCount = 0;
    std::int32_t headLength = 0;
    // By begin-with texts, in order; used instead of the numbers when there are any.
    std::array<LineBuffer, kIdentityLinesMax> starts;
    std::int32_t startCount = 0;
    std::array<LineBuffer, kDropStartsMax> drops;
    std::int32_t dropCount = 0;

    std::int32_t IdentityCount() const { return startCount > 0 ? startCount : numberCount; }
};

PostRule PostRuleOf(const LogHeader& header);

// `line` begins with every byte of `pattern`, ASCII letters in either case with `ignoreCase`.
bool LineBegins(std::string_view line, std::string_view pattern, bool ignoreCase);

// Whether `line` is one the rule drops after the kept lines.
bool DroppedByStart(const PostRule& rule, std::string_view line);

// Follows one post's lines, its marker line first, and tells which are its identity lines.
class IdentityFinder {
public:
    explicit IdentityFinder(const PostRule& rule) : rule_(rule) {}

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
    const PostRule& rule_;
    std::int32_t number_ = 0;  // of the last line taken
    std::int32_t found_ = 0;
    std::uint32_t startsFound_ = 0;  // the texts whose lines were found
};

}  // namespace tarvoli
