// The sample boards that print posts inside lines and the thread boards: their truth must
// agree with their pages, and their histories must hold what the boards are made for, so that
// the readings that archive them are checked on something true.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/text_encoding.h"
#include "tests/support/case_label.h"
#include "tests/support/sample_board/hidden_reply_board.h"
#include "tests/support/sample_board/joined_reply_board.h"
#include "tests/support/sample_board/marker_reply_board.h"
#include "tests/support/sample_board/per_thread_board.h"
#include "tests/support/sample_board/posts_line_board.h"
#include "tests/support/sample_board/thread_line_board.h"

namespace tarvoli::testing {
namespace {

using namespace tarvoli::testing::boards;

struct TruthRow {
    const char* name;
    // Builds the board's whole history for one way of saving. Rows use a plain function pointer,
    // so boards that return a ThreadHistory go through the small wrappers below.
    BoardHistory (*history)(Saved);
    Saved saved;
    bool utf8;
    // What opens the posts (as served; a line feed first for a text that opens a line):
    // each occurrence on a page opens one, whole or cut, but for `notices` a page.
    std::vector<std::string> markers;
    // Openings on each page that belong to no post. The count is exact: one more or one fewer
    // fails the test.
    int notices = 0;
};

// This wrapper and the three after it drop the thread keys and keep the saves and the truth, which
// is all the page tests read.
BoardHistory Marker(Saved saved)
{
    return MarkerReplyBoard(saved).board;
}
BoardHistory Joined(Saved saved)
{
    return JoinedReplyBoard(saved).board;
}
BoardHistory Hidden(Saved saved)
{
    return HiddenReplyBoard(saved).board;
}
BoardHistory PerThread(Saved saved)
{
    return PerThreadBoard(saved).board;
}

// Each board appears twice, as served and as saved from the DOM. Markers are written as served in
// both rows; the test converts them for the DOM rows.
const TruthRow kRows[] = {
    {"PostsLine", PostsLineBoard, Saved::Served, true, {std::string(kPostsLineMarker)}, 1},
    {"PostsLineDom", PostsLineBoard, Saved::Dom, true, {std::string(kPostsLineMarker)}, 1},
    {"ThreadLine", ThreadLineBoard, Saved::Served, true, {"<dt>"}},
    {"ThreadLineDom", ThreadLineBoard, Saved::Dom, true, {"<dt>"}},
    {"MarkerReply",
     Marker,
     Saved::Served,
     false,
     {"<hr noshade size=1 width='85%'>", "<table width=\"100%\" cellpadding=4>"}},
    {"MarkerReplyDom",
     Marker,
     Saved::Dom,
     false,
     {"<hr noshade size=1 width='85%'>", "<table width=\"100%\" cellpadding=4>"}},
    {"JoinedReply", Joined, Saved::Served, false, {"<b style=\"color:#000080\">"}},
    {"JoinedReplyDom", Joined, Saved::Dom, false, {"<b style=\"color:#000080\">"}},
    {"HiddenReply",
     Hidden,
     Saved::Served,
     false,
     {"<table border=0><tr>", "\n<input type=checkbox"}},
    {"HiddenReplyDom",
     Hidden,
     Saved::Dom,
     false,
     {"<table border=0><tr>", "\n<input type=checkbox"}},
    {"PerThread", PerThread, Saved::Served, false, {"<dt>"}},
    {"PerThreadDom", PerThread, Saved::Dom, false, {"<dt>"}},
};

using ::tarvoli::testing::PrintTo;

std::size_t Count(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    // Moves on by one character, not by the length of `part`, so overlapping matches count: "aa"
    // is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A post up to the line end or the `<br>` after its number ("No."), or else up to its first
// line end: what an edit or a cut text leaves as it was.
std::string_view HeaderOf(std::string_view post)
{
    const std::size_t number = post.find("No.");
    const std::size_t from = number == std::string_view::npos ? 0 : number;
    // npos is the largest value, so min picks whichever end was found. For "No.5 name<br>text\n"
    // the header is "No.5 name". With neither end the result is empty, and callers must not take
    // two empty headers for a match.
    const std::size_t end = std::min(post.find('\n', from), post.find("<br>", from));
    return end == std::string_view::npos ? std::string_view() : post.substr(0, end);
}

class BoardTruthTest : public ::testing::TestWithParam<TruthRow> {};

TEST_P(BoardTruthTest, TheTruthAgreesWithThePages)
{
    const TruthRow& row = GetParam();
    const BoardHistory history = row.history(row.saved);
    // With a single save nothing could change between saves, and the histories are about such
    // changes.
    ASSERT_GE(history.saves.size(), 2u);
    std::set<std::string> identities;
    for (const TruePost& post : history.truth) {
        SCOPED_TRACE(post.identity);
        EXPECT_TRUE(identities.insert(post.identity).second) << "an identity told twice";
        // firstSave counts from 0. A negative value turns into a huge one in the cast and fails
        // here, before it is used as an index.
        ASSERT_LT(static_cast<std::size_t>(post.firstSave), history.saves.size());
        std::size_t shown = 0;
        for (const std::string& page :
             history.saves[static_cast<std::size_t>(post.firstSave)].pages) {
            const std::size_t onPage = Count(page, post.bytes);
            // The limit holds for one page at a time. A post may stand on several pages of a save,
            // such as an index page and its thread's own page, so the sum is only asked to be at
            // least 1.
            EXPECT_LE(onPage, 1u) << "a post twice on one page";
            shown += onPage;
        }
        EXPECT_GE(shown, 1u) << "the save that first shows it";
    }
    for (const BoardSave& save : history.saves) {
        ASSERT_FALSE(save.pages.empty());
        for (const std::string& page : save.pages) {
            if (row.utf8) {
                EXPECT_TRUE(IsValidUtf8(page));
            }
            // Marks of a DOM save: line feeds alone, no links left relative with "./", and no tag
            // name that opens with a capital.
            if (row.saved == Saved::Dom) {
                EXPECT_EQ(page.find('\r'), std::string::npos);
                EXPECT_EQ(page.find("href=\"./"), std::string::npos);
                for (std::size_t at = page.find('<'); at != std::string::npos;
                     at = page.find('<', at + 1)) {
                    // For a `<` at the very end of the page, at + 1 is the string's size, where
                    // operator[] gives a null character, so the test holds there too.
                    EXPECT_FALSE(page[at + 1] >= 'A' && page[at + 1] <= 'Z') << page.substr(at, 20);
                }
            } else {
                // Equal counts mean that each line feed is half of a CR LF pair. Pages in UTF-8
                // are not held to this.
                EXPECT_EQ(Count(page, "\n"), row.utf8 ? Count(page, "\n") : Count(page, "\r\n"));
            }
        }
    }
}

// Every opening of a post on a page opens one of the truth's posts: none is left out.
TEST_P(BoardTruthTest, EveryPostOnAPageIsInTheTruth)
{
    const TruthRow& row = GetParam();
    const BoardHistory history = row.history(row.saved);
    for (std::size_t s = 0; s < history.saves.size(); ++s) {
        for (const std::string& page : history.saves[s].pages) {
            int unknown = 0;
            for (const std::string& served : row.markers) {
                // The page of a DOM row has its tags rewritten, so the marker must go through the
                // same conversion or it might not be found.
                const std::string marker = row.saved == Saved::Dom ? DomSave(served, "/") : served;
                // A marker that opens a line starts with the line feed before the post. It is
                // stepped over so that `rest` begins with the post's own first byte.
                const std::size_t skip = marker.starts_with('\n') ? 1 : 0;
                for (std::size_t at = page.find(marker); at != std::string::npos;
                     at = page.find(marker, at + 1)) {
                    const std::string_view rest = std::string_view(page).substr(at + skip);
                    bool known = false;
                    for (const TruePost& post : history.truth) {
                        // Either the whole post follows, or only its header agrees, which lets in
                        // a post that was edited or cut on this page. An empty header is shut out,
                        // since it would equal that of any text without a line end.
                        known = known || rest.starts_with(post.bytes) ||
                                (!HeaderOf(post.bytes).empty() &&
                                 HeaderOf(rest) == HeaderOf(post.bytes));
                    }
                    unknown += known ? 0 : 1;
                }
            }
            // Summed over all the row's markers on this page. With `notices` at 1, five openings
            // must give four known posts and one unknown.
            EXPECT_EQ(unknown, row.notices) << "save " << s + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardTruthTest, ::testing::ValuesIn(kRows), CaseLabel{});

// The number part of each identity ("No.12", "5/3"), and whether one stands for two posts.
bool ANumberIsGivenAgain(const BoardHistory& history)
{
    std::set<std::string> numbers;
    for (const TruePost& post : history.truth) {
        // Identities are unique as a whole, but the part before the first space need not be:
        // "No.12 a" and "No.12 b" both give "No.12", and the second insert fails. An identity
        // without a space is used whole.
        if (!numbers.insert(post.identity.substr(0, post.identity.find(' '))).second) {
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> LinesOf(std::string_view page)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < page.size();) {
        // A last line without a line feed ends at the page's size. "a\n\nb\n" gives "a", "" and
        // "b", with no empty line after the final line feed. A carriage return stays on its line.
        const std::size_t end = std::min(page.find('\n', at), page.size());
        // The views point into the page, so the page must outlive the result.
        lines.push_back(page.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

TEST(PostsLineBoardTest, HoldsWhatTheBoardIsMadeFor)
{
    const BoardHistory history = PostsLineBoard(Saved::Served);
    // Exact sizes of the made-up history. Adding a save or a post to the board means changing
    // these two numbers as well.
    EXPECT_EQ(history.saves.size(), 7u);
    EXPECT_EQ(history.truth.size(), 44u);
    bool longLine = false;
    bool footerOnIt = false;
    for (const BoardSave& save : history.saves) {
        for (const std::string_view line : LinesOf(save.pages.front())) {
            // One line must carry at least two posts and be 4096 to 12288 bytes long. The footer
            // counts only on such a line, not elsewhere on the page.
            if (Count(line, kPostsLineMarker) >= 2 && line.size() >= 4096 && line.size() <= 12288) {
                longLine = true;
                footerOnIt = footerOnIt ||
                             line.find(
                                 "\xE7\x95\xAA\xE7\x9B\xAE\xE3\x81\xAE\xE8\xA8\x98\xE4\xBA\x8B\xE3"
                                 "\x82\x92\xE8\xA1\xA8\xE7\xA4\xBA") != std::string_view::npos;
            }
        }
    }
    EXPECT_TRUE(longLine) << "posts on one line of 4 to 12 KB";
    EXPECT_TRUE(footerOnIt) << "the footer at the end of that line";
    bool longPost = false;
    bool beyondShiftJis = false;
    for (const TruePost& post : history.truth) {
        // Breaks stand between lines, so 169 of them make the 170 lines asked for.
        longPost = longPost || Count(post.bytes, "<br />\n") + 1 >= 170;
        // In UTF-8 the byte F0 opens a four-byte character, one above U+FFFF.
        beyondShiftJis = beyondShiftJis || post.bytes.find('\xF0') != std::string::npos;
    }
    EXPECT_TRUE(longPost);
    EXPECT_TRUE(beyondShiftJis);
    EXPECT_TRUE(ANumberIsGivenAgain(history));
}

TEST(ThreadLineBoardTest, EachSaveHoldsTheWholeThreadOnOneLine)
{
    for (const Saved saved : {Saved::Served, Saved::Dom}) {
        const BoardHistory history = ThreadLineBoard(saved);
        for (const BoardSave& save : history.saves) {
            ASSERT_EQ(save.pages.size(), 1u);
            const std::string& page = save.pages.front();
            std::size_t onOneLine = 0;
            for (const std::string_view line : LinesOf(page)) {
                onOneLine = std::max(onOneLine, Count(line, "<dt>"));
            }
            // The fullest line must hold as many posts as the whole page. With eight on one line
            // and a ninth on another, 8 would not equal 9 and the test fails.
            EXPECT_EQ(onOneLine, Count(page, "<dt>"));
            EXPECT_GE(onOneLine, 8u);
        }
    }
}

struct ThreadRow {
    const char* name;
    ThreadHistory (*history)(Saved);
    bool reusesNumbers;
    std::string hides;  // what an index page says where it hides or cuts a post
};

const ThreadRow kThreadRows[] = {
    {"MarkerReply", MarkerReplyBoard, false, ""},
    {"JoinedReply", JoinedReplyBoard, true, ""},
    {"HiddenReply", HiddenReplyBoard, true,
     "\x8C\x8F\x8F\xC8\x97\xAA\x81\x42\x91\x53\x82\xC4\x93\xC7\x82\xDE\x82\xC9\x82\xCD\x95\xD4\x90"
     "\x4D\x83\x7B\x83\x5E\x83\x93\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"
     "\x81\x42"},
    {"PerThread", PerThreadBoard, true,
     "\x81\x69\x8F\xC8\x97\xAA\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD"},
};

bool OnPage(const ThreadHistory& history, std::size_t save, std::size_t page, int key)
{
    // at() throws for a save that does not exist, but a page past the last index page simply gives
    // false. The test relies on that when it asks for the third page of a save that may have
    // fewer.
    const auto& pages = history.indexKeys.at(save);
    return page < pages.size() &&
           std::find(pages[page].begin(), pages[page].end(), key) != pages[page].end();
}

class ThreadHistoryTest : public ::testing::TestWithParam<ThreadRow> {};

TEST_P(ThreadHistoryTest, HoldsWhatThreadBoardsDo)
{
    const ThreadRow& row = GetParam();
    const ThreadHistory history = row.history(Saved::Served);
    const auto& saves = history.board.saves;
    bool cameBack = false;
    bool sageStayed = false;
    bool threadGone = false;
    bool hidden = false;
    bool ownPages = false;
    // Compares each save with the one after it, so the last save only serves as the later one.
    for (std::size_t s = 0; s + 1 < saves.size(); ++s) {
        // Pages count from 0: the thread is on the third index page in one save and on the first
        // in the next.
        cameBack = cameBack || (OnPage(history, s, 2, history.cameBack) &&
                                OnPage(history, s + 1, 0, history.cameBack));
        // The thread keeps its place on the second index page in both saves, and a post first
        // shown by the later save stands on that page.
        if (OnPage(history, s, 1, history.sage) && OnPage(history, s + 1, 1, history.sage)) {
            for (const TruePost& post : history.board.truth) {
                sageStayed = sageStayed || (post.firstSave == static_cast<int>(s + 1) &&
                                            Count(saves[s + 1].pages.at(1), post.bytes) == 1);
            }
        }
        for (const std::vector<int>& page : history.indexKeys[s]) {
            for (const int key : page) {
                // A thread is gone when its key is on no index page of any later save. The last
                // save is never asked, because with nothing after it each of its threads would
                // seem gone.
                bool later = false;
                for (std::size_t after = s + 1; after < saves.size(); ++after) {
                    for (std::size_t p = 0; p < history.indexKeys[after].size(); ++p) {
                        later = later || OnPage(history, after, p, key);
                    }
                }
                threadGone = threadGone || !later;
            }
        }
    }
    for (std::size_t s = 0; s < saves.size(); ++s) {
        const std::size_t index = history.indexKeys[s].size();
        // A save lists its index pages first, so pages beyond the number of key lists are threads'
        // own pages.
        ownPages = ownPages || saves[s].pages.size() > index;
        // Only index pages are searched. When the row has no such text the loop is skipped,
        // because find would match an empty string on every page.
        for (std::size_t p = 0; p < index && !row.hides.empty(); ++p) {
            hidden = hidden || saves[s].pages[p].find(row.hides) != std::string::npos;
        }
    }
    EXPECT_TRUE(cameBack) << "a thread of page 3 back on page 1";
    EXPECT_TRUE(sageStayed) << "a sage reply on page 2, its thread still there";
    EXPECT_TRUE(threadGone) << "a parent deleted with its replies";
    // Checked both ways: a row with the text must show it somewhere, and a row without it must
    // have neither hidden posts nor threads' own pages.
    EXPECT_EQ(hidden, !row.hides.empty());
    EXPECT_EQ(ownPages, !row.hides.empty()) << "a thread's own page saved where the index hides";
    EXPECT_EQ(ANumberIsGivenAgain(history.board), row.reusesNumbers);
}

INSTANTIATE_TEST_SUITE_P(Boards, ThreadHistoryTest, ::testing::ValuesIn(kThreadRows), CaseLabel{});

}  // namespace
}  // namespace tarvoli::testing
