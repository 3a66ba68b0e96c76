#pragma once

#include "formats/line_buffer.h"
#include "formats/reading_rule.h"
#include "formats/text_reader.h"
#include "logbuild/post_reader.h"

namespace tarvoli {

// Calls `visit(idLine)` for each post from the reader's position on, while it gives true.
template <typename Visit>
void ForEachPost(TextReader& in, const ReadingRule& rule, Visit visit)
{
    PostReader posts(in, rule);
    PostHead post;
    while (posts.Next(post)) {
        if (!visit(static_cast<const LineBuffer&>(post.idLine))) {
            return;
        }
    }
}

// The same, giving `visit` the whole PostHead.
template <typename Visit>
void ForEachPostHead(TextReader& in, const ReadingRule& rule, Visit visit)
{
    PostReader posts(in, rule);
    PostHead post;
    while (posts.Next(post)) {
        if (!visit(static_cast<const PostHead&>(post))) {
            return;
        }
    }
}

}  // namespace tarvoli
