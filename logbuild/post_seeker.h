#pragma once

#include <cstdint>
#include <memory>

#include "formats/line_buffer.h"
#include "formats/reading_rule.h"
#include "formats/text_reader.h"
#include "logbuild/marker_index.h"
#include "logbuild/post_reader.h"

namespace tarvoli {

// Finds the marker lines of posts k = n, n - 1, ..., 1, counting every marker line from the
// top: each opens a post (kMarkerInHead). The index gives a kept marker at or before
// post k; the marker lines counted on the way from there are remembered, so that the posts
// before k in that stretch, which come next, are found by one seek each.
class PostSeeker {
public:
    PostSeeker(TextReader& additions, const ReadingRule& rule, const MarkerIndex& index)
        : additions_(additions),
          markers_(additions, rule),
          index_(index),
          offsets_(std::make_unique_for_overwrite<std::int64_t[]>(kStretch))
    {
    }

    enum class Sought { Found, FileEnded, Moved };

    // Positions `additions` just after the marker line of post k and leaves that line in `line`.
    // Moved when a marker line seen before is no longer where it was: the page has changed.
    Sought Seek(std::int64_t k, LineBuffer& line);

    bool IsMarker(const LineBuffer& line) const { return markers_.IsMarker(line.view()); }
    // See PostReader::EndsKeptLines; `line` was just read from the additions page.
    bool EndsKeptLines(const LineBuffer& line) { return markers_.EndsKeptLines(line); }
    const ReadingRule& Rule() const { return markers_.Rule(); }

private:
    void Remember(std::int64_t offset)
    {
        if (known_ < kStretch) {
            offsets_[static_cast<std::size_t>(known_++)] = offset;
        }
    }

    static constexpr std::int64_t kStretch = 4096;
    TextReader& additions_;
    PostReader markers_;
    const MarkerIndex& index_;
    // offsets_[i]: marker line first_ + i. On the heap: an update may run on a dialog's stack.
    std::unique_ptr<std::int64_t[]> offsets_;
    std::int64_t first_ = 0;
    std::int64_t known_ = 0;
};

}  // namespace tarvoli
