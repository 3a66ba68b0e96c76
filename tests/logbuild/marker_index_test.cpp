#include "logbuild/marker_index.h"

#include <gtest/gtest.h>

#include "logbuild/find_new_posts.h"

namespace tarvoli {
namespace {

TEST(MarkerIndex, FindsTheNearestKeptMarkerWhateverTheCount)
{
    for (const std::int64_t count : {1, 100, 4096, 4097, 20000, 1000000}) {
        MarkerIndex index;
        for (std::int64_t n = 1; n <= count; ++n) {
            index.Add(n * 10);  // marker n starts at offset 10n
        }
        EXPECT_EQ(index.Count(), count);
        std::int64_t largestGap = 0;
        for (std::int64_t k = 1; k <= count; k += (k < 5000 ? 1 : 997)) {
            const MarkerIndex::Entry e = index.NearestAtOrBefore(k);
            ASSERT_GE(e.number, 1) << k;
            ASSERT_LE(e.number, k) << k;
            ASSERT_EQ(e.offset, e.number * 10) << k;
            largestGap = std::max(largestGap, k - e.number);
        }
        // Fixed memory still keeps the markers close together.
        EXPECT_LE(largestGap, count / 2048 + 1) << count;
    }
}

TEST(MarkerIndex, AnEmptyIndexStartsFromTheTop)
{
    const MarkerIndex index;
    EXPECT_EQ(index.NearestAtOrBefore(5).number, 0);
    EXPECT_EQ(index.NearestAtOrBefore(5).offset, 0);
}

TEST(MarkerIndex, TheFirstPassResultFitsOnADialogStack)
{
    // The update runs inside a dialog handler; its table of offsets must not be on the stack.
    EXPECT_LE(sizeof(MarkerIndex), 64u);
    EXPECT_LE(sizeof(NewPostScan), 512u);
}

}  // namespace
}  // namespace tarvoli
