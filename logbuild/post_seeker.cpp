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
    std::int64_t seen = nearest.number > 0 ? nearest.number - 1 : 0;
    first_ = seen + 1;
    known_ = 0;
    bool atIndexed = nearest.number > 0;
    while (seen < k) {
        const std::int64_t offset = additions_.Position();
        if (!additions_.ReadLine(line)) {
            return Sought::FileEnded;
        }
        const bool marker = IsMarker(line);
        if (atIndexed && !marker) {
            return Sought::Moved;
        }
        atIndexed = false;
        if (marker) {
            ++seen;
            if (known_ < kStretch) {
                offsets_[static_cast<std::size_t>(known_++)] = offset;
            }
        }
    }
    return Sought::Found;
}

}  // namespace tarvoli
