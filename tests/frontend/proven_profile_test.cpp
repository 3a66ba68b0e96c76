#include "frontend/proven_profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "tests/support/sample_board.h"

namespace tarvoli::testing {
namespace {

// Stops at its `asks`-th question, and counts them.
class StopAt : public SuggestionControl {
public:
    explicit StopAt(int asks) : left_(asks) {}
    bool Stopped() const override { return left_-- <= 0; }
    void PagesRead() override { ++pagesRead; }
    int Asked(int from) const { return from - left_; }
    int pagesRead = 0;

private:
    mutable int left_;
};

// A proven profile leaves the pages alone and its trial folders gone; given up at any of its
// steps (the pages' first reading, the analysis, each trial), it ends as given up, having
// written nothing either.
TEST(ProvenProfile, GivenUpAtAnyStepItEndsAndLeavesNothing)
{
    MemoryFileSystem fs;
    const std::vector<std::string> pages = {"new.html", "old.html"};
    fs.Put(pages[0], BoardPage(30, 11));
    fs.Put(pages[1], BoardPage(26, 7));
    StopAt never(INT_MAX);
    const ProvenProfile proven = SuggestProvenProfile(fs, pages, SuggestedBy::CommandLine, &never);
    ASSERT_TRUE(proven.file) << (proven.fault ? MessageOf(*proven.fault) : "not proven");
    EXPECT_EQ(never.pagesRead, 1);
    EXPECT_EQ(proven.trial.notRemoved, "");
    EXPECT_EQ(fs.FileCount(), 2u);
    EXPECT_EQ(fs.FolderCount(), 0u);
    const int every = never.Asked(INT_MAX);
    ASSERT_GT(every, 2);
    for (int asks = 0; asks < every; ++asks) {
        SCOPED_TRACE(asks);
        StopAt control(asks);
        const ProvenProfile stopped =
            SuggestProvenProfile(fs, pages, SuggestedBy::CommandLine, &control);
        ASSERT_TRUE(stopped.fault);
        EXPECT_EQ(*stopped.fault, SuggestionFault::Cancelled);
        EXPECT_FALSE(stopped.file);
        // Asked once more at most, to tell a given-up reading from a failed one: nothing goes
        // on after the answer.
        EXPECT_LE(control.Asked(asks), asks + 2);
        EXPECT_EQ(fs.FileCount(), 2u);
        EXPECT_EQ(fs.FolderCount(), 0u);
        EXPECT_EQ(fs.Get(pages[0]), BoardPage(30, 11));
    }
}

}  // namespace
}  // namespace tarvoli::testing
