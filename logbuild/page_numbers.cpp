/*
 * Groups the numbers of a page by the short text right before them, so that numbers written the
 * same way come together. NumbersByText takes lines such as PageLinesOf yields, finds where their
 * characters start, and asks TextBefore for the text before each run of digits. The lines, texts
 * and dates handed out are views into the caller's bytes, which must outlive them.
 */
#include "logbuild/page_numbers.h"

#include <algorithm>
#include <cstdint>

#include "formats/text_encoding.h"

namespace tarvoli {

namespace {

// A text a number follows is a short word: longer ones are a sentence or an address.
constexpr std::size_t kTextMax = 32;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Printable ASCII other than blanks, digits, letters and angle brackets. Bytes from 0x80 up fail
// one of the two bounds whether char is signed or not.
bool IsSign(char c)
{
    return c > ' ' && c < 0x7F && !IsDigit(c) && !IsLetter(c) && c != '<' && c != '>';
}

// Where each character of `line` starts, so that a text is never cut inside one.
void CharacterStarts(std::string_view line, bool utf8, std::vector<std::size_t>& starts)
{
    starts.clear();
    for (std::size_t at = 0; at < line.size();) {
        starts.push_back(at);
        const std::string_view rest = line.substr(at);
        std::size_t length = utf8 ? ReadUtf8Character(rest).length : ShiftJisCharacterLength(rest);
        // A character that cannot be read or is cut off counts as one byte, so the loop always
        // moves on and stays within the line.
        length = length == 0 || length > rest.size() ? 1 : length;
        at += length;
    }
}

// The text before the digits at `starts[digit]`, or empty for none; `spaced` when a blank
// stands between.
std::string_view TextBefore(std::string_view line, const std::vector<std::size_t>& starts,
                            std::size_t digit, bool& spaced)
{
    const std::size_t end = starts[digit];
    std::size_t i = digit;
    spaced = false;
    if (i > 0 && line[starts[i - 1]] == ' ') {
        spaced = true;
        --i;
    }
    if (i == 0) {
        return {};
    }
    // The text stops before the blank: "No.12" and "No. 12" both give "No.", and only `spaced`
    // tells them apart.
    const std::size_t wordEnd = starts[i];
    if (!spaced && line[starts[i - 1]] == '>') {
        const std::size_t open = line.rfind('<', end - 1);
        if (open == std::string_view::npos || end - open > kTextMax) {
            return {};
        }
        const std::string_view tag = line.substr(open, end - open);
        // The tag itself is the text when it holds no digit and no earlier '>': "<b>12" gives
        // "<b>", but "<h1>12" gives nothing.
        const bool plain =
            std::none_of(tag.begin(), tag.end(), IsDigit) && tag.find('>') == tag.size() - 1;
        return plain ? tag : std::string_view{};
    }
    // A sign or two, or one wide character, then the letters of a word.
    std::size_t signs = 0;
    bool wide = false;
    while (i > 0 && signs < 2) {
        const std::size_t at = starts[i - 1];
        const bool multi = starts[i] - at > 1;
        if (multi && signs == 0) {
            wide = true;
            --i;
            break;
        }
        if (multi || !IsSign(line[at])) {
            break;
        }
        ++signs;
        --i;
    }
    // A word alone is not enough: "page 12" gives nothing, while "page:12" gives "page:".
    if (signs == 0 && !wide) {
        return {};
    }
    // A wide character counts as a word by itself; signs need a letter before them, so "[12" gives
    // nothing.
    bool letters = wide;
    // Only one-byte characters are compared, since the trail byte of a Shift-JIS character can
    // equal an ASCII letter, as 0x41 does 'A'.
    while (i > 0 && starts[i] - starts[i - 1] == 1) {
        const char c = line[starts[i - 1]];
        if (!IsLetter(c) && c != '.' && c != '_' && c != '-') {
            break;
        }
        letters = letters || IsLetter(c);
        --i;
    }
    const std::string_view text = line.substr(starts[i], wordEnd - starts[i]);
    return letters && text.size() >= 2 && text.size() <= kTextMax ? text : std::string_view{};
}

}  // namespace

// A single '>' does not match, as it may just as well end a tag.
bool QuoteSignBefore(std::string_view before)
{
    // ＞: a digit or a letter is never a Shift-JIS trail byte, so these bytes end a character.
    return before.ends_with("&gt;") || before.ends_with(">>") || before.ends_with("\x81\x84") ||
           before.ends_with("\xEF\xBC\x9E");
}

// Empty lines are kept, so an index plus one is the line's number. A line feed at the very end
// adds no further line, and an empty page gives none.
std::vector<std::string_view> PageLinesOf(std::string_view page)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < page.size();) {
        std::size_t end = page.find('\n', at);
        end = end == std::string_view::npos ? page.size() : end;
        std::string_view line = page.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::unordered_map<std::string_view, std::vector<NumberHit>> NumbersByText(
    const std::vector<std::string_view>& lines, bool utf8)
{
    std::unordered_map<std::string_view, std::vector<NumberHit>> found;
    std::vector<std::size_t> starts;
    for (std::size_t l = 0; l < lines.size() && l < UINT32_MAX; ++l) {
        const std::string_view line = lines[l];
        // A hit stores its line and place in 32 bits, so a longer line is passed over, as are
        // lines past that range.
        if (line.size() >= UINT32_MAX || std::none_of(line.begin(), line.end(), IsDigit)) {
            continue;
        }
        CharacterStarts(line, utf8, starts);
        bool inTag = false;
        for (std::size_t c = 0; c < starts.size(); ++c) {
            const char byte = line[starts[c]];
            inTag = byte == '<' ? true : (byte == '>' ? false : inTag);
            // Only the first digit of a run starts a number: "No.123" is one hit, not three.
            if (!IsDigit(byte) || (c > 0 && IsDigit(line[starts[c - 1]]))) {
                continue;
            }
            bool spaced = false;
            const std::string_view text = TextBefore(line, starts, c, spaced);
            std::int64_t value = 0;
            // Fifteen digits always fit the 64-bit value; of a longer run only the first fifteen
            // count.
            for (std::size_t d = starts[c];
                 d < line.size() && IsDigit(line[d]) && d - starts[c] < 15; ++d) {
                value = value * 10 + (line[d] - '0');
            }
            if (!text.empty()) {
                found[text].push_back({static_cast<std::uint32_t>(l),
                                       static_cast<std::uint32_t>(starts[c]), value, inTag,
                                       spaced});
            }
        }
    }
    // A text seen before just one number on the whole page shows no pattern and is dropped.
    std::erase_if(found, [](const auto& entry) { return entry.second.size() < 2; });
    return found;
}

// Searches from the last place `before` stands and only up to the next '<', so digits inside a
// following tag stay out. With "Date:" before " 2004/05/06 (Thu) 12:30 JST<br>" it gives
// "2004/05/06 (Thu) 12:30"; without the text or a digit after it, the result is empty.
std::string_view DateAfterText(std::string_view line, std::string_view before)
{
    const std::size_t at = line.rfind(before);
    if (at == std::string_view::npos) {
        return {};
    }
    std::string_view rest = line.substr(at + before.size());
    rest = rest.substr(0, std::min(rest.find('<'), rest.size()));
    const auto first = std::find_if(rest.begin(), rest.end(), IsDigit);
    if (first == rest.end()) {
        return {};
    }
    const auto last = std::find_if(rest.rbegin(), rest.rend(), IsDigit);
    // The base of the reverse iterator stands one past the last digit, so the length includes that
    // digit.
    return rest.substr(static_cast<std::size_t>(first - rest.begin()),
                       static_cast<std::size_t>(last.base() - first));
}

}  // namespace tarvoli
