#pragma once

#include <cstdint>
#include <string_view>

#include "formats/text_reader.h"
#include "formats/text_writer.h"

namespace tarvoli {

// Where the last piece equal to a given text began in what was written.
struct PieceFound {
    bool found = false;
    std::int64_t position = 0;  // the writer's Position() just before the piece
    int byteBefore = -1;        // the writer's LastByte() just before the piece
};

struct CopiedRest {
    bool read = true;       // false when reading failed
    bool unchanged = true;  // every line end was CR LF already, so the bytes went out as read
                            // (false too where that was not checked: lines longer than
                            // the reader's buffer)
    bool stopped = false;   // the copy stopped, incomplete, at the first change
    PieceFound last;        // the last piece equal to the one looked for
};

// Copies `in` from its position to its end into `out`, with the bytes that writing each of
// its ReadLine pieces in turn would give, and notes the last of those pieces that equals
// `piece`. Long runs of lines go through in blocks, not piece by piece. With `onlyUnchanged`
// the copy stops, incomplete, where it would not be the bytes as read (`unchanged` false).
CopiedRest CopyRest(TextReader& in, TextWriter& out, std::string_view piece,
                    bool onlyUnchanged = false);

// Writes bytes as a file holds them (whole ReadLine pieces) the way writing those pieces
// would: a line feed without its CR gains one. `before` is the byte before them.
void WriteAsRead(TextWriter& out, std::string_view bytes, char before);

// True when every line feed in `bytes` follows a CR; `before` is the byte before them.
bool AllLineFeedsAfterCr(std::string_view bytes, char before);

}  // namespace tarvoli
