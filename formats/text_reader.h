#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "formats/line_buffer.h"
#include "system/file_system.h"

namespace tarvoli {

// Reads a file in text mode: a CR LF pair arrives as one line feed, a lone CR as itself;
// no other byte is special. Positions are offsets in the file.
class TextReader {
public:
    explicit TextReader(File& file);

    // One line piece: bytes up to and including a line feed, at most 255 of them. False at
    // the end of the file (or on a read error), and then `line` is left as it was.
    bool ReadLine(LineBuffer& line);
    // Reads and drops one line piece; false at the end of the file.
    bool SkipLine();
    // One whole line, however long, without its line feed; false at the end of the file.
    bool ReadWholeLine(std::string& line);
    // Moves over the pieces that do not begin with `prefix`, stopping before one that may.
    // A scan for marker lines without copying each piece; where `prefix` holds a CR or a line
    // feed, or is empty, it moves over nothing and ReadLine decides.
    void SkipPiecesNotStartingWith(std::string_view prefix);

    // From now on a piece also ends just before each place where one of `patterns` begins,
    // within a line as at its start, so that every such place starts a piece. Patterns that
    // are empty or hold a CR or a line feed are left out: they can only begin a line. With
    // `ignoreCase`, ASCII letters match in either case. Positions stay offsets in the file,
    // and every piece start is one, so a seek back to a piece reads it again as it was.
    void SplitBefore(std::span<const std::string_view> patterns, bool ignoreCase);
    bool Splits() const { return splitCount_ > 0; }
    // `piece` begins with one of those patterns: a piece read there may begin inside a line.
    bool BeginsWithSplit(std::string_view piece) const;

    // A decimal integer as "%d" reads it: white space skipped, an optional sign, digits.
    // False, with `value` untouched, when no digit follows. Values beyond 32 bits saturate.
    bool ReadInt(std::int32_t& value);

    // Offset of the next byte to be read.
    std::int64_t Position() const;
    bool Seek(std::int64_t offset);

    // True once a read of the file has failed; the failure reads as the end of the file.
    bool Failed() const { return failed_; }

    // The bytes from the read position on as the file holds them (CR LF pairs not joined),
    // for copying in blocks: at least `wanted` of them (at most half the buffer) unless the
    // file ends first. Empty at the end of the file.
    std::string_view Buffered(std::size_t wanted);
    // Moves the read position over `count` bytes of Buffered().
    void Consume(std::size_t count) { begin_ += count; }

private:
    // Makes at least `wanted` bytes available from the read position, or all that is left.
    bool Fill(std::size_t wanted);
    bool LoadAround(std::int64_t offset);
    int PeekByte();

    File& file_;
    std::unique_ptr<char[]> buffer_;  // not cleared: only bytes read into it are looked at
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::int64_t bufferOffset_ = 0;  // file offset of buffer_[0]
    bool atEnd_ = false;
    bool failed_ = false;
    // SplitBefore's patterns, in lower case when case is ignored.
    static constexpr std::size_t kSplitsMax = 16;
    std::array<LineBuffer, kSplitsMax> splits_;
    std::size_t splitCount_ = 0;
    bool splitIgnoringCase_ = false;

    // Where the first pattern begins in `bytes` after their first byte and before `before`.
    std::size_t SplitIn(std::string_view bytes, std::size_t before) const;
};

}  // namespace tarvoli
