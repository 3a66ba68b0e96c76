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
};

enum class LogHeaderResult { Read, NotLog, ReadError };

// Reads the header comment from the start of `log` up to its footer-text line. NotLog when
// line 1 is not the signature, a number is missing, or the file ends before the footer
// text. Line 2 is read whole: it may hold an identifying line cut at 255 bytes.
LogHeaderResult ReadLogHeader(TextReader& log, LogHeader& header);

// Reads line 2 of a log whole, keeping its first 255 bytes (with the line feed when the
// line fits). The rewrite skips line 2 the same way.
bool ReadIdLine(TextReader& log, LineBuffer& line);

// Writes lines 1 to 11+n of a new log from `profile`, in stored forms.
void WriteLogHeader(TextWriter& out, const BoardProfile& profile);

// Line 2 as a log holds it for `idLine`, and as ReadIdLine gives it back: escaped, and
// ended with a line feed where it has none and one fits (a 255-byte piece keeps 255 bytes).
LineBuffer StoredIdLineOf(const LineBuffer& idLine);

// Writes line 2 of a log: StoredIdLineOf(idLine), ended with a line feed if it still has
// none, so that it stays one line.
void WriteIdLine(TextWriter& out, const LineBuffer& idLine);

}  // namespace tarvoli
