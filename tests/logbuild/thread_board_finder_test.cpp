#include "logbuild/thread_board_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvoli {
namespace {

struct Post {
    int number;
    std::string text;
};

// A thread board's page: each thread a heading, its parent's header with the number, each
// reply a rule then its header, and a reply button after the last post.
std::string ThreadPage(const std::vector<std::vector<Post>>& threads, bool button = true)
{
    std::string page = "<html><head><title>Board</title></head><body>\n<h1>Board</h1>\n";
    for (const auto& thread : threads) {
        page += "<div class=\"t\">\n";
        for (std::size_t i = 0; i < thread.size(); ++i) {
            const std::string n = std::to_string(thread[i].number);
            page += i == 0 ? "<p>By <b>a</b> 2026/12/0" + n.substr(n.size() - 1) + " 10:0" +
                                 n.substr(n.size() - 1) + " No." + n + "\n"
                           : "<hr class=r>\n<b>b</b> 2026/12/0" + n.substr(n.size() - 1) + " 11:0" +
                                 n.substr(n.size() - 1) + " <i>No." + n + "</i>\n";
            page += "<blockquote>" + thread[i].text + "</blockquote>\n";
        }
        if (button) {
            page += "<p class=button><a href=\"res?no=" + std::to_string(thread[0].number) +
                    "\">reply</a></p>\n";
        }
    }
    return page + "<div class=pages>[1]</div>\n</body></html>\n";
}

const std::vector<std::vector<Post>> kNewer = {
    {{1, "first"}, {7, "back"}}, {{5, "five"}, {6, "six"}}, {{3, "three"}, {4, "four"}}};
const std::vector<std::vector<Post>> kOlder = {
    {{5, "five"}, {6, "six"}}, {{3, "three"}, {4, "four"}}, {{1, "first"}, {2, "two"}}};

TEST(ThreadBoardFinder, ProposesRepliesAsPostsFromThePages)
{
    const std::string newer = ThreadPage(kNewer);
    const std::string older = ThreadPage(kOlder);
    const std::vector<ProfileSuggestion> found = FindThreadBoard({newer, older}, false);
    ASSERT_FALSE(found.empty());
    const ProfileSuggestion& s = found.front();
    ASSERT_TRUE(s.replies.has_value());
    EXPECT_EQ(s.postMarker, "<div class=\"t\">");
    EXPECT_EQ(s.replies->replyStart, "<hr class=r>");
    EXPECT_EQ(s.replies->replyEnd, "<p class=button>");
    EXPECT_EQ(s.replies->numberBefore, "No.");
    EXPECT_EQ(s.replies->dateBefore, "</b>");
    EXPECT_TRUE(s.replies->byNumber);
    EXPECT_EQ(s.endBlockLines, std::vector<std::string>{"<div class=pages>["});
    EXPECT_EQ(s.replies->threadCounts, (std::vector<std::int64_t>{3, 3}));
    EXPECT_EQ(s.replies->replyCounts, (std::vector<std::int64_t>{3, 3}));
    EXPECT_EQ(s.title, "Board");
}

// Blocks that are no threads give no reply profile: a flat board's post that quotes its own
// number, and threads that nothing closes after their last post.
TEST(ThreadBoardFinder, WhatIsNoThreadBoardGivesNone)
{
    std::vector<std::vector<Post>> quoting = kOlder;
    quoting[1][1].text = "as No.4 said";
    const struct {
        const char* name;
        std::string newer, older;
    } cases[] = {
        {"a post quotes a number", ThreadPage(kNewer), ThreadPage(quoting)},
        {"no line closes a thread", ThreadPage(kNewer, false), ThreadPage(kOlder, false)},
        {"one post a block", ThreadPage({{{3, "a"}}, {{2, "b"}}}),
         ThreadPage({{{2, "b"}}, {{1, "c"}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(FindThreadBoard({c.newer, c.older}, false).empty());
    }
}

}  // namespace
}  // namespace tarvoli
