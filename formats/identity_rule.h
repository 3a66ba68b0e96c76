#pragma once

#include <array>
#include <cstdint>

#include "formats/line_buffer.h"

namespace tarvoli {

inline constexpr int kIdentityLinesMax = 4;
inline constexpr int kDropStartsMax = 8;

// How a post is told apart and trimmed beyond one identifying line at a fixed place. Left
// empty, a profile reads its posts as a profile of the first format does. Texts are in
// stored form, as read with their line feed.
struct IdentityRule {
    // 識別行 with more than one number: the post's lines at these numbers, in order.
    std::array<std::int32_t, kIdentityLinesMax> lineNumbers{};
    std::int32_t lineCount = 0;
    // 識別行の始まり: for each, the first line of the post after its marker line that begins
    // with it. A post without one of them has no identity.
    std::array<LineBuffer, kIdentityLinesMax> lineStarts;
    std::int32_t startCount = 0;
    // 削る行の始まり: a line after the kept lines that begins with one of these is dropped.
    std::array<LineBuffer, kDropStartsMax> dropStarts;
    std::int32_t dropStartCount = 0;
    // 大文字小文字 = 区別しない: the marker, the end lines and the begin-with texts match
    // whatever the case of their ASCII letters.
    bool ignoreCase = false;
    // 記事の区切り = 行の中でも: the marker, the end-block lines and the begin-with texts open
    // a line piece wherever they stand in a line, so that posts may share a line.
    bool postsInLines = false;

    // How many lines a post's identity has: one for each begin-with text when there are any
    // (they stand at no fixed place, so 識別行 then names none), else the numbered ones (one
    // when 識別行 holds a single number).
    std::int32_t IdentityLineCount() const
    {
        return startCount > 0 ? startCount : (lineCount > 0 ? lineCount : 1);
    }

    // Whether any of these settings is used: only then does a log need the named header.
    bool Used() const
    {
        return lineCount > 1 || startCount > 0 || dropStartCount > 0 || ignoreCase || postsInLines;
    }
};

// A post's identity: its identity lines as read, in order; one line under a first-format
// profile.
struct PostIdentity {
    std::array<LineBuffer, kIdentityLinesMax> lines;
    std::int32_t count = 0;
};

}  // namespace tarvoli
