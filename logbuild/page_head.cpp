/*
 * Finds how many of a page's opening pieces can be copied without stopping in the middle of
 * markup. PageHeadOf feeds each piece to one MarkupState, whose state carries over from piece to
 * piece, and remembers the last piece that ended in text. The bytes must come in page order with
 * none left out, since each is judged by those before it.
 */
#include "logbuild/page_head.h"

#include "formats/text_ops.h"

namespace tarvoli {

namespace {

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

void MarkupState::Take(std::string_view bytes)
{
    for (const char c : bytes) {
        TakeByte(c);
    }
}

void MarkupState::TakeByte(char c)
{
    const char lower = AsciiLower(c);
    recent_ += lower;
    // Nine bytes are enough for the longest end looked for, the eight of "</script".
    if (recent_.size() > 9) {
        recent_.erase(0, recent_.size() - 9);
    }
    switch (state_) {
        case State::Text:
            if (c == '<') {
                state_ = State::TagOpen;
                name_.clear();
            }
            return;
        case State::TagOpen:
            // "<" and a letter, "/", "!" or "?" opens markup; any other "<" is text.
            if (IsLetter(c) || c == '/' || c == '!' || c == '?') {
                state_ = State::Tag;
                quote_ = 0;
                name_ = std::string(1, lower);
                return;
            }
            // In "<<b>" the second "<" may still open a tag, so it is not taken for text.
            state_ = c == '<' ? State::TagOpen : State::Text;
            return;
        case State::Tag:
            if (quote_ != 0) {
                quote_ = c == quote_ ? 0 : quote_;
                return;
            }
            // For "<!--" the name grows from "!" to "!-", and the next dash opens the comment.
            if (name_ == "!-" && c == '-') {
                state_ = State::Comment;
                recent_.clear();
                return;
            }
            if (c == '>') {
                state_ = name_ == "script" || name_ == "style" ? State::Raw : State::Text;
                raw_ = state_ == State::Raw ? name_ : std::string();
                recent_.clear();
                return;
            }
            if (c == '"' || c == '\'') {
                quote_ = c;  // an attribute's value: a '>' in it does not end the tag
            }
            // The name runs to the first space; the rest only waits for the tag's end.
            if (name_.find(' ') == std::string::npos && name_.size() < 8) {
                name_ += c == ' ' || c == '\t' || c == '\n' || c == '\r' ? ' ' : lower;
            }
            return;
        case State::Comment:
            if (EndsWith(recent_, "-->")) {
                state_ = State::Text;
            }
            return;
        case State::Raw:
            if (EndsWith(recent_, "</" + raw_)) {
                state_ = State::Tag;
                // The blank marks the name as finished, so nothing up to the '>' is added to it.
                name_ = "/" + raw_ + " ";
                quote_ = 0;
            }
            return;
    }
}

PageHead PageHeadOf(TextReader& page, std::int32_t asked)
{
    PageHead head;
    MarkupState markup;
    LineBuffer piece;
    for (std::int32_t i = 0; i < asked; ++i) {
        if (!page.ReadLine(piece)) {
            head.complete = false;
            break;
        }
        markup.Take(piece.view());
        // A piece that ends on a bare '<' does not count, as the next byte decides what it is.
        if (markup.InText()) {
            head.lines = i + 1;
        }
    }
    // With `asked` 5 and piece 3 the last to end in text, `lines` is 3 and `cut` is set; a page
    // that runs out early leaves it false.
    head.cut = head.complete && head.lines < asked;
    return head;
}

}  // namespace tarvoli
