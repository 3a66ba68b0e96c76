#pragma once

#include <array>
#include <cstdint>

#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/text_reader.h"
#include "system/file_system.h"

namespace tarvoli {

// The identifying lines of the last 1,000 posts added, in fixed memory; older ones are
// forgotten as new ones come.
class KnownPosts {
public:
    static constexpr std::size_t kCapacity = 1000;

    void Add(const LineBuffer& idLine);
    // Byte for byte, as read.
    bool Contains(const LineBuffer& idLine) const;
    void AddAll(const KnownPosts& other);
    void Clear() { count_ = 0; }
    std::int64_t Count() const { return count_; }

private:
    std::array<LineBuffer, kCapacity> lines_{};
    std::array<std::uint64_t, kCapacity> hashes_{};
    std::int64_t count_ = 0;  // added in all; slot i % kCapacity holds the i-th
};

// Whether a log keeps each post's identifying line where the page had it: only the marker
// line and the kept lines are copied as they stand.
bool LogKeepsIdentifyingLines(const LogHeader& header);

// Whether the log holds a post: a log whose line 2 names one does; a base log that took none
// has an empty line 2 and no marker line after its header. Reads on from the reader's position
// (just after the header's footer-text line) only for an empty line 2. False on a read error.
bool ReadLogHoldsPosts(TextReader& log, const LogHeader& header, bool& holds);

// Reads the log's posts from the reader's position (just after the header's footer-text
// line) and keeps their identifying lines. False on a read error.
bool ReadKnownPosts(TextReader& log, const LogHeader& header, KnownPosts& known);

// Keeps the identifying lines of the log's last 1,000 posts, read from its tail. False on a
// read error.
bool ReadLastKnownPosts(File& log, const LogHeader& header, KnownPosts& known);

}  // namespace tarvoli
