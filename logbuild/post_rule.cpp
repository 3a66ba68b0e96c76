/*
 * Turns a header's identity settings into a PostRule, with texts decoded and counts brought into
 * range, and tests lines against it. PostRuleOf does the decoding once, so that LineBegins, shared
 * by DroppedByStart and IdentityFinder::Take, compares plain bytes. Take counts the lines itself,
 * so it needs each line of a post once and in order, the marker line first.
 */
#include "logbuild/post_rule.h"

#include <algorithm>

#include "formats/text_ops.h"

namespace tarvoli {

namespace {

LineBuffer Decoded(const LineBuffer& stored)
{
    LineBuffer text = stored;
    DecodeProfileText(text);
    return text;
}

}  // namespace

PostRule PostRuleOf(const LogHeader& header)
{
    const IdentityRule& rule = header.rule;
    PostRule reading;
    reading.used = rule.Used();
    reading.ignoreCase = rule.ignoreCase;
    // The list of numbers counts only from two entries on; otherwise the header's own number is
    // the one entry. Numbers below 1 are raised to 1: idLineNumber 0 gives numbers {1} and
    // headLength 1, the marker line alone.
    if (rule.lineCount > 1) {
        reading.numberCount = std::min(rule.lineCount, kIdentityLinesMax);
        for (std::size_t i = 0; i < static_cast<std::size_t>(reading.numberCount); ++i) {
            reading.numbers[i] = std::max(rule.lineNumbers[i], 1);
        }
    } else {
        reading.numberCount = 1;
        reading.numbers[0] = std::max(header.idLineNumber, 1);
    }
    // The numbers may stand in any order: {4, 2} gives 4.
    reading.headLength =
        *std::max_element(reading.numbers.begin(), reading.numbers.begin() + reading.numberCount);
    reading.startCount = std::clamp(rule.startCount, 0, kIdentityLinesMax);
    for (std::size_t i = 0; i < static_cast<std::size_t>(reading.startCount); ++i) {
        reading.starts[i] = Decoded(rule.lineStarts[i]);
    }
    reading.dropCount = std::clamp(rule.dropStartCount, 0, kDropStartsMax);
    for (std::size_t i = 0; i < static_cast<std::size_t>(reading.dropCount); ++i) {
        reading.drops[i] = Decoded(rule.dropStarts[i]);
    }
    return reading;
}

bool LineBegins(std::string_view line, std::string_view pattern, bool ignoreCase)
{
    return ignoreCase ? StartsWithIgnoringCase(line, pattern) : StartsWith(line, pattern);
}

bool DroppedByStart(const PostRule& rule, std::string_view line)
{
    for (std::size_t i = 0; i < static_cast<std::size_t>(rule.dropCount); ++i) {
        if (LineBegins(line, rule.drops[i].view(), rule.ignoreCase)) {
            return true;
        }
    }
    return false;
}

std::uint32_t IdentityFinder::Take(std::string_view line)
{
    ++number_;
    std::uint32_t lines = 0;
    if (rule_.startCount > 0) {
        // Each text names the first line after the marker line that begins with it, wherever
        // the other texts' lines stand.
        for (std::int32_t i = 0; i < rule_.startCount && number_ > 1; ++i) {
            // A text already found is passed over, so a later line cannot take its place or raise
            // found_ twice.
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
