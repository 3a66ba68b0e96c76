#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/text_reader.h"

namespace tarvoli {

// Follows a page's bytes as a browser reads its markup, far enough to tell whether a place
// stands in text: not inside a tag, a comment, or a <script> or <style> element, whose text
// runs to its end tag whatever it holds.
class MarkupState {
public:
    void Take(std::string_view bytes);
    bool InText() const { return state_ == State::Text; }

private:
    enum class State { Text, TagOpen, Tag, Comment, Raw };
    void TakeByte(char c);

    State state_ = State::Text;
    char quote_ = 0;
    std::string name_;    // of the tag being read, lower case, '/' first for an end tag
    std::string raw_;     // "script" or "style", inside such an element
    std::string recent_;  // the last bytes, lower case, for the ends of comments and elements
};

// The head a base log copies: how many of the page's first pieces, up to `asked`, it takes.
struct PageHead {
    std::int32_t lines = 0;
    bool complete = true;  // the page had `asked` pieces
    bool cut = false;      // fewer than `asked`: the last ones end inside markup
};

// Reads up to `asked` pieces of `page` from where it stands and keeps them up to the last
// one after which the page stands in text, so that a log opens as a page.
PageHead PageHeadOf(TextReader& page, std::int32_t asked);

}  // namespace tarvoli
