/*
 * Reaches a post's marker line by a remembered offset, or else by counting on from the nearest
 * indexed marker and remembering what it passes. With an index entry at post 1001, Seek(1010)
 * reads ten marker lines, and posts 1009 down to 1001 then take one seek each.
 */
#include "logbuild/post_seeker.h"

namespace tarvoli {

PostSeeker::Sought PostSeeker::Seek(std::int64_t k, LineBuffer& line)
{
    if (k >= first_ && k - first_ < known_) {
        if (!additions_.Seek(offsets_[static_cast<std::size_t>(k - first_)]) ||
            !additions_.ReadLine(line)) {
            return Sought::FileEnded;
        }
        return IsMarker(line) ? Sought::Found : Sought::Moved;
    }
    const MarkerIndex::Entry nearest = index_.NearestAtOrBefore(k);
    if (!additions_.Seek(nearest.offset)) {
        return Sought::FileEnded;
    }
    // Number 0 stands for no indexed marker: counting then starts with none seen and first_ at 1.
    std::int64_t seen = nearest.number > 0 ? nearest.number - 1 : 0;
    first_ = seen + 1;
    known_ = 0;
    if (nearest.number > 0) {
        // The indexed line must still be a marker line.
        if (!additions_.ReadLine(line)) {
            return Sought::FileEnded;
        }
        if (!IsMarker(line)) {
            return Sought::Moved;
        }
        ++seen;
        Remember(nearest.offset);
    }
    // markers_ reads through additions_ itself, so it goes on right after the indexed line.
    while (seen < k) {
        std::int64_t offset = 0;
        if (!markers_.NextMarker(line, offset)) {
            return Sought::FileEnded;
        }
        ++seen;
        Remember(offset);
    }
    return Sought::Found;
}

}  // namespace tarvoli
