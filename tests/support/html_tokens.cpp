#include "tests/support/html_tokens.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tarvoli::testing {

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The end of the tag that opens at `at`: its '>' outside quoted values.
std::size_t TagEnd(std::string_view page, std::size_t at)
{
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
        const bool closed = end != std::string_view::npos;
        tokens.push_back({kind, at, closed ? end : page.size(), closed});
        at = closed ? end : page.size();
    };
    while (at < page.size()) {
        std::size_t open = page.find('<', at);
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
            add(HtmlTokenKind::Comment, end == std::string_view::npos ? end : end + 3);
            continue;
        }
        const std::string_view name = std::string_view(lower).substr(at + 1, 6);
        const bool script = name.substr(0, 6) == "script";
        const bool style = name.substr(0, 5) == "style";
        add(HtmlTokenKind::Tag, TagEnd(page, at));
        if ((script || style) && tokens.back().closed) {
            const std::size_t end = lower.find(script ? "</script" : "</style", at);
            add(HtmlTokenKind::RawText, end);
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

}  // namespace tarvoli::testing
