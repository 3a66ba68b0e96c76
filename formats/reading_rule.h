#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/board_profile.h"
#include "formats/identity_rule.h"
#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/reply_rule.h"
#include "formats/text_reader.h"

namespace tarvoli {

// How a board's page is read, texts decoded: where a post begins, what identifies it, which
// of its lines a log keeps, where the posts end. A profile and a log's header give the same
// rule for the same board.
struct ReadingRule {
    LineBuffer marker;
    // The identifying line of one first-format line; 0 or 1 is the marker line itself.
    std::int32_t idLineNumber = 0;
    std::int32_t keptLines = 0;
    std::int32_t droppedLines = 0;
    LineBuffer replacementText;
    std::int32_t endBlockCount = 0;
    std::array<LineBuffer, kEndBlockMax> endBlockLines;

    bool used = false;  // beyond one identifying line at a fixed place
    bool ignoreCase = false;
    // The marker, the end-block lines and the begin-with texts open a line piece wherever
    // they stand in a line: posts may share a line (ReadPostsInLines).
    bool postsInLines = false;
    // By line numbers (1 is the marker line); the last of them ends the post's head.
    std::array<std::int32_t, kIdentityLinesMax> numbers{1};
    std::int32_t numberCount = 1;
    std::int32_t headLength = 1;
    // By begin-with texts, in order; used instead of the numbers when there are any.
    std::array<LineBuffer, kIdentityLinesMax> starts;
    std::int32_t startCount = 0;
    std::array<LineBuffer, kDropStartsMax> drops;
    std::int32_t dropCount = 0;

    // A thread board's replies, texts decoded: each reply read as a post of its own.
    ReplyRule replies;

    std::int32_t IdentityCount() const { return startCount > 0 ? startCount : numberCount; }
};

// The rule of a profile's settings, as a log made from it reads its pages.
ReadingRule ReadingRuleOf(const BoardProfile& profile);
// The rule a log's header holds.
ReadingRule ReadingRuleOf(const LogHeader& header);

// `line` begins with every byte of `pattern`, ASCII letters in either case with `ignoreCase`.
bool LineBegins(std::string_view line, std::string_view pattern, bool ignoreCase);

// Makes `page` read as the rule reads posts: under postsInLines, a piece ends before each
// place within a line where the marker, an end-block line or a begin-with text begins (for a
// thread board's replies, 返信の始まり, 返信の終わり and 省略の始まり in place of the begin-with
// texts); with 返信の区切り, before each place where it and 返信の始まり begin. Nothing changes
// under any other rule.
void ReadPostsInLines(TextReader& page, const ReadingRule& rule);
// 返信の区切り followed by 返信の始まり, texts decoded: where a joined reply begins inside a
// line. Empty when either is.
std::string JoinedReplyStart(const ReplyRule& replies);
// The reply rule with its texts decoded.
ReplyRule DecodedReplyRule(const ReplyRule& stored);

// Whether `line` is one the rule drops after the kept lines.
bool DroppedByStart(const ReadingRule& rule, std::string_view line);

}  // namespace tarvoli
