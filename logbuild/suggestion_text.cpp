#include "logbuild/suggestion_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "formats/text_encoding.h"
#include "formats/text_ops.h"
#include "logbuild/profile_suggestion.h"

namespace tarvoli {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Shift-JIS characters whose second byte is a backslash, by their first byte, with their
// code points: in a text setting the backslash would cut them, so a text of the log writes
// them as character references. The user-defined ones (0xF0 to 0xF9) have none that means
// anything.
constexpr std::pair<unsigned char, unsigned> kBackslashCharacters[] = {
    {0x81, 8213},  {0x83, 12477}, {0x84, 1067},  {0x87, 8552},  {0x89, 22082}, {0x8A, 28012},
    {0x8B, 27450}, {0x8C, 22317}, {0x8D, 27083}, {0x8E, 34453}, {0x8F, 21313}, {0x90, 30003},
    {0x91, 26366}, {0x92, 31658}, {0x93, 36028}, {0x94, 33021}, {0x95, 34920}, {0x96, 26292},
    {0x97, 20104}, {0x98, 31108}, {0x99, 20820}, {0x9A, 21888}, {0x9B, 23230}, {0x9C, 24396},
    {0x9D, 25343}, {0x9E, 26468}, {0x9F, 27459}, {0xE0, 28652}, {0xE1, 30042}, {0xE2, 31177},
    {0xE3, 32181}, {0xE4, 33216}, {0xE5, 34297}, {0xE6, 35320}, {0xE7, 36550}, {0xE8, 37908},
    {0xE9, 39237}, {0xEA, 40429}, {0xED, 20550}, {0xEE, 30753}, {0xFA, 32394}, {0xFB, 29374},
};

}  // namespace

std::string_view WithoutLineEnd(std::string_view line)
{
    return !line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
}

// How a line begins, for telling lines of one kind: up to its first tag's end, a digit, or
// (outside a tag) a space. Lines of one kind share it whatever number or text follows.
std::string_view KindOf(std::string_view line)
{
    const bool tag = !line.empty() && line.front() == '<';
    std::size_t end = 0;
    while (end < line.size()) {
        const char c = line[end];
        if (c == '\n' || c == '\r' || IsDigit(c) || (c == ' ' && !tag)) {
            break;
        }
        ++end;
        if (c == '>') {
            break;
        }
    }
    return line.substr(0, end);
}

// Cuts a text that is to be a value: before a backslash (it would stand for a line break),
// before "-->" (it would close the log's header comment), at the value's limit, and never
// inside a character.
std::string_view ValueCut(std::string_view text, bool utf8)
{
    text = text.substr(0, std::min(text.size(), kValueMax));
    text = text.substr(0, std::min(text.find('\\'), text.size()));
    text = text.substr(0, std::min(text.find("-->"), text.size()));
    std::size_t whole = 0;
    while (whole < text.size()) {
        const std::string_view rest = text.substr(whole);
        const std::size_t length =
            utf8 ? ReadUtf8Character(rest).length : ShiftJisCharacterLength(rest);
        if (length == 0 || length > rest.size()) {
            break;
        }
        whole += length;
    }
    return text.substr(0, whole);
}

// `line` of a Shift-JIS page with each character whose second byte is a backslash written as
// its character reference, so that a text setting keeps it whole; nothing when one has none.
std::optional<std::string> WithReferences(std::string_view line)
{
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto lead = static_cast<unsigned char>(line[i]);
        if (!IsShiftJisLead(lead) || i + 1 >= line.size()) {
            text += line[i];
            continue;
        }
        if (line[i + 1] != '\\') {
            text += line.substr(i, 2);
            ++i;
            continue;
        }
        const auto* found =
            std::find_if(std::begin(kBackslashCharacters), std::end(kBackslashCharacters),
                         [&](const auto& entry) { return entry.first == lead; });
        if (found == std::end(kBackslashCharacters)) {
            return std::nullopt;
        }
        text += "&#" + std::to_string(found->second) + ";";
        ++i;
    }
    return text;
}

// A name, which is never decoded: any character, whole, at most a value's length; control
// bytes, which no title needs, left out.
std::string NameOf(std::string_view shown, bool utf8)
{
    std::string visible;
    for (const char c : shown) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7F') {
            visible += c;
        }
    }
    const std::string_view text = visible;
    std::size_t whole = 0;
    while (whole < text.size() && whole < kValueMax) {
        const std::string_view rest = text.substr(whole);
        const std::size_t length =
            utf8 ? ReadUtf8Character(rest).length : ShiftJisCharacterLength(rest);
        if (length == 0 || length > rest.size() || whole + length > kValueMax) {
            break;
        }
        whole += length;
    }
    return std::string(text.substr(0, whole));
}

// The marker out of the beginning that every post's first line shares: up to the end of
// its last tag and a word such as "No." after it, without a number that only some share.
// The beginning of `line` before what changes with a post's age or with how the page was
// saved: an image ("New!"), the mark itself, the board's own address; cut before the tag
// that holds it.
std::string_view BeforeChangingPart(std::string_view line)
{
    std::size_t cut = line.size();
    for (const std::string_view part : {"<img", "new!", "://"}) {
        for (std::size_t i = 0; i + part.size() <= cut; ++i) {
            if (StartsWithIgnoringCase(line.substr(i), part)) {
                cut = i;
                break;
            }
        }
    }
    const std::size_t open = line.substr(0, cut).rfind('<');
    const std::size_t close = line.substr(0, cut).rfind('>');
    if (cut < line.size() && open != std::string_view::npos &&
        (close == std::string_view::npos || close < open)) {
        cut = open;
    }
    return line.substr(0, cut);
}

std::string MarkerOf(std::string_view shared, bool utf8)
{
    shared = BeforeChangingPart(WithoutLineEnd(shared));
    const std::size_t tagEnd = shared.rfind('>');
    std::size_t end = shared.size();
    if (tagEnd != std::string_view::npos) {
        end = tagEnd + 1;
        while (end < shared.size()) {
            const char c = shared[end];
            const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                              c == ':' || c == '#' || c == '_';
            if (!word) {
                break;
            }
            ++end;
        }
    } else {
        while (end > 0 && (IsDigit(shared[end - 1]) || shared[end - 1] == ' ')) {
            --end;
        }
    }
    return std::string(ValueCut(shared.substr(0, end), utf8));
}

Dating DatingOf(std::string_view line)
{
    bool tag = false;
    bool day = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        tag = c == '<' ? true : (c == '>' ? false : tag);
        if (tag || i == 0 || i + 2 >= line.size() || !IsDigit(line[i - 1]) ||
            !IsDigit(line[i + 1])) {
            continue;
        }
        if (c == ':' && IsDigit(line[i + 2])) {
            return Dating::WithTime;
        }
        day = day || c == '/' || c == '-';
    }
    return day ? Dating::Day : Dating::None;
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        c = AsciiLower(c);
    }
    return lower;
}

std::string_view SharedBeginning(std::string_view a, std::string_view b)
{
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) {
        ++n;
    }
    return a.substr(0, n);
}

// The tag names that the lines close without opening them: what the log's footer must close.
std::string ClosingTagsOf(std::string_view text)
{
    std::vector<std::string> open;
    std::string closing;
    {
        const std::string_view line = text;
        for (std::size_t at = line.find('<'); at != std::string_view::npos;
             at = line.find('<', at + 1)) {
            const bool closes = at + 1 < line.size() && line[at + 1] == '/';
            std::size_t name = at + (closes ? 2 : 1);
            std::string tag;
            while (name < line.size() &&
                   ((line[name] >= 'a' && line[name] <= 'z') ||
                    (line[name] >= 'A' && line[name] <= 'Z') || IsDigit(line[name]))) {
                tag += AsciiLower(line[name++]);
            }
            if (tag.empty()) {
                continue;
            }
            if (!closes) {
                open.push_back(tag);
                continue;
            }
            const auto opened = std::find(open.rbegin(), open.rend(), tag);
            if (opened != open.rend()) {
                open.erase(std::next(opened).base(), open.end());
            } else {
                closing += "</";
                closing += line.substr(at + 2, tag.size());
                closing += ">";
            }
        }
    }
    return closing;
}

// The lines above the first thread, up to a posting form; those between the form and the
// first thread follow them in a new log.
void SuggestHead(const std::vector<std::string_view>& lines, std::size_t first, bool utf8,
                 ProfileSuggestion& s)
{
    for (std::size_t i = 0; i < first && s.title.empty(); ++i) {
        const std::string lower = LowerAscii(lines[i]);
        const std::size_t open = lower.find("<title>");
        const std::size_t close = lower.find("</title>");
        if (open != std::string::npos && close != std::string::npos && close > open) {
            s.title = NameOf(lines[i].substr(open + 7, close - open - 7), utf8);
        }
    }
    std::size_t form = 0;
    while (form < first && LowerAscii(lines[form]).find("<form") == std::string::npos) {
        ++form;
    }
    s.pageHeaderLines = static_cast<std::int32_t>(form);
    if (form == first) {
        return;
    }
    s.reasons.headFormLeftOut = true;
    std::size_t after = form;
    while (after < first && LowerAscii(lines[after]).find("</form") == std::string::npos) {
        ++after;
    }
    std::string text;
    for (std::size_t i = after + 1; i < first; ++i) {
        const std::optional<std::string> line =
            utf8 ? std::optional<std::string>(lines[i]) : WithReferences(lines[i]);
        if (!line || ValueCut(*line, utf8).size() != line->size()) {
            return;
        }
        text += *line + "\\";
    }
    if (text.size() <= kValueMax) {
        s.afterHeaderText = text;
    }
}

}  // namespace tarvoli
