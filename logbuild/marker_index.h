#pragma once

#include <cstdint>
#include <memory>

namespace tarvoli {

// Where marker lines start in a page, kept in fixed memory: every stride-th marker's offset,
// the stride doubling whenever the table fills. Marker k is found by seeking to the nearest
// kept one before it and counting on, instead of reading the page again from the top.
class MarkerIndex {
public:
    // The table lives on the heap, allocated once: an update may run on a dialog's stack.
    MarkerIndex();

    // Records the next marker line (numbered 1, 2, ... from the top) starting at `offset`.
    void Add(std::int64_t offset);
    // The nearest kept marker at or before marker `k` (k >= 1): its number and offset.
    // Number 0 at offset 0 means: start from the top.
    struct Entry {
        std::int64_t number = 0;
        std::int64_t offset = 0;
    };
    Entry NearestAtOrBefore(std::int64_t k) const;
    std::int64_t Count() const { return count_; }
    // Forgets every marker, as a new index.
    void Clear()
    {
        kept_ = 0;
        stride_ = 1;
        count_ = 0;
    }

private:
    // 256 KiB: a page of up to this many new posts finds each one by a single seek.
    static constexpr int kCapacity = 32768;
    std::unique_ptr<std::int64_t[]> offsets_;  // offsets_[i] is marker i * stride_ + 1
    int kept_ = 0;
    std::int64_t stride_ = 1;
    std::int64_t count_ = 0;
};

}  // namespace tarvoli
