#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "formats/line_buffer.h"

namespace tarvoli {

// One piece is at most 256 bytes of the file: 255 bytes, or 254 and a CR LF pair.
inline constexpr std::size_t kPieceSpan = kLineMax + 1;

// One line piece where the file holds it: offsets within the bytes it was cut from. No line
// end stands before a piece within its line, so `start` is the same in the file and as read.
struct LinePiece {
    std::size_t start = 0;
    std::size_t size = 0;     // its bytes before its line end
    std::size_t lineEnd = 0;  // bytes of its line end in the file: 0, 1 (a line feed) or 2 (CR LF)

    bool EndsLine() const { return lineEnd != 0; }
    bool CrLf() const { return lineEnd == 2; }
    // Where the next piece starts.
    std::size_t End() const { return start + size + lineEnd; }
    // Its length as read: a line end reads as one line feed.
    std::size_t ReadLength() const { return size + (lineEnd != 0 ? 1 : 0); }
};

// A line as the file holds it: the bytes from a piece's start up to and including the first
// line feed, or all of them when none is there (the line goes on past them, or the file ends).
// Reading cuts it into pieces of 255 bytes as read, the last one shorter or as long; CR LF
// reads as one line feed, so a piece never ends inside the pair.
class StoredLine {
public:
    // `bytes` holds no line feed before its last byte.
    explicit StoredLine(std::string_view bytes)
        : bytes_(bytes),
          lineEnd_(!bytes.empty() && bytes.back() == '\n'
                       ? (bytes.size() >= 2 && bytes[bytes.size() - 2] == '\r' ? 2 : 1)
                       : 0),
          readLength_(bytes.size() - (lineEnd_ == 2 ? 1 : 0))
    {
    }

    // The piece that starts `start` bytes in, a multiple of 255 below ReadLength().
    LinePiece PieceAt(std::size_t start) const
    {
        if (readLength_ - start > kLineMax) {
            return {start, kLineMax, 0};
        }
        return {start, bytes_.size() - start - lineEnd_, lineEnd_};
    }
    LinePiece First() const { return PieceAt(0); }
    LinePiece Last() const
    {
        return PieceAt(readLength_ == 0 ? 0 : (readLength_ - 1) / kLineMax * kLineMax);
    }
    // A piece's bytes before its line end.
    std::string_view BytesOf(const LinePiece& piece) const
    {
        return bytes_.substr(piece.start, piece.size);
    }
    std::size_t ReadLength() const { return readLength_; }

private:
    std::string_view bytes_;
    std::size_t lineEnd_;
    std::size_t readLength_;
};

// The first piece of `bytes`, which start at a piece's start and hold at least kPieceSpan
// bytes unless the file ends within them.
inline LinePiece FirstPiece(std::string_view bytes)
{
    const std::size_t window = bytes.size() < kPieceSpan ? bytes.size() : kPieceSpan;
    const auto* lf = static_cast<const char*>(std::memchr(bytes.data(), '\n', window));
    // Without a line feed in the window the line is longer than a piece, or ends the file:
    // either way the window alone decides the first piece.
    const std::size_t line =
        lf != nullptr ? static_cast<std::size_t>(lf - bytes.data()) + 1 : window;
    return StoredLine(bytes.substr(0, line)).First();
}

}  // namespace tarvoli
