#pragma once

#include <cstdint>
#include <string>

#include "formats/board_profile.h"

namespace tarvoli::bench {

// A made-up board whose saved pages are generated, the same bytes on every run: post n
// always has the same text, whichever page it appears on.
//
// A post: marker line "<dt>No.n ...", a first body line, the identifying line
// "<!-- id=n -->", a delete form (the dropped line), a few body lines of Shift-JIS text
// (some longer than one 255-byte piece, some of them starting like the end block) and
// "</dd>". The list of posts ends with "</dl>" and "<hr>".
BoardProfile SampleProfile();

struct PageShape {
    std::int64_t newestId = 0;   // the first post on the page
    std::int64_t postCount = 0;  // posts newestId, newestId - 1, ... down to id 1 at most
    std::int64_t minBytes = 0;   // when set, posts go on until the page has this many bytes
    std::int64_t deletedId = 0;  // when set, the post with this id is gone from the board
    bool lfOnly = false;         // bare LF line ends instead of CR LF
    // Puts a marker line among the lines read for the identifying line of one post.
    bool markerInsideIdLines = false;
    // Adds lines cut where line pieces matter: 254 to 256 bytes before a CR LF, a marker or
    // the end block's first line right after a 255-byte piece, lone CRs, bare LFs.
    bool pieceEdges = false;
};

// Writes a saved page; returns the id of its last post (0 when it has none).
std::int64_t WritePage(const std::string& path, const PageShape& shape);

// The bytes of post `id` as the page holds them, CR LF line ends.
std::string PostText(std::int64_t id);

}  // namespace tarvoli::bench
