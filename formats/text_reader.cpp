/*
 * Reads a file through one sliding buffer and hands its bytes out as pieces of lines, whole lines,
 * single bytes, integers or raw blocks. The bytes from begin_ up to end_ are loaded but not yet
 * read, and bufferOffset_ is the file offset of the buffer's first byte. Reading calls advance
 * begin_ and turn to Fill when too little is left, so they share one position and can follow each
 * other in any order. Patterns set through SplitBefore change where ReadLine cuts until they are
 * set again. A read error ends reading as the end of the file does, with failed_ telling the two
 * apart.
 */
#include "formats/text_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "formats/line_pieces.h"
#include "formats/text_ops.h"

namespace tarvoli {

namespace {

// CopyRest takes blocks of half this size and reads a shorter view as the end of the file, so its
// block size and this one must change together.
constexpr std::size_t kBufferSize = std::size_t{256} * 1024;
// Kept before the read position when the buffer moves on, so that a look-ahead of a few
// lines seeks back without reading the file again.
constexpr std::size_t kKeptBehind = std::size_t{4} * 1024;
// 224 KB before the target of a backward seek, which leaves 32 KB of the buffer for what follows
// it.
constexpr std::size_t kLoadedBehind = kBufferSize - std::size_t{32} * 1024;

// A line feed counts as space, so ReadInt goes on over line ends to find its number.
bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

TextReader::TextReader(File& file)
    : file_(file), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize))
{
}

// Tries to have `wanted` bytes unread. True does not promise them: the call that meets the end of
// the file still returns true, so callers look at end_ - begin_ afterwards. `wanted` must fit
// beside the kept 4 KB; with no room left, a read of zero bytes would pass for the end of the
// file.
bool TextReader::Fill(std::size_t wanted)
{
    if (atEnd_) {
        return false;
    }
    // Moving the bytes down changes what earlier views into the buffer show; bufferOffset_ grows
    // by the same amount, so Position() stays the same.
    if (begin_ + wanted > kBufferSize) {
        const std::size_t from = begin_ - std::min(begin_, kKeptBehind);
        std::memmove(buffer_.get(), buffer_.get() + from, end_ - from);
        bufferOffset_ += static_cast<std::int64_t>(from);
        end_ -= from;
        begin_ -= from;
    }
    while (end_ - begin_ < wanted) {
        const std::int64_t got = file_.Read(buffer_.get() + end_, kBufferSize - end_);
        if (got < 0) {
            failed_ = true;
            atEnd_ = true;
            return false;
        }
        if (got == 0) {
            atEnd_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return true;
}

void TextReader::SplitBefore(std::span<const std::string_view> patterns, bool ignoreCase)
{
    splitCount_ = 0;
    splitIgnoringCase_ = ignoreCase;
    for (const std::string_view pattern : patterns) {
        // ReadLine looks only kLineMax bytes past a piece and cuts within lines, so a longer
        // pattern or one with a line end could not be found reliably. An empty one would match
        // everywhere.
        if (pattern.empty() || pattern.size() >= kLineMax ||
            pattern.find_first_of("\r\n") != std::string_view::npos || splitCount_ == kSplitsMax) {
            continue;
        }
        LineBuffer& kept = splits_[splitCount_++];
        kept.Assign(pattern);
        if (ignoreCase) {
            for (std::size_t i = 0; i < kept.length; ++i) {
                kept.bytes[i] = AsciiLower(kept.bytes[i]);
            }
        }
    }
}

bool TextReader::BeginsWithSplit(std::string_view piece) const
{
    for (std::size_t i = 0; i < splitCount_; ++i) {
        const std::string_view pattern = splits_[i].view();
        if (splitIgnoringCase_ ? StartsWithIgnoringCase(piece, pattern)
                               : StartsWith(piece, pattern)) {
            return true;
        }
    }
    return false;
}

// The earliest pattern start in `bytes` from 1 up to `before`, or `before` when there is none. The
// search begins at 1 because a piece that opens with a pattern would otherwise be cut to nothing
// and reading would never advance. With `before` 10 and a 4-byte pattern the window is 13 bytes,
// so the last start tried is 9.
std::size_t TextReader::SplitIn(std::string_view bytes, std::size_t before) const
{
    std::size_t first = before;
    for (std::size_t i = 0; i < splitCount_; ++i) {
        const std::string_view pattern = splits_[i].view();
        // Only a start before the best so far can do better.
        const std::string_view window = bytes.substr(0, first - 1 + pattern.size());
        const std::size_t at =
            splitIgnoringCase_ ? FindIgnoringCase(window, pattern, 1) : window.find(pattern, 1);
        if (at != std::string_view::npos && at < first) {
            first = at;
        }
    }
    return first;
}

bool TextReader::ReadLine(LineBuffer& line)
{
    // A pattern that begins within a piece may end up to its length past it.
    const std::size_t wanted = splitCount_ > 0 ? kPieceSpan + kLineMax : kPieceSpan;
    if (end_ - begin_ < wanted) {
        Fill(wanted);
    }
    const std::size_t available = end_ - begin_;
    if (available == 0) {
        return false;
    }
    const char* start = buffer_.get() + begin_;
    LinePiece piece = FirstPiece({start, available});
    if (splitCount_ > 0 && piece.size > 1) {
        const std::size_t split = SplitIn({start, available}, piece.size);
        if (split < piece.size) {
            // No line-end bytes belong to the cut piece, so it gets no line feed and ReadWholeLine
            // joins it to the next one.
            piece = {0, split, 0};
        }
    }
    std::memcpy(line.bytes.data(), start, piece.size);
    if (piece.EndsLine()) {
        line.bytes[piece.size] = '\n';
    }
    line.length = piece.ReadLength();
    begin_ += piece.End();
    return true;
}

void TextReader::SkipPiecesNotStartingWith(std::string_view prefix)
{
    // Without line-end bytes in it, the prefix compares with the bytes as the file holds them
    // exactly as with the piece read from them.
    // Pieces cut at patterns are ReadLine's alone to find.
    if (splitCount_ > 0 || prefix.empty() || prefix.size() >= kLineMax ||
        prefix.find_first_of("\r\n") != std::string_view::npos) {
        return;
    }
    // Stops with the position at the start of the matching piece, still unread, or at the end of
    // the file.
    for (;;) {
        if (end_ - begin_ < kPieceSpan) {
            Fill(kPieceSpan);
        }
        const std::size_t available = end_ - begin_;
        if (available == 0) {
            return;
        }
        const char* start = buffer_.get() + begin_;
        if (*start == prefix.front() && available >= prefix.size() &&
            std::memcmp(start, prefix.data(), prefix.size()) == 0) {
            return;
        }
        begin_ += FirstPiece({start, available}).End();
    }
}

// Skips one ReadLine piece, which for a long or split line is only part of it.
bool TextReader::SkipLine()
{
    LineBuffer scratch;
    return ReadLine(scratch);
}

// An empty line gives true with an empty text; false means nothing was left to read.
bool TextReader::ReadWholeLine(std::string& line)
{
    line.clear();
    LineBuffer piece;
    bool any = false;
    while (ReadLine(piece)) {
        any = true;
        line.append(piece.view());
        if (piece.EndsWithLineFeed()) {
            line.pop_back();
            break;
        }
    }
    return any;
}

int TextReader::PeekByte()
{
    if (begin_ == end_ && !Fill(1)) {
        return -1;
    }
    if (begin_ == end_) {
        return -1;
    }
    // Unsigned, so that byte 0xFF is not taken for the -1 of the end.
    return static_cast<unsigned char>(buffer_[begin_]);
}

// On false `value` is untouched, but the spaces and a sign before the missing digits are already
// consumed.
bool TextReader::ReadInt(std::int32_t& value)
{
    int c = PeekByte();
    while (c >= 0 && IsSpace(c)) {
        ++begin_;
        c = PeekByte();
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++begin_;
        c = PeekByte();
    }
    if (c < '0' || c > '9') {
        return false;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    while (c >= '0' && c <= '9') {
        // Growth stops once the value is out of range, which keeps the 64-bit sum from overflowing
        // while the remaining digits are still consumed. 99999999999 stops at 9999999999 and gives
        // 2147483647; -2147483648 comes out exact.
        if (magnitude <= kMax + 1) {
            magnitude = magnitude * 10 + (c - '0');
        }
        ++begin_;
        c = PeekByte();
    }
    if (negative) {
        value = static_cast<std::int32_t>(magnitude > kMax + 1 ? -(kMax + 1) : -magnitude);
    } else {
        value = static_cast<std::int32_t>(magnitude > kMax ? kMax : magnitude);
    }
    return true;
}

// Consumes nothing and may return more than `wanted`. The view holds only until the next call that
// fills the buffer or seeks out of it.
std::string_view TextReader::Buffered(std::size_t wanted)
{
    if (end_ - begin_ < wanted) {
        Fill(std::min(wanted, kBufferSize / 2));
    }
    return {buffer_.get() + begin_, end_ - begin_};
}

std::int64_t TextReader::Position() const
{
    return bufferOffset_ + static_cast<std::int64_t>(begin_);
}

bool TextReader::Seek(std::int64_t offset)
{
    // The end of the buffer counts as inside: the file itself stands there, so the next Fill
    // carries on from it.
    if (offset >= bufferOffset_ && offset <= bufferOffset_ + static_cast<std::int64_t>(end_)) {
        begin_ = static_cast<std::size_t>(offset - bufferOffset_);
        return true;
    }
    if (offset < bufferOffset_ && LoadAround(offset)) {
        return true;
    }
    if (!file_.Seek(offset)) {
        failed_ = true;
        return false;
    }
    bufferOffset_ = offset;
    begin_ = 0;
    end_ = 0;
    // A seek revives a reader that met the end of the file, but not one whose reading failed.
    atEnd_ = failed_;
    return true;
}

// Posts are sought from the bottom of a page upwards: a seek back out of the buffer loads
// the stretch before the target too, so that the next few seeks land inside the buffer.
bool TextReader::LoadAround(std::int64_t offset)
{
    // For offset 1000000 the load starts at 770624 and `behind` is 229376; near the start of the
    // file it begins at 0.
    const std::int64_t start =
        std::max<std::int64_t>(0, offset - static_cast<std::int64_t>(kLoadedBehind));
    const auto behind = static_cast<std::size_t>(offset - start);
    if (failed_ || behind == 0 || !file_.Seek(start)) {
        return false;
    }
    bufferOffset_ = start;
    begin_ = 0;
    end_ = 0;
    atEnd_ = false;
    // A single read may return less than asked, and begin_ must not be set past the loaded bytes.
    while (end_ < behind) {
        const std::int64_t got = file_.Read(buffer_.get() + end_, kBufferSize - end_);
        if (got <= 0) {
            // Left to the plain seek, which meets the same end or error on the next read.
            bufferOffset_ = 0;
            end_ = 0;
            return false;
        }
        end_ += static_cast<std::size_t>(got);
    }
    begin_ = behind;
    return true;
}

}  // namespace tarvoli
