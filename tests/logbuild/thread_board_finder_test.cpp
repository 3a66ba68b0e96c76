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
// Replies that quote a post begin their text with its number after a quote sign: the parent,
// a post of another thread, one no page shows, as a link's text. The board's own numbers are
// still the headers' alone, and the proposal is the one for the same pages without quotes.
TEST(ThreadBoardFinder, LeavesOutTheNumbersRepliesQuote)
{
    const std::vector<std::string> quotes = {
        "&gt;&gt;No.5",
        "&gt;&gt;No.3",
        "&gt;&gt;99",
        "<a href=\"#3\">&gt;&gt;3</a>",
        ">>No.1",
        "&gt;No.4",
        "\x81\x84\x81\x84No.5",
        "\x81\x84\x81\x84"
        "6",
    };
    const std::vector<ProfileSuggestion> plain =
        FindThreadBoard({ThreadPage(kNewer), ThreadPage(kOlder)}, false);
    ASSERT_FALSE(plain.empty());
    for (const std::string& quote : quotes) {
        SCOPED_TRACE(quote);
        // Every reply quotes, and so does every parent after the first thread's.
        auto quoting = [&](std::vector<std::vector<Post>> threads) {
            for (std::size_t t = 0; t < threads.size(); ++t) {
                for (std::size_t i = t == 0 ? 1 : 0; i < threads[t].size(); ++i) {
                    threads[t][i].text = quote + "<br>" + threads[t][i].text;
                }
            }
            return ThreadPage(threads);
        };
        const std::string newer = quoting(kNewer);
        const std::string older = quoting(kOlder);
        const std::vector<ProfileSuggestion> found = FindThreadBoard({newer, older}, false);
        ASSERT_FALSE(found.empty());
        const ProfileSuggestion& s = found.front();
        ASSERT_TRUE(s.replies.has_value());
        EXPECT_EQ(s.postMarker, plain.front().postMarker);
        EXPECT_EQ(s.replies->replyStart, "<hr class=r>");
        EXPECT_EQ(s.replies->numberBefore, "No.");
        EXPECT_EQ(s.replies->threadCounts, (std::vector<std::int64_t>{3, 3}));
        EXPECT_EQ(s.replies->replyCounts, (std::vector<std::int64_t>{3, 3}));
        EXPECT_EQ(s.reasons.postCounts, (std::vector<std::int64_t>{6, 6}));
    }
}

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

// Replies that go on on the line where the post before them ends, after a `<br>`: each begins
// as its parent's line does.
std::string JoinedPage(const std::vector<std::vector<int>>& threads)
{
    std::string page = "<html><body>\n";
    for (const auto& thread : threads) {
        page += "<div class=t>\n";
        for (std::size_t i = 0; i < thread.size(); ++i) {
            const std::string n = std::to_string(thread[i]);
            page += std::string(i == 0 ? "" : "<br>") + "<b class=s>re</b> <b>a</b> 2026/12/0" + n +
                    " 10:0" + n + " No." + n + " text " + n;
        }
        page += "\n<p class=button>reply</p>\n";
    }
    return page + "<div class=pages>[1]</div>\n</body></html>\n";
}

// A thread's own page, the thread on one line.
std::string ThreadLinePage(int last)
{
    std::string page = "<html><body>\n<h1>Thread</h1>\n<dl class=t>";
    for (int n = 1; n <= last; ++n) {
        page += "<dt>" + std::to_string(n) + " <b>a</b> 2026/12/0" + std::to_string(n) +
                " 10:00<dd>text<br>";
    }
    return page + "</dl>\n<hr><p>end</p>\n</body></html>\n";
}

TEST(ThreadBoardFinder, FindsRepliesThatShareALine)
{
    const struct {
        const char* name;
        std::string newer, older;
        std::string marker, replyStart, replyBoundary, replyEnd;
        bool inLines;
    } cases[] = {
        {"joined_after_a_tag", JoinedPage({{1, 7}, {5, 6}, {3, 4}}),
         JoinedPage({{5, 6}, {3, 4}, {1, 2}}), "<div class=t>", "<b class=s>", "<br>",
         "<p class=button>", false},
        {"a_thread_on_one_line", ThreadLinePage(6), ThreadLinePage(4), "<dl class=t>", "<dt>", "",
         "</dl>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ProfileSuggestion> found = FindThreadBoard({c.newer, c.older}, false);
        ASSERT_FALSE(found.empty());
        const ProfileSuggestion& s = found.front();
        ASSERT_TRUE(s.replies.has_value());
        EXPECT_EQ(s.postMarker, c.marker);
        EXPECT_EQ(s.replies->replyStart, c.replyStart);
        EXPECT_EQ(s.replies->replyBoundary, c.replyBoundary);
        EXPECT_EQ(s.replies->replyEnd, c.replyEnd);
        EXPECT_EQ(s.postsInLines, c.inLines);
    }
}

}  // namespace
}  // namespace tarvoli
