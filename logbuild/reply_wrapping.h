#pragma once

#include <string>
#include <string_view>

namespace tarvoli {

// What a reply appended to the log on its own stands in: texts as a profile file of settings
// by name holds them (a backslash for a line break), the log writing `beforeReply`, `heading`,
// the reply, `afterReply`.
struct ReplyWrapping {
    std::string heading;
    std::string beforeReply;
    std::string afterReply;
};

// The wrapping for replies whose lines begin with `replyStart`, the heading naming the parent
// by `parentNumber`: the element the reply's first tag is an item of, around it (a term in a
// list of terms, an item in a list, a row in a table), all in a quotation that begins with
// the heading; a browser would otherwise move the reply out of its place, or the rest of the
// log into it.
ReplyWrapping WrappingFor(std::string_view replyStart, std::string_view parentNumber);

// Whether a reply whose lines begin with `replyStart`, written after `opened` (what the log
// writes before it), stands where its first tag may: the element `opened` leaves open last is
// the one that item needs, and no list or table without an item between.
bool WrappingHolds(std::string_view opened, std::string_view replyStart);

}  // namespace tarvoli
