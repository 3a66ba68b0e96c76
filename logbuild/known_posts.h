#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/identity_rule.h"
#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/reading_rule.h"
#include "formats/text_reader.h"
#include "system/file_system.h"

namespace tarvoli {

// The identities of the last 1,000 posts added; older ones are forgotten as new ones come,
// so it never holds more. Two identities are the same when all their lines are.
class KnownPosts {
public:
    static constexpr std::size_t kCapacity = 1000;

    void Add(const LineBuffer& idLine);
    // A post without an identity is not kept. `tag` goes with it: where the post stands.
    void Add(const PostIdentity& identity, std::int64_t tag = 0);
    // Byte for byte, as read.
    bool Contains(const LineBuffer& idLine) const;
    bool Contains(const PostIdentity& identity) const;
    // The tag of a post kept with `identity`, if one is.
    std::optional<std::int64_t> TagOf(const PostIdentity& identity) const;
    void AddAll(const KnownPosts& other);
    void Clear();
    std::int64_t Count() const { return count_; }
    // Calls `visit(identity)` for each identity kept.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const PostIdentity& identity : identities_) {
            visit(identity);
        }
    }

private:
    // Once full, slot i % kCapacity holds the i-th added.
    std::vector<PostIdentity> identities_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::int64_t> tags_;
    std::int64_t count_ = 0;  // added in all
};

// Whether a log keeps each post's identity lines where the page had them: only the marker
// line and the kept lines are copied as they stand. Lines found by begin-with texts may
// stand anywhere in the post: they are kept when no line is dropped by number (dropping by
// a begin-with text spares identity lines) and no line of the replacement text, written
// before them, begins with one of the texts.
bool LogKeepsIdentifyingLines(const ReadingRule& rule);

// Whether the log holds a post: a log whose head names one does; a base log that took none
// has an empty line 2 (type 2: only empty identity lines) and no marker line after its header.
// Reads on from the reader's position (just after the header) only when the head names none.
// False on a read error.
bool ReadLogHoldsPosts(TextReader& log, const ReadingRule& rule, const LogHeader& header,
                       bool& holds);

// Reads the log's posts from the reader's position (just after the header's footer-text
// line) and keeps their identities, each tagged with where its marker line starts. False on
// a read error.
bool ReadKnownPosts(TextReader& log, const ReadingRule& rule, KnownPosts& known);

// Keeps the identities of the log's last 1,000 posts, read from its tail, tagged as
// ReadKnownPosts tags them. False on a read error.
bool ReadLastKnownPosts(File& log, const ReadingRule& rule, KnownPosts& known);

}  // namespace tarvoli
