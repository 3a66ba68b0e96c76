/*
 * Thins its table of offsets as markers come in, so a lookup for a recorded marker lands at most
 * stride_ - 1 markers short of it.
 */
#include "logbuild/marker_index.h"

namespace tarvoli {

MarkerIndex::MarkerIndex() : offsets_(std::make_unique_for_overwrite<std::int64_t[]>(kCapacity)) {}

void MarkerIndex::Add(std::int64_t offset)
{
    const std::int64_t index = count_++;
    if (index % stride_ != 0) {
        return;
    }
    // Marker 32769 finds the table full: slots 0 to 16383 then hold markers 1, 3, 5 and so on, and
    // it takes slot 16384.
    if (kept_ == kCapacity) {
        // Keep every other entry and take every other marker from now on.
        for (int i = 0; i < kCapacity / 2; ++i) {
            offsets_[static_cast<std::size_t>(i)] = offsets_[2 * static_cast<std::size_t>(i)];
        }
        kept_ = kCapacity / 2;
        stride_ *= 2;
        if (index % stride_ != 0) {
            return;
        }
    }
    offsets_[static_cast<std::size_t>(kept_++)] = offset;
}

MarkerIndex::Entry MarkerIndex::NearestAtOrBefore(std::int64_t k) const
{
    if (k < 1 || kept_ == 0) {
        return {};
    }
    // With stride_ 4, k = 10 gives slot 2, which is marker 9.
    std::int64_t slot = (k - 1) / stride_;
    if (slot >= kept_) {
        slot = kept_ - 1;
    }
    return {slot * stride_ + 1, offsets_[static_cast<std::size_t>(slot)]};
}

}  // namespace tarvoli
