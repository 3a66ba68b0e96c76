/*
 * Splits a page into tokens and checks how its elements nest. HtmlTokens cuts the page into
 * adjoining tokens that cover it from start to end; HtmlNestingFaults walks them in order and
 * feeds the tags to Nesting, which keeps a stack of open elements and appends what it finds wrong
 * to one list of faults. Tokens hold offsets rather than text, so the later calls need the same
 * page that the tokens were made from.
 */
#include "tests/support/html_tokens.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace tarvoli::testing {

namespace {

std::string Lower(std::string_view text)
{
    // Changes byte for byte, so an offset found in the copy is valid in the page too.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The end of the tag that opens at `at`: its '>' outside quoted values.
std::size_t TagEnd(std::string_view page, std::size_t at)
{
    // Holds the quote that is open, or 0. In a tag with the value "x>y" the first > is passed over
    // and the one after the closing quote ends the tag; a quote never closed runs to the page's
    // end and gives npos.
    char quote = 0;
    for (std::size_t i = at + 1; i < page.size(); ++i) {
        if (quote != 0) {
            quote = page[i] == quote ? 0 : quote;
        } else if (page[i] == '"' || page[i] == '\'') {
            quote = page[i];
        } else if (page[i] == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<HtmlToken> HtmlTokens(std::string_view page)
{
    const std::string lower = Lower(page);
    std::vector<HtmlToken> tokens;
    std::size_t at = 0;
    const auto add = [&](HtmlTokenKind kind, std::size_t end) {
        // An end of npos marks the token unclosed and stretches it to the page's end, which also
        // ends the loop.
        const bool closed = end != std::string_view::npos;
        tokens.push_back({kind, at, closed ? end : page.size(), closed});
        at = closed ? end : page.size();
    };
    while (at < page.size()) {
        std::size_t open = page.find('<', at);
        // A < followed by anything else, as in "a < b", stays text. As the page's last byte it
        // does start a token, an unclosed tag.
        while (open != std::string_view::npos && open + 1 < page.size() &&
               std::isalpha(static_cast<unsigned char>(page[open + 1])) == 0 &&
               page[open + 1] != '/' && page[open + 1] != '!' && page[open + 1] != '?') {
            open = page.find('<', open + 1);
        }
        if (open != at) {
            add(HtmlTokenKind::Text, open == std::string_view::npos ? page.size() : open);
            continue;
        }
        if (page.substr(at, 4) == "<!--") {
            const std::size_t end = page.find("-->", at + 4);
            // npos is handed on as it is: adding 3 would wrap it to 2, which looks like a real
            // end.
            add(HtmlTokenKind::Comment, end == std::string_view::npos ? end : end + 3);
            continue;
        }
        add(HtmlTokenKind::Tag, TagEnd(page, at));
        const HtmlTag tag = HtmlTagOf(page, tokens.back());
        const bool raw = tag.name == "script" || tag.name == "style" || tag.name == "textarea" ||
                         tag.name == "title";
        if (raw && !tag.end && tokens.back().closed && at < page.size()) {
            // By now at stands just past the start tag. The end tag is left for the next round to
            // read as a tag; without one, npos makes the text an unclosed token. An empty element
            // gets no RawText token.
            const std::size_t end = lower.find("</" + tag.name, at);
            if (end != at) {
                add(HtmlTokenKind::RawText, end);
            }
        }
    }
    return tokens;
}

HtmlTokenKind HtmlKindAt(const std::vector<HtmlToken>& tokens, std::size_t offset)
{
    for (const HtmlToken& token : tokens) {
        if (offset >= token.begin && offset < token.end) {
            return token.kind;
        }
    }
    return HtmlTokenKind::Text;
}

HtmlTag HtmlTagOf(std::string_view page, const HtmlToken& token)
{
    HtmlTag tag;
    std::size_t at = token.begin + 1;
    tag.end = at < token.end && page[at] == '/';
    at += tag.end ? 1 : 0;
    // Stops at the first byte that is not a letter or digit, so h1 is read whole and the ! of a
    // doctype leaves the name empty.
    while (at < token.end && (std::isalnum(static_cast<unsigned char>(page[at])) != 0)) {
        tag.name += static_cast<char>(std::tolower(static_cast<unsigned char>(page[at])));
        ++at;
    }
    return tag;
}

namespace {

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool Void(std::string_view name)
{
    return OneOf(name,
                 {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                  "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Closed without their end tag by the end tag of an element around them.
bool EndLeftOut(std::string_view name)
{
    return OneOf(name, {"p", "li", "dt", "dd", "option", "optgroup", "rb", "rp", "rt", "rtc"});
}

bool TablePart(std::string_view name)
{
    return OneOf(name, {"tr", "td", "th", "tbody", "thead", "tfoot", "caption", "colgroup"});
}

// A start tag of these closes an open p.
bool ClosesP(std::string_view name)
{
    return OneOf(
        name,
        {"address", "article", "aside",    "blockquote", "center", "details", "dialog",   "dir",
         "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "form",     "h1",
         "h2",      "h3",      "h4",       "h5",         "h6",     "header",  "hgroup",   "hr",
         "li",      "dd",      "dt",       "main",       "menu",   "nav",     "ol",       "p",
         "pre",     "listing", "section",  "summary",    "ul",     "xmp",     "plaintext"});
}

// Holds the open elements in open_, outermost first. Start() and End() must get the tags in page
// order, and AtEnd() comes once after the last; the page's bytes and the list of faults belong to
// the caller and must outlive it.
class Nesting {
public:
    Nesting(std::string_view page, std::vector<std::string>& faults) : page_(page), faults_(faults)
    {
    }

    void Start(const std::string& name, const HtmlToken& token)
    {
        if (ClosesP(name)) {
            // The stops keep a p outside a cell open: for p, table, tr, td and then a div, the
            // search meets td first and closes nothing.
            Close({"p"}, {"html", "table", "td", "th", "caption", "button"}, token);
        }
        if (name == "li") {
            // In a nested list the inner ul is met before the outer li, which so stays open.
            Close({"li"}, {"ul", "ol", "menu", "table", "td", "th", "body"}, token);
            // The answer is not used: an item outside a list is a fault but is still opened, so
            // that its end tag finds it.
            Within({"ul", "ol", "menu"}, token);
        } else if (name == "dt" || name == "dd") {
            Close({"dt", "dd"}, {"dl", "table", "td", "th", "body"}, token);
            Within({"dl"}, token);
        } else if (name == "option" || name == "optgroup") {
            if (name == "option") {
                Close({"option"}, {"select", "body"}, token);
            } else {
                Close({"option", "optgroup"}, {"select", "body"}, token);
            }
        } else if (TablePart(name)) {
            // Outside a table a browser drops the tag.
            if (!Within({"table"}, token)) {
                // Nothing is pushed, so a later end tag of the dropped cell is a fault of its own.
                return;
            }
            if (name == "tr") {
                // For table, tr, td and a new tr, the old tr goes and takes the td above it along.
                Close({"tr"}, {"table", "tbody", "thead", "tfoot"}, token);
            } else if (name == "td" || name == "th") {
                Close({"td", "th"}, {"tr", "table"}, token);
            } else {
                Close({"tbody", "thead", "tfoot", "caption", "colgroup"}, {"table"}, token);
            }
        }
        if (!Void(name)) {
            open_.push_back({name, token.begin});
        }
    }

    void End(const std::string& name, const HtmlToken& token)
    {
        // A table's parts close only within their table; other elements within their cell.
        const bool table = TablePart(name) || name == "table";
        const auto wall = [&](std::string_view open) {
            return table
                       ? OneOf(open, {"html", "table"})
                       : OneOf(open, {"html", "table", "td", "th", "caption", "object", "marquee"});
        };
        for (std::size_t i = open_.size(); i-- > 0;) {
            // The name is compared before the wall, so that the end tag of a table can close the
            // table, which is a wall itself.
            if (open_[i].name == name) {
                PopTo(i, name, token);
                return;
            }
            if (wall(open_[i].name)) {
                break;
            }
        }
        Fault(token.begin, "</" + name + "> closes nothing open");
    }

    void AtEnd()
    {
        // Goes from the outermost in, so html is told before body and body before a div inside it.
        for (const Open& open : open_) {
            if (!EndLeftOut(open.name) && !TablePart(open.name)) {
                Fault(open.at, "<" + open.name + "> left open at the end");
            }
        }
    }

private:
    struct Open {
        std::string name;
        std::size_t at;
    };

    void Fault(std::size_t at, const std::string& what)
    {
        faults_.push_back(what + " (at " + std::to_string(at) + ": " +
                          std::string(page_.substr(at, 60)) + ")");
    }

    // An open element of `names`, before one of `stops`, is closed by the tag: what stands
    // above it with an end tag of its own is left open.
    void Close(std::initializer_list<std::string_view> names,
               std::initializer_list<std::string_view> stops, const HtmlToken& token)
    {
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (OneOf(open_[i].name, names)) {
                PopTo(i, open_[i].name, token);
                return;
            }
            if (OneOf(open_[i].name, stops)) {
                return;
            }
        }
    }

    bool Within(std::initializer_list<std::string_view> names, const HtmlToken& token)
    {
        const bool within = std::any_of(open_.begin(), open_.end(),
                                        [&](const Open& open) { return OneOf(open.name, names); });
        if (!within) {
            // The fault names only the first choice: an li is told as outside a ul, though ol and
            // menu would do.
            Fault(token.begin, "<" + HtmlTagOf(page_, token).name + "> outside a <" +
                                   std::string(*names.begin()) + ">");
        }
        return within;
    }

    void PopTo(std::size_t i, const std::string& by, const HtmlToken& token)
    {
        const bool table = by == "table" || by == "body" || by == "html" || TablePart(by);
        // Starts above i, as element i is the one being closed. With div, font and then the end
        // tag of div, font is at fault, told at its own offset with up to 40 bytes from the
        // closing tag on.
        for (std::size_t j = i + 1; j < open_.size(); ++j) {
            const std::string& name = open_[j].name;
            const bool mayLeaveOut =
                EndLeftOut(name) ||
                (TablePart(name) && (table || ((by == "td" || by == "th") && name == "tr")));
            if (!mayLeaveOut) {
                Fault(open_[j].at,
                      "<" + name + "> left open by " + std::string(page_.substr(token.begin, 40)));
            }
        }
        // Must come last: by may refer to open_[i].name, which this destroys.
        open_.resize(i);
    }

    std::string_view page_;
    std::vector<std::string>& faults_;
    std::vector<Open> open_;
};

}  // namespace

std::vector<std::string> HtmlNestingFaults(std::string_view page,
                                           const std::vector<HtmlToken>& tokens)
{
    std::vector<std::string> faults;
    Nesting nesting(page, faults);
    bool afterBody = false;
    bool afterHtml = false;
    for (const HtmlToken& token : tokens) {
        if (!token.closed) {
            faults.push_back("unclosed at " + std::to_string(token.begin) + ": " +
                             std::string(page.substr(token.begin, 60)));
            // The token never reaches nesting, so a tag in it opens or closes nothing, and
            // elements open at this point can still be told by AtEnd().
            continue;
        }
        const std::string_view bytes = page.substr(token.begin, token.end - token.begin);
        const bool blank = token.kind == HtmlTokenKind::Text &&
                           bytes.find_first_not_of(" \t\r\n") == std::string_view::npos;
        if (token.kind == HtmlTokenKind::Tag) {
            const HtmlTag tag = HtmlTagOf(page, token);
            // After the end tag of body only that of html may follow, and only once, as afterHtml
            // is set by then.
            const bool allowed = !afterHtml && tag.end && tag.name == "html";
            if (afterBody && !allowed) {
                faults.push_back("after </" + std::string(afterHtml ? "html" : "body") +
                                 ">: " + std::string(bytes.substr(0, 60)));
            } else if (!tag.name.empty()) {
                tag.end ? nesting.End(tag.name, token) : nesting.Start(tag.name, token);
            }
            // Set after the tag has been judged, so the end tag of body is not itself a fault for
            // coming after body.
            afterBody = afterBody || (tag.end && tag.name == "body");
            afterHtml = afterHtml || (tag.end && tag.name == "html");
        } else if (afterBody && !blank && token.kind != HtmlTokenKind::Comment) {
            faults.push_back("after </" + std::string(afterHtml ? "html" : "body") +
                             ">: " + std::string(bytes.substr(0, 60)));
        }
    }
    // Elements left open are known only after the last token, so their faults stand at the end of
    // the list, whatever their offsets.
    nesting.AtEnd();
    return faults;
}

}  // namespace tarvoli::testing
