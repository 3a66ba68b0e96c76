#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/reading_rule.h"
#include "formats/text_reader.h"
#include "formats/text_writer.h"

namespace tarvoli {

// One post of a thread board's page, a parent or a reply, and where its bytes stand.
struct ThreadPost {
    // Its number, with a space and its date where the rule reads dates; empty when no number
    // was found.
    std::string identity;
    std::int64_t number = -1;  // -1 when none was found
    std::size_t thread = 0;    // its thread, in the page's list
    bool parent = false;
    bool cut = false;        // it holds 本文省略の印: the page shows it cut short
    bool ended = false;      // by a line of the page, not by the page's end
    std::int64_t start = 0;  // where its first line starts
    std::int64_t end = 0;    // where the line after its last one starts
};

// One thread: its parent's marker line up to the next marker line or the end block.
struct PageThread {
    std::size_t firstPost = 0;  // the parent, in the page's list of posts
    std::size_t postCount = 0;
    // Where its lines after its last post (the tail: a reply link, a rule) start, and where
    // the thread ends.
    std::int64_t tailStart = 0;
    std::int64_t end = 0;
    bool closed = false;  // by a marker line or the end block, not by the end of the page
    // Where the element that the marker opens closes, when it wraps the thread's posts: past
    // the line of its tail on which it closes (the page's lines after it are not the thread's),
    // or past its end tag at the start of the end block that closes it; -1 otherwise.
    std::int64_t tailEnd = -1;
    std::int64_t closedInEndBlock = -1;
    bool hidden = false;    // a line of it begins with 省略の始まり
    std::int64_t key = -1;  // the digits after スレッド番号の前; -1 when none was found
};

// The threads of one page, in the page's order, and their posts, each thread's parent first.
struct ThreadPage {
    std::vector<PageThread> threads;
    std::vector<ThreadPost> posts;
    bool markerSeen = false;
};

// The longest identity a log holds in its comment, which fits on one line with it.
inline constexpr std::size_t kThreadIdentityMax = 200;

// Reads the threads of a page from the reader's position on: a line that begins with the
// marker opens a thread, whose parent is a post; after the parent's number, each line that
// begins with 返信の始まり opens a reply, which runs to the next reply, a line that begins with
// 返信の終わり or 省略の始まり, or the thread's end. Where 返信の区切り and 返信の始まり stand
// inside a line a reply begins too, and under postsInLines each of those texts counts wherever
// it stands (ReadPostsInLines). Numbers and dates are read on each line, however long, up to
// the next place where a post may begin; a joined reply's after its joining text. False on a
// read error.
bool ReadThreadPage(TextReader& page, const ReadingRule& rule, ThreadPage& read);

// The comment line that a log of thread posts writes before each post, and the identity that
// one of its lines (as read) holds, if it is such a comment.
std::string PostIdentityComment(std::string_view identity);
bool IdentityOfComment(std::string_view line, std::string& identity);

// Copies the page's bytes from `start` up to `end` to `out`, as read. False on a read error.
bool CopyPageBytes(TextReader& page, std::int64_t start, std::int64_t end, TextWriter& out);

}  // namespace tarvoli
