#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The numbers a page shows after a text of their own ("No.", `<dt>`, `name="`, `Date：`), as
// suggest looks for what names a post: found in one pass, by the text they follow.
namespace tarvoli {

// A page's lines, without their line ends (LF or CR LF); at most 2^32 - 1 of them, each at
// most 2^32 - 1 bytes long, as a page held whole has.
std::vector<std::string_view> PageLinesOf(std::string_view page);

// One number after its text.
// Small, since a page of posts holds a few a post.
struct NumberHit {
    std::uint32_t line = 0;    // 0-based
    std::uint32_t offset = 0;  // where its digits start in the line
    std::int64_t value = 0;
    bool inTag = false;   // inside a tag's attributes, not shown to a reader
    bool spaced = false;  // a blank stands between the text and the digits
};

// Every number of the page by the text it follows, the page's order kept: the whole tag
// before it (`<dt>12`), or a word and a sign or two (`No.22`, `name="6"`, `read.cgi/7/`), or
// such a word and a blank (`Date： 2026`). Texts holding digits or longer than a short word are
// none; nor are those that stand before one number only. The texts are views of `lines`.
std::unordered_map<std::string_view, std::vector<NumberHit>> NumbersByText(
    const std::vector<std::string_view>& lines, bool utf8);

// Whether the bytes before a number's text end as a post's text quotes another post's number
// (`&gt;&gt;No.12`, `>>No.12`, `＞＞No.12` in Shift-JIS or UTF-8); the text itself may be the
// quote sign (`&gt;&gt;12`).
bool QuoteSignBefore(std::string_view before);

// The date after the last place of `before` in `line`, as a thread board's reading takes it:
// from its first digit to the last digit before the next '<'. Empty for none.
std::string_view DateAfterText(std::string_view line, std::string_view before);

}  // namespace tarvoli
