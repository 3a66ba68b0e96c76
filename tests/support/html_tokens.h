#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarvoli::testing {

// A page's markup as a browser splits it, told by a reading of our own: text, tags, comments,
// and the text of <script> and <style> elements, which runs to their end tag.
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

}  // namespace tarvoli::testing
