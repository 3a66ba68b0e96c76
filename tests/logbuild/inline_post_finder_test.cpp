/*
 * Builds two savings of a board whose posts share one line, a newer and an older, and checks the
 * single profile that FindPostsInLines proposes from them. The same posts on lines of their own
 * must give no proposal.
 */
#include "logbuild/inline_post_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvoli {
namespace {

// Every post of the page on one line, after a notice that opens as the posts do.
std::string SharedLinePage(int newest, int oldest, bool oneLine = true)
{
    std::string page = "<html><body>\n<hr><b>notice</b>\n";
    for (int n = newest; n >= oldest; --n) {
        // Single digits only: the date and the time put a 0 before the number, so 10 would give
        // 2026/12/010.
        const std::string id = std::to_string(n);
        page += "<hr>[<a href=\"res?no=" + id + "\" name=\"" + id + "\">" + id +
                "</a>] Date: 2026/12/0" + id + " 10:0" + id + "<br>text " + id +
                (oneLine ? "" : "\n");
    }
    return page + "<div class=foot>end</div>\n</body></html>\n";
}

TEST(InlinePostFinder, ProposesPostsInsideLinesWithTheirNumberAndDate)
{
    const std::string newer = SharedLinePage(6, 3);
    const std::string older = SharedLinePage(4, 1);
    const std::vector<ProfileSuggestion> found = FindPostsInLines({newer, older}, false);
    ASSERT_EQ(found.size(), 1u);
    const ProfileSuggestion& s = found.front();
    EXPECT_TRUE(s.postsInLines);
    // The marker stops just before the number, where the posts begin to differ, and is longer than
    // the hr tag that the notice shares with them.
    EXPECT_EQ(s.postMarker, "<hr>[<a href=\"res?no=");
    EXPECT_EQ(s.idLineStarts, (std::vector<std::string>{"name=\"", "Date:"}));
    EXPECT_EQ(s.endBlockLines, std::vector<std::string>{"<div class=foot>"});
    EXPECT_EQ(s.footerText, "</body></html>");
    EXPECT_EQ(s.linesSharingPosts, 1);
    EXPECT_EQ(s.reasons.postCounts, (std::vector<std::int64_t>{4, 4}));
}

TEST(InlinePostFinder, PostsOnLinesOfTheirOwnGiveNone)
{
    const std::string newer = SharedLinePage(6, 3, false);
    const std::string older = SharedLinePage(4, 1, false);
    EXPECT_TRUE(FindPostsInLines({newer, older}, false).empty());
}

}  // namespace
}  // namespace tarvoli
