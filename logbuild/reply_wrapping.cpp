#include "logbuild/reply_wrapping.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace tarvoli {

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A tag of a short text: its name in lower case, whether it closes, whether it closes itself.
struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosed = false;
    std::size_t end = 0;  // just after its '>', or the text's end
};

// The tag that begins at `at` (a '<'), or none for a '<' that begins no tag, a comment or a
// declaration.
bool ReadTag(std::string_view text, std::size_t at, Tag& tag)
{
    std::size_t i = at + 1;
    tag = Tag{};
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    while (i < text.size() && IsNameByte(text[i])) {
        tag.name += Lower(text[i]);
        ++i;
    }
    const std::size_t close = text.find('>', i);
    tag.end = close == std::string_view::npos ? text.size() : close + 1;
    tag.selfClosed = close != std::string_view::npos && close > 0 && text[close - 1] == '/';
    return !tag.name.empty();
}

// Elements that never hold anything, so never stay open.
bool IsVoid(std::string_view name)
{
    static constexpr std::array<std::string_view, 12> kVoid = {"area",  "base", "br",     "col",
                                                               "embed", "hr",   "img",    "input",
                                                               "link",  "meta", "source", "wbr"};
    for (const std::string_view v : kVoid) {
        if (name == v) {
            return true;
        }
    }
    return false;
}

// The elements an item of `name` may stand in directly; empty for one that may stand in any
// element holding text and blocks.
std::vector<std::string_view> ParentsOf(std::string_view name)
{
    if (name == "dt" || name == "dd") {
        return {"dl"};
    }
    if (name == "li") {
        return {"ul", "ol", "menu"};
    }
    if (name == "tr") {
        return {"table", "tbody", "thead", "tfoot"};
    }
    if (name == "td" || name == "th") {
        return {"tr"};
    }
    if (name == "tbody" || name == "thead" || name == "tfoot" || name == "caption" ||
        name == "colgroup") {
        return {"table"};
    }
    return {};
}

// Elements whose children are items only: text or a block straight inside one is moved.
bool HoldsItemsOnly(std::string_view name)
{
    static constexpr std::array<std::string_view, 10> kItemsOnly = {
        "dl", "ul", "ol", "menu", "table", "tbody", "thead", "tfoot", "tr", "select"};
    for (const std::string_view v : kItemsOnly) {
        if (name == v) {
            return true;
        }
    }
    return false;
}

// The name of the first element `text` opens, past the empty ones it begins with (a line
// break, a rule); empty when it begins with text.
std::string FirstTagName(std::string_view text)
{
    std::size_t at = 0;
    Tag tag;
    while (at < text.size() && text[at] == '<' && ReadTag(text, at, tag) && !tag.closing) {
        if (!IsVoid(tag.name)) {
            return tag.name;
        }
        at = tag.end;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) {
            ++at;
        }
    }
    return {};
}

// Whether an element `item` opens ends an open `before` whose end tag may be left out.
bool EndsBefore(std::string_view item, std::string_view before)
{
    if (item == "dt" || item == "dd") {
        return before == "dt" || before == "dd";
    }
    if (item == "li") {
        return before == "li";
    }
    if (item == "tr") {
        return before == "tr" || before == "td" || before == "th";
    }
    if (item == "td" || item == "th") {
        return before == "td" || before == "th";
    }
    return false;
}

}  // namespace

ReplyWrapping WrappingFor(std::string_view replyStart, std::string_view parentNumber)
{
    ReplyWrapping w;
    w.beforeReply = "<blockquote>\\";
    w.heading = "<p>&gt;&gt;" + std::string(parentNumber) + "</p>\\";
    w.afterReply = "</blockquote>\\";
    const std::string first = FirstTagName(replyStart);
    std::string open;
    std::string close;
    if (first == "dt" || first == "dd") {
        open = "<dl>";
        close = "</dl>";
    } else if (first == "li") {
        open = "<ul>";
        close = "</ul>";
    } else if (first == "td" || first == "th") {
        open = "<table><tr>";
        close = "</tr></table>";
    } else if (!ParentsOf(first).empty()) {
        // A row, or another part of a table.
        open = "<table>";
        close = "</table>";
    }
    if (!open.empty()) {
        w.heading += open + "\\";
        w.afterReply = close + "\\" + w.afterReply;
    }
    return w;
}

bool WrappingHolds(std::string_view opened, std::string_view replyStart)
{
    std::vector<std::string> open;
    for (std::size_t at = opened.find('<'); at != std::string_view::npos;
         at = opened.find('<', at + 1)) {
        if (opened.substr(at, 4) == "<!--") {
            at = std::min(opened.find("-->", at + 4), opened.size());
            continue;
        }
        Tag tag;
        if (!ReadTag(opened, at, tag)) {
            continue;
        }
        at = tag.end - 1;
        if (tag.closing) {
            for (std::size_t i = open.size(); i-- > 0;) {
                if (open[i] == tag.name) {
                    open.resize(i);
                    break;
                }
            }
        } else if (!tag.selfClosed && !IsVoid(tag.name)) {
            open.push_back(tag.name);
        }
    }
    const std::string first = FirstTagName(replyStart);
    // An item ends the items before it that are still open, as a browser reads it.
    while (!open.empty() && EndsBefore(first, open.back())) {
        open.pop_back();
    }
    const std::string last = open.empty() ? std::string() : open.back();
    const std::vector<std::string_view> parents = ParentsOf(first);
    if (parents.empty()) {
        return !HoldsItemsOnly(last);
    }
    for (const std::string_view parent : parents) {
        if (last == parent) {
            return true;
        }
    }
    return false;
}

}  // namespace tarvoli
