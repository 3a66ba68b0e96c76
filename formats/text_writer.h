#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "system/file_system.h"

namespace tarvoli {

// Writes a file in text mode: every line feed is stored as CR LF. Texts go out exactly as
// held, nothing added. A failure is sticky: once Ok() is false every later call is a no-op.
class TextWriter {
public:
    explicit TextWriter(File& file);

    void Write(std::string_view text);
    // Bytes already in their form on disk, stored unchanged: every line feed in them must
    // follow a CR. Counts as writing the text that reads back from them.
    void WriteRaw(std::string_view bytes);
    // Bytes as a file holds them, written as reading them in text mode and writing what was
    // read would: a line feed that follows a CR stays as it is, any other gains its CR.
    // `before` is the byte before them.
    void WriteAsRead(std::string_view bytes, char before);
    // "%d\n".
    void WriteIntLine(std::int32_t value);
    // Bytes already written to the file through this writer, on disk (CR LF counted as two).
    std::int64_t Position() const { return written_ + static_cast<std::int64_t>(pendingSize_); }
    // Drops everything written after `position`, an earlier Position() at which LastByte()
    // was `lastByte`.
    void TruncateTo(std::int64_t position, int lastByte);
    // The last byte given to Write, or -1 when nothing was written.
    int LastByte() const { return lastByte_; }
    bool Flush();
    bool Ok() const { return ok_; }
    // While set, every byte stored from now on is stored through `copy` too, in the blocks
    // that reach this file (its failure is its own); TruncateTo drops bytes from this file
    // alone. Null ends it. Either way what is waiting goes out first.
    void MirrorTo(TextWriter* copy);

private:
    void Put(std::string_view bytes);
    void WriteOut(std::string_view bytes);
    void PutLineFeedsAsCrLf(std::string_view text, char before, bool pairsStay);

    File& file_;
    std::unique_ptr<char[]> pending_;  // its first pendingSize_ bytes are waiting
    std::size_t pendingSize_ = 0;
    std::int64_t written_ = 0;
    int lastByte_ = -1;
    TextWriter* mirror_ = nullptr;
    bool ok_ = true;
};

}  // namespace tarvoli
