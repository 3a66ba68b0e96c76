#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvoli::testing {

// A page's markup as a browser splits it, told by a reading of our own: text, tags, comments,
// and the text of <script>, <style>, <textarea> and <title> elements, which runs to their end
// tag.
enum class HtmlTokenKind { Text, Tag, Comment, RawText };

struct HtmlToken {
    HtmlTokenKind kind;
    std::size_t begin;
    std::size_t end;  // one past its last byte; for an unclosed token, the page's end
    bool closed = true;
};

std::vector<HtmlToken> HtmlTokens(std::string_view page);

// The kind of the token that holds the byte at `offset`.
HtmlTokenKind HtmlKindAt(const std::vector<HtmlToken>& tokens, std::size_t offset);

// A tag's name in lower case, and whether it is an end tag; an empty name for <!DOCTYPE> and
// <?xml>.
struct HtmlTag {
    std::string name;
    bool end = false;
};
HtmlTag HtmlTagOf(std::string_view page, const HtmlToken& token);

// Where the page's elements do not nest as a browser builds them, each fault told with the
// tag's offset: an end tag that closes nothing open (or nothing it may close from where it
// stands), an element left open by the end tag of one around it or at the page's end, a list
// item or table part outside its list or table, a token left unclosed, and anything but white
// space after </body> and </html>. Void elements have no end; elements whose end tag HTML lets
// be left out (p, li, dt, dd, option, and tr, td, th, tbody where their table closes) are
// closed where a browser closes them; html and body only by their end tags.
std::vector<std::string> HtmlNestingFaults(std::string_view page,
                                           const std::vector<HtmlToken>& tokens);

}  // namespace tarvoli::testing
