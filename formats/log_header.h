#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/board_profile.h"
#include "formats/line_buffer.h"
#include "formats/reply_rule.h"
#include "formats/text_reader.h"
#include "formats/text_writer.h"

namespace tarvoli {

// Line 1 of a log of type 0.6.
inline constexpr std::string_view kLogSignature = "<!--Tarvoli type0.6\n";
// Line 1 of a log of type 2, version 1: its settings stand by name, and its lines 2 to
// 1 + kIdentityLinesMax hold the newest post's identity.
inline constexpr std::string_view kLogSignatureType2 = "<!--Tarvoli type2 v1\n";
// Line 1 of a log of type 2, version 2: a thread board's, whose replies are posts of their
// own; each post follows a comment with its identity (kPostIdentityOpen).
inline constexpr std::string_view kLogSignatureType2v2 = "<!--Tarvoli type2 v2\n";
// Line 1 of a log of type 2, version 3: version 2's lines, then 返信の区切り, for replies joined
// to the post before them inside a line.
inline constexpr std::string_view kLogSignatureType2v3 = "<!--Tarvoli type2 v3\n";
// The newest version of type 2: its settings are the profile keys of that version or an
// earlier one (ProfileKey::logVersion).
inline constexpr int kLogType2Version = 3;
// How the comment before each post of a log of version 2 begins and ends; between them the
// post's identity, "-->" written as "*->".
inline constexpr std::string_view kPostIdentityOpen = "<!--Tarvoli post ";
inline constexpr std::string_view kPostIdentityClose = " -->\n";

enum class LogType { Type06, Type2 };

// A profile that uses an identity rule or reads replies needs a log of type 2; every other
// one, type 0.6.
LogType LogTypeOf(const BoardProfile& profile);
// The version of type 2 its log has: 3 where replies join the post before them (返信の区切り),
// 2 for a thread board's replies or posts read inside lines, else 1.
int LogVersionOf(const BoardProfile& profile);

// Whether `line`, a line 1 as read, opens a log of either type.
bool IsLogSignature(std::string_view line);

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
    LogType type = LogType::Type06;
    int version = 0;  // of type 2
    // The reply rule, texts decoded; only a log of version 2 or later holds one.
    ReplyRule replies;
};

enum class LogHeaderResult { Read, NotLog, ReadError };

// Reads the header comment from the start of `log`: of type 0.6 up to its footer-text line,
// of type 2 up to its closing "-->" line. NotLog when line 1 is neither signature, a number
// is missing, or the file ends before the footer text; for type 2 also when any line is not
// the one the type has at its place. Line 2 of type 0.6 may hold an identifying line cut at
// 255 bytes (see ReadIdLine).
LogHeaderResult ReadLogHeader(TextReader& log, LogHeader& header);

// Reads line 2 of a log as one piece and leaves `log` at line 3, which the header reader
// discards and the rewrite copies. A 255-byte piece is ended by line 3's line end; the
// layout that gave such a piece a line end of its own and then an empty line 3 reads the same.
bool ReadIdLine(TextReader& log, LineBuffer& line);

// Writes the header comment of a new log from `profile`, of the type LogTypeOf gives: for
// type 0.6 lines 1 to 11+n in stored forms, for type 2 every line up to its "-->".
void WriteLogHeader(TextWriter& out, const BoardProfile& profile);

// Line 2 as a log holds it for `idLine`, and as ReadIdLine gives it back: escaped, and
// ended with a line feed where it has none and one fits. A 255-byte piece stays as it is.
LineBuffer StoredIdLineOf(const LineBuffer& idLine);

// Writes line 2 of a log: StoredIdLineOf(idLine), with nothing added. Line 3, written after
// it, ends a 255-byte piece.
void WriteIdLine(TextWriter& out, const LineBuffer& idLine);

// One identity line as a log of type 2 holds it: escaped and ended with a line feed; a
// 255-byte piece gives up its last byte to the line feed.
LineBuffer StoredIdentityLineOf(const LineBuffer& line);

// Writes lines 2 to 1 + kIdentityLinesMax of a log of type 2: the stored form of each line of
// `identity`, as read from a page, then an empty line for each unused one.
void WriteIdentityBlock(TextWriter& out, const PostIdentity& identity);

// Writes the lines that a rewrite puts before the copy of the old log: line 1 of the header's
// type, then `newest`, the newest post's identity as read from a page (for type 0.6 its
// first line alone).
void WriteLogStart(TextWriter& out, const LogHeader& header, const PostIdentity& newest);

// Moves an old log of the header's type, read from its start, over the lines that
// WriteLogStart writes afresh, to the first line that a rewrite copies.
bool SkipLogStart(TextReader& log, const LogHeader& header);

}  // namespace tarvoli
