#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/board_profile.h"
#include "formats/line_buffer.h"
#include "formats/text_reader.h"
#include "formats/text_writer.h"

namespace tarvoli {

// Line 1 of every log.
inline constexpr std::string_view kLogSignature = "<!--Tarvoli type0.6\n";

// What a log's header comment says; texts decoded.
struct LogHeader {
    // Line 2 as stored, still escaped: what new identifying lines are matched against.
    LineBuffer storedIdLine;
    // Line 2 with each "*->" turned back into "-->".
    LineBuffer lastIdLine;
    LineBuffer postMarker;
    std::int32_t idLineNumber = 0;
    std::int32_t keptLines = 0;
    std::int32_t droppedLines = 0;
    LineBuffer replacementText;
    std::int32_t endBlockCount = 2;
    std::array<LineBuffer, kEndBlockMax> endBlockLines;
    LineBuffer footerText;
    // Beyond a log of type 0.6: the profile's identity rule, and the newest post's whole
    // identity in stored forms (one line, storedIdLine, in a log of type 0.6).
    IdentityRule rule;
    PostIdentity newest;
};

enum class LogHeaderResult { Read, NotLog, ReadError };

// Reads the header comment from the start of `log` up to its footer-text line. NotLog when
// line 1 is not the signature, a number is missing, or the file ends before the footer
// text. Line 2 may hold an identifying line cut at 255 bytes (see ReadIdLine).
LogHeaderResult ReadLogHeader(TextReader& log, LogHeader& header);

// Reads line 2 of a log as one piece and leaves `log` at line 3, which the header reader
// discards and the rewrite copies. A 255-byte piece is ended by line 3's line end; the
// layout that gave such a piece a line end of its own and then an empty line 3 reads the same.
bool ReadIdLine(TextReader& log, LineBuffer& line);

// Writes lines 1 to 11+n of a new log from `profile`, in stored forms.
void WriteLogHeader(TextWriter& out, const BoardProfile& profile);

// Line 2 as a log holds it for `idLine`, and as ReadIdLine gives it back: escaped, and
// ended with a line feed where it has none and one fits. A 255-byte piece stays as it is.
LineBuffer StoredIdLineOf(const LineBuffer& idLine);

// Writes line 2 of a log: StoredIdLineOf(idLine), with nothing added. Line 3, written after
// it, ends a 255-byte piece.
void WriteIdLine(TextWriter& out, const LineBuffer& idLine);

}  // namespace tarvoli
