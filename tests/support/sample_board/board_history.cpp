/*
 * Builds page material for tests: it rewrites served HTML the way a browser's DOM writes it back,
 * and makes repeatable post text and date strings in Shift-JIS or UTF-8. The rewriter walks the
 * input from one '<' to the next, copies the text between, and hands each element tag to a helper
 * that normalises case, quotes and addresses. The text makers seed a generator of their own on
 * each call, so the result depends on the arguments alone and no state is carried between calls.
 */
#include "tests/support/sample_board/board_history.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "tests/support/seeded_random.h"

namespace tarvoli::testing::boards {

namespace {

using Random = SeededRandom;

bool IsNameByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':';
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Compares exact lower-case names, so DomTag lowers the attribute name before asking.
bool IsAddress(std::string_view attribute)
{
    return attribute == "href" || attribute == "src" || attribute == "action" ||
           attribute == "background";
}

// A relative address as the browser resolves it against the page's folder.
std::string Absolute(std::string_view address, std::string_view folder)
{
    // Addresses with a scheme and in-page anchors don't depend on the folder and stay as they are.
    if (address.starts_with("http:") || address.starts_with("https:") ||
        address.starts_with("mailto:") || address.starts_with("javascript:") ||
        address.starts_with("#")) {
        return std::string(address);
    }
    if (address.starts_with("/")) {
        return std::string(kBoardSite) + std::string(address);
    }
    if (address.starts_with("./")) {
        address.remove_prefix(2);
    }
    // Nothing adds slashes here, so `folder` has to bring its own at both ends. An empty address
    // gives the folder itself.
    return std::string(kBoardSite) + std::string(folder) + std::string(address);
}

// One tag from its '<' to its '>', as the DOM writes it.
std::string DomTag(std::string_view tag, std::string_view folder)
{
    std::size_t at = 1;
    std::string out = "<";
    if (tag[at] == '/') {
        out += '/';
        ++at;
    }
    std::size_t name = at;
    while (at < tag.size() && IsNameByte(tag[at])) {
        ++at;
    }
    out += Lower(tag.substr(name, at - name));
    for (;;) {
        while (at < tag.size() && (tag[at] == ' ' || tag[at] == '\t')) {
            ++at;
        }
        // The last byte is the closing '>', so reaching it ends the attributes. A slash here ends
        // them too, which turns `<BR />` into `<br>`.
        if (at >= tag.size() - 1 || tag[at] == '/') {
            break;
        }
        name = at;
        while (at < tag.size() - 1 && tag[at] != '=' && tag[at] != ' ' && tag[at] != '>') {
            ++at;
        }
        const std::string attribute = Lower(tag.substr(name, at - name));
        std::string value;
        // Without a '=' the value stays empty, so `<input checked>` comes out as `<input
        // checked="">`.
        if (tag[at] == '=') {
            ++at;
            if (tag[at] == '"' || tag[at] == '\'') {
                const char quote = tag[at];
                // The closing quote must lie inside the tag. DomSave ends a tag at the first '>',
                // so a quoted value can't hold one.
                const std::size_t end = tag.find(quote, at + 1);
                value = std::string(tag.substr(at + 1, end - at - 1));
                at = end + 1;
            } else {
                const std::size_t start = at;
                while (at < tag.size() - 1 && tag[at] != ' ' && tag[at] != '>') {
                    ++at;
                }
                value = std::string(tag.substr(start, at - start));
            }
        }
        if (IsAddress(attribute)) {
            value = Absolute(value, folder);
        }
        out += " " + attribute + "=\"" + value + "\"";
    }
    return out + ">";
}

// Each branch puts the length mark in the first byte and six bits in each byte after it. For
// example, 0x3042 takes the three-byte branch and gives E3 81 82.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Plain ASCII, so the same bytes serve both encodings. None holds a '<', which DomSave would take
// for the start of a tag.
constexpr std::array<std::string_view, 6> kWords = {
    "ok", " http://127.0.0.1/", "www", "(^^)", " >>12 ", " 2ch "};

}  // namespace

std::string DomSave(std::string_view served, std::string_view folder)
{
    std::string out;
    out.reserve(served.size() + served.size() / 4);
    std::size_t at = 0;
    while (at < served.size()) {
        // Searching byte by byte works in both encodings: the second byte of a Shift-JIS character
        // is 0x40 or above, and UTF-8 uses only bytes from 0x80 up beyond ASCII, so neither can
        // look like '<', '>' or a quote.
        const std::size_t open = served.find('<', at);
        const std::size_t textEnd = open == std::string_view::npos ? served.size() : open;
        for (std::size_t i = at; i < textEnd; ++i) {
            // Dropping the CR leaves bare line feeds in the text. Comments are copied whole, with
            // any CR they hold.
            if (served[i] != '\r') {
                out += served[i];
            }
        }
        if (open == std::string_view::npos) {
            break;
        }
        const bool comment = served.substr(open).starts_with("<!--");
        const std::size_t end = comment ? served.find("-->", open) : served.find('>', open);
        if (end == std::string_view::npos) {  // cut inside a tag: kept as it is
            out += served.substr(open);
            break;
        }
        // `end` is at the first '-' of "-->", so its '>' is two bytes on.
        const std::size_t close = comment ? end + 2 : end;
        const std::string_view tag = served.substr(open, close + 1 - open);
        // Comments and declarations such as a doctype fail this test and are copied unchanged.
        const bool element =
            tag.size() > 2 && (std::isalpha(static_cast<unsigned char>(tag[1])) || tag[1] == '/');
        out += element ? DomTag(tag, folder) : std::string(tag);
        at = close + 1;
    }
    return out;
}

std::size_t Occurrences(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    // Moves on by one byte, so overlapping matches count: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// `characters` counts draws, not bytes: most add two bytes, but a word from kWords counts as one.
// Adding, removing or reordering draws changes the text that every seed gives.
std::string ShiftJisText(std::uint64_t seed, int characters)
{
    Random random(seed * 7919U + 11U);
    std::string text;
    for (int i = 0; i < characters; ++i) {
        const unsigned pick = random.Between<unsigned>(0, 99);
        if (pick < 45) {  // hiragana
            text += static_cast<char>(0x82);
            text += static_cast<char>(random.Between<unsigned>(0x9F, 0xF1));
        } else if (pick < 65) {  // katakana, 0x7F left out
            const unsigned second = random.Between<unsigned>(0x40, 0x95);
            text += static_cast<char>(0x83);
            // 0x7F is never a second byte in Shift-JIS, so 0x80 stands in for it.
            text += static_cast<char>(second == 0x7F ? 0x80 : second);
        } else if (pick < 90) {  // kanji
            text += static_cast<char>(random.Between<unsigned>(0x88, 0x9F));
            // Kanji start at 0x889F, so beginning the second byte at 0x9F keeps the pair valid for
            // the lowest first byte too.
            text += static_cast<char>(random.Between<unsigned>(0x9F, 0xFC));
        } else if (pick < 93) {
            text += "\x95\x5C";  // a kanji ending in a backslash byte
        } else if (pick < 96) {
            text += "\x81\x42";  // full stop
        } else {
            text += kWords[random.Next() % kWords.size()];
        }
    }
    return text;
}

// Works like ShiftJisText but mixes in characters of three and four bytes, some of which Shift-JIS
// can't hold. The seed is scaled differently, so one seed starts the two generators from different
// values.
std::string Utf8Text(std::uint64_t seed, int characters)
{
    Random random(seed * 104729U + 5U);
    std::string text;
    for (int i = 0; i < characters; ++i) {
        const unsigned pick = random.Between<unsigned>(0, 99);
        if (pick < 45) {
            AppendUtf8(text, random.Between<unsigned>(0x3041, 0x3093));
        } else if (pick < 75) {
            AppendUtf8(text, random.Between<unsigned>(0x4E00, 0x9FA0));
        } else if (pick < 83) {
            AppendUtf8(text, random.Between<unsigned>(0x1F600, 0x1F64F));  // emoji
        } else if (pick < 88) {
            AppendUtf8(text, random.Between<unsigned>(0xAC00, 0xD7A3));  // hangul: not in Shift-JIS
        } else if (pick < 91) {
            AppendUtf8(text, 0x20BB7);  // a kanji beyond the basic plane
        } else if (pick < 95) {
            AppendUtf8(text, 0x3002);
        } else {
            text += kWords[random.Next() % kWords.size()];
        }
    }
    return text;
}

std::string ShiftJisDay(int day)
{
    static constexpr std::array<std::string_view, 7> kWeekdays = {
        "\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85", "\x96\xD8", "\x8B\xE0", "\x93\x79"};
    char date[32];
    std::snprintf(date, sizeof date, "2026/12/%02d(", day);
    // The table starts at Sunday, and 1 December 2026 is a Tuesday: day 1 gives index 2, day 6
    // gives index 0. The shift by one holds for this month only, so it must change along with the
    // date format.
    return date + std::string(kWeekdays.at(static_cast<std::size_t>((day + 1) % 7))) + ")";
}

// Same date and weekday sum as ShiftJisDay, with English day names, so both give the same weekday
// for a day.
std::string Utf8Day(int day)
{
    static constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                                  "Thu", "Fri", "Sat"};
    char date[32];
    std::snprintf(date, sizeof date, "2026/12/%02d(", day);
    return date + std::string(kWeekdays.at(static_cast<std::size_t>((day + 1) % 7))) + ")";
}

}  // namespace tarvoli::testing::boards
