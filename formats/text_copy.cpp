#include "formats/text_copy.h"

#include <cstring>

#include "formats/line_buffer.h"
#include "formats/line_pieces.h"

namespace tarvoli {

namespace {

// Half the reader's buffer: what Buffered() can always give at once.
constexpr std::size_t kBlock = std::size_t{128} * 1024;

struct CopyState : CopiedRest {
    bool stopAtChange = false;
};

// Writes bytes as read in text mode and written back: a line feed without its CR gains one.
void WriteTranslated(TextWriter& out, std::string_view bytes, char before, CopyState& copied)
{
    if (copied.stopped) {
        return;
    }
    if (AllLineFeedsAfterCr(bytes, before)) {
        out.WriteRaw(bytes);
        return;
    }
    copied.unchanged = false;
    if (copied.stopAtChange) {
        copied.stopped = true;
        return;
    }
    out.WriteAsRead(bytes, before);
}

// The stretch `line` (bytes as on disk, from a piece start up to and including a line feed,
// or up to the end of the file) written with its last piece checked against `piece`.
void WriteLine(TextWriter& out, std::string_view line, char before, std::string_view piece,
               CopyState& copied)
{
    const StoredLine stored(line);
    const LinePiece last = stored.Last();
    const std::string_view body = stored.BytesOf(last);
    if (last.ReadLength() != piece.size() || body != piece.substr(0, body.size()) ||
        (last.EndsLine() && piece.back() != '\n')) {
        WriteTranslated(out, line, before, copied);
        return;
    }
    WriteTranslated(out, line.substr(0, last.start), before, copied);
    copied.last = {true, out.Position(), out.LastByte()};
    WriteTranslated(out, line.substr(last.start), last.start > 0 ? line[last.start - 1] : before,
                    copied);
}

// Piece by piece, up to a piece that ends a line or to the end of the file; `all` goes on
// to the end. The line ends go unchecked.
void CopyPieces(TextReader& in, TextWriter& out, std::string_view piece, CopyState& copied,
                bool all)
{
    copied.unchanged = false;
    if (copied.stopAtChange) {
        copied.stopped = true;
        return;
    }
    LineBuffer line;
    while (out.Ok() && in.ReadLine(line)) {
        if (line.view() == piece) {
            copied.last = {true, out.Position(), out.LastByte()};
        }
        out.Write(line.view());
        if (!all && line.EndsWithLineFeed()) {
            return;
        }
    }
}

}  // namespace

void WriteAsRead(TextWriter& out, std::string_view bytes, char before)
{
    CopyState state;
    WriteTranslated(out, bytes, before, state);
}

bool AllLineFeedsAfterCr(std::string_view bytes, char before)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    constexpr std::size_t kRound = 1024;
    if (n < kRound) {
        // Short runs: from one line feed to the next.
        for (const auto* lf = p; (lf = static_cast<const unsigned char*>(std::memchr(
                                      lf, '\n', n - static_cast<std::size_t>(lf - p)))) != nullptr;
             ++lf) {
            if ((lf == p ? static_cast<unsigned char>(before) : lf[-1]) != '\r') {
                return false;
            }
        }
        return true;
    }
    if (p[0] == '\n' && before != '\r') {
        return false;
    }
    // Fixed-size rounds without early exits, so that the compiler can use vector compares.
    std::size_t i = 1;
    for (; i + kRound <= n; i += kRound) {
        unsigned char bad = 0;
        for (std::size_t j = 0; j < kRound; ++j) {
            bad |= static_cast<unsigned char>((p[i + j] == '\n') & (p[i + j - 1] != '\r'));
        }
        if (bad != 0) {
            return false;
        }
    }
    for (; i < n; ++i) {
        if (p[i] == '\n' && p[i - 1] != '\r') {
            return false;
        }
    }
    return true;
}

CopiedRest CopyRest(TextReader& in, TextWriter& out, std::string_view piece, bool onlyUnchanged)
{
    CopyState copied;
    copied.stopAtChange = onlyUnchanged;
    // Only the last piece of a stretch can be shorter than 255 bytes or end with a line
    // feed; a text that holds a line feed before its end, or none at all, is never a piece.
    const std::size_t lf = piece.find('\n');
    const bool matchable = !piece.empty() && piece.size() < kLineMax &&
                           (lf == std::string_view::npos || lf == piece.size() - 1);
    const bool endsLine = matchable && piece.back() == '\n';
    if (piece.size() >= kLineMax) {
        // Full-length pieces could match too: no block is safe to skip.
        CopyPieces(in, out, piece, copied, true);
        copied.read = !in.Failed();
        return static_cast<CopiedRest>(copied);
    }
    char before = '\0';  // a piece never ends inside a CR LF pair
    while (out.Ok() && !copied.stopped) {
        const std::string_view view = in.Buffered(kBlock);
        if (view.empty()) {
            break;
        }
        const bool atEnd = view.size() < kBlock;
        std::size_t cut = view.size();
        if (!atEnd) {
            while (cut > 0 && view[cut - 1] != '\n') {
                --cut;
            }
            if (cut == 0) {
                CopyPieces(in, out, piece, copied, false);
                if (copied.stopped) {
                    break;
                }
                before = '\n';
                continue;
            }
        }
        const std::string_view block = view.substr(0, cut);
        std::size_t tail = block.size();  // start of a last stretch without a line feed
        while (tail > 0 && block[tail - 1] != '\n') {
            --tail;
        }
        if (endsLine) {
            for (std::size_t from = 0; from < tail;) {
                const std::size_t to = block.find('\n', from) + 1;
                WriteLine(out, block.substr(from, to - from), from > 0 ? '\n' : before, piece,
                          copied);
                from = to;
            }
        } else {
            WriteTranslated(out, block.substr(0, tail), before, copied);
        }
        if (tail < block.size()) {
            const char previous = tail > 0 ? '\n' : before;
            if (matchable && !endsLine) {
                WriteLine(out, block.substr(tail), previous, piece, copied);
            } else {
                WriteTranslated(out, block.substr(tail), previous, copied);
            }
        }
        before = block.back();
        in.Consume(cut);
    }
    copied.read = !in.Failed();
    return static_cast<CopiedRest>(copied);
}

}  // namespace tarvoli
