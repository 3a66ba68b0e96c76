#pragma once

#include <cstdint>

#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/reading_rule.h"
#include "formats/text_reader.h"
#include "logbuild/marker_index.h"

namespace tarvoli {

// The result of the update's first pass over the additions page.
struct NewPostScan {
    bool markerSeen = false;
    std::int32_t newPostCount = 0;
    // The scan stopped at the log's newest post rather than at the end of the page.
    bool newestFound = false;
    LineBuffer newestIdLine;
    // Every marker line read on the way, by the rewrite's count.
    MarkerIndex markers;
};

// Whether a post of the page is the log's newest: its identifying line, in the form line 2
// stores it, equals line 2.
bool IsNewestInLog(const LineBuffer& idLine, const LogHeader& header);
// The same for a whole identity: under an identity rule, each of its lines in the form the
// identity block stores it equals the newest's line there; a post without an identity is
// never the newest.
bool IsNewestInLog(const PostIdentity& identity, const LogHeader& header);

// Reads the page from the reader's position until the first post whose identifying line
// matches the log's newest. The posts above it are new; the first of them is the newest.
// A log that holds no post has no newest: every post on the page is new. The first new
// post's whole identity goes to `newestIdentity` when given.
void FindNewPosts(TextReader& additions, const ReadingRule& rule, const LogHeader& header,
                  bool logHoldsPosts, NewPostScan& scan, PostIdentity* newestIdentity = nullptr);

}  // namespace tarvoli
