/*
 * Checks which posts an update takes from a list of saved pages, which show the newest first, and
 * appends to a log, which holds the oldest first. BoardUpdate prepares a log with posts 1 to 3;
 * the board cases then change its SampleBoard, save the pages that result and compare the log byte
 * for byte with the one expected. Further tests hand the update broken or changing pages, preview
 * it, or make its file system calls fail, and check that an update that is refused or fails leaves
 * the log as it was. A page is text taken at one moment, so the board must be changed before Page
 * is called.
 */
#include "logbuild/page_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/case_label.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using namespace testing;

// Keeps the order ForEach gives, which the expected lists rely on: where both apply,
// NewestPostGone stands before PostsAlreadyInLog.
std::vector<Warning> ListOf(const Warnings& warnings)
{
    std::vector<Warning> list;
    warnings.ForEach([&](Warning warning) { list.push_back(warning); });
    return list;
}

// A log of the sample board that took posts 1 to 3 from a board of three posts a page.
class BoardUpdate {
public:
    // The base log is made from page 0 and then updated with that same page. The update ends as
    // WritingFinished, so it is the step that brings in the posts; it also leaves the backup that
    // later tests compare.
    explicit BoardUpdate(bool idWithTime) : board_(3, idWithTime)
    {
        for (int i = 0; i < 3; ++i) {
            board_.Post();
        }
        WriteBytes(File(0), CrLf(board_.Page(0)));
        const BoardProfile profile = SampleProfile();
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which gtest does not
        // allow in a constructor.
        EXPECT_EQ(CreateBaseLog(*fs_, File(0), log_, &profile, ExistingLog::Replace).ending,
                  Ending::BaseLogCreated);
        EXPECT_EQ(UpdateLog(*fs_, File(0), log_, backup_).ending, Ending::WritingFinished);
        EXPECT_FILE_BYTES(log_, SampleLogWith(board_.Line2Of(3), board_.Logged({1, 2, 3})));
    }

    // Saves `pages` as the additions page and its next pages, then updates with them.
    Ending Update(const std::vector<std::string>& pages, Warnings& warnings, bool acceptGap = false)
    {
        UpdateOptions options = Save(pages);
        options.acceptGap = acceptGap;
        const UpdateOutcome outcome = UpdateLog(*fs_, File(0), log_, backup_, options);
        // Copied after a refusal or a failure too, so that a caller can check that no warning came
        // with it.
        warnings = outcome.warnings;
        return outcome.ending;
    }

    // Page 0 is the additions page and stays out of nextPages; the others go in by their order in
    // the list. Files from a longer list saved earlier stay on disk but are not named in the
    // options.
    UpdateOptions Save(const std::vector<std::string>& pages) const
    {
        UpdateOptions options;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            WriteBytes(File(i), CrLf(pages[i]));
            if (i > 0) {
                options.nextPages.push_back(File(i));
            }
        }
        return options;
    }

    // One index gives one path, so a second Save writes over the pages of the first, and a test
    // can reach a saved page by its place in the list.
    std::string File(std::size_t page) const
    {
        return dir_.File("page" + std::to_string(page) + ".html");
    }

    // Must be declared before log_ and backup_, whose initializers call dir_.File: members are
    // built in the order of declaration. It is also destroyed after them and after fs_.
    TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
    SampleBoard board_;
    std::string log_ = dir_.File("log.html");
    std::string backup_ = dir_.File("log.bak");
};

// One history of the board and the log it must lead to. The board starts with posts 1 to 3, so the
// first post a case adds has serial 4. The steps are plain function pointers: their lambdas
// capture nothing and work on the board passed in.
struct BoardCase {
    const char* name;
    // Whether an identifying line holds the post's time beside its number, which is what tells a
    // reused number from the deleted post that had it.
    bool idWithTime;
    // Changes the board after the log took posts 1 to 3 and gives the pages saved.
    std::vector<std::string> (*save)(SampleBoard& board);
    // For a case that lists PostsMayBeMissing this is the ending once the gap is accepted; before
    // that the test expects GapNotAccepted.
    Ending ending;
    std::vector<int> logged;  // serials, in log order, afterwards
    int newest;               // the serial on line 2 afterwards
    std::vector<Warning> warnings;
    // When set, an update with these pages comes first and is expected to write.
    std::vector<std::string> (*earlier)(SampleBoard& board) = nullptr;
};

using ::tarvoli::testing::PrintTo;

void PostMany(SampleBoard& board, int count)
{
    for (int i = 0; i < count; ++i) {
        board.Post();
    }
}

const BoardCase kBoardCases[] = {
    {"NewestOnThePage",
     false,
     [](SampleBoard& b) {
         // Page 0 shows 5, 4, 3. Post 3 is the log's newest, so 4 and 5 above it are the new ones.
         PostMany(b, 2);
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5},
     5,
     {}},
    {"OverflowWithoutTheNextPage",
     false,
     [](SampleBoard& b) {
         // Eight posts in all: page 0 shows 8, 7, 6 and nothing the log holds. Posts 4 and 5 lie
         // between and are not in the log afterwards.
         PostMany(b, 5);
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 6, 7, 8},
     8,
     {Warning::PostsMayBeMissing}},
    {"OverflowWithTheNextPage",
     false,
     [](SampleBoard& b) {
         // Page 1 adds 5, 4, 3, and post 3 joins the pages to the log, so the warning of the case
         // before goes away.
         PostMany(b, 5);
         return std::vector{b.Page(0), b.Page(1)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5, 6, 7, 8},
     8,
     {}},
    {"OverflowIntoAThirdPage",
     false,
     [](SampleBoard& b) {
         // Eleven posts: the first two pages show 11 to 6, and the log's newest comes only on the
         // third with 5, 4, 3.
         PostMany(b, 8);
         return std::vector{b.Page(0), b.Page(1), b.Page(2)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     11,
     {}},
    {"TwoPagesThatStillMissTheLog",
     false,
     [](SampleBoard& b) {
         // Ten posts: the two pages show 10 to 5. They miss the log by one post, 4, and that is
         // enough for a gap.
         PostMany(b, 7);
         return std::vector{b.Page(0), b.Page(1)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 5, 6, 7, 8, 9, 10},
     10,
     {Warning::PostsMayBeMissing}},
    {"NewestDeleted",
     false,
     [](SampleBoard& b) {
         // Page 0 shows 5, 4, 2. The log's newest is not there, but post 2 is in the log too and
         // joins the two, so there is no gap. The log keeps post 3 though the board dropped it.
         b.Delete(3);
         PostMany(b, 2);
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5},
     5,
     {Warning::NewestPostGone}},
    {"NewestDeletedAndNothingNew",
     false,
     [](SampleBoard& b) {
         // Page 0 shows 2 and 1, just as a page saved before post 3 came would. With nothing new
         // above them the update reports the page as older than the log and not the newest post as
         // gone.
         b.Delete(3);
         return std::vector{b.Page(0)};
     },
     Ending::NothingNew,
     {1, 2, 3},
     3,
     {Warning::PageOlderThanLog}},
    {"NewestDeletedAndOverflow",
     false,
     [](SampleBoard& b) {
         // The pages show 8, 7, 6 and then 5, 4, 2, so the older post that joins them to the log
         // is found on the next page.
         b.Delete(3);
         PostMany(b, 5);
         return std::vector{b.Page(0), b.Page(1)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5, 6, 7, 8},
     8,
     {Warning::NewestPostGone}},
    {"OlderDeleted",
     false,
     [](SampleBoard& b) {
         // Page 0 shows 4, 3, 1. The log's newest is still there, so the missing post 2 brings no
         // warning.
         b.Delete(2);
         b.Post();
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4},
     4,
     {}},
    {"RenumberedWithItsTime",
     true,
     [](SampleBoard& b) {
         // The new post has serial 4 but the number 3 again. Its time makes the identifying line a
         // different one, so it is appended, and the old post 3 counts as gone.
         b.Delete(3);
         b.PostReusingNumber();
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4},
     4,
     {Warning::NewestPostGone}},
    // Why an identifying line should hold more than the number: the new post is lost.
    {"RenumberedByTheNumberAlone",
     false,
     [](SampleBoard& b) {
         // Serial 4 gets the very identifying line of the deleted post, so the update takes it for
         // the log's newest and finds nothing above it.
         b.Delete(3);
         b.PostReusingNumber();
         return std::vector{b.Page(0)};
     },
     Ending::NothingNew,
     {1, 2, 3},
     3,
     {}},
    {"MovedToTheNextPageBetweenSaves",
     false,
     [](SampleBoard& b) {
         // Page 0 is saved with 8, 7, 6. Then post 9 pushes every post down by one, so page 1
         // shows 6, 5, 4 and page 2 shows 3, 2, 1. Post 6 is on two saved pages and must be logged
         // once; post 9 is on none of them and is left for a later update.
         PostMany(b, 5);
         std::vector pages{b.Page(0)};
         b.Post();
         pages.push_back(b.Page(1));
         pages.push_back(b.Page(2));
         return pages;
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5, 6, 7, 8},
     8,
     {}},
    // A notice the board shows above its newest posts is in the log already: it is left out,
    // and line 2 names the newest post appended.
    {"PinnedNotice",
     false,
     [](SampleBoard& b) {
         // Post 1 stands on top although the log has it. If the first known post ended the search,
         // 5 and 4 below it would be taken for old ones.
         b.Pin(1);
         PostMany(b, 2);
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5},
     5,
     {Warning::PostsAlreadyInLog}},
    {"TwoPinnedNotices",
     false,
     [](SampleBoard& b) {
         // Two known posts in a row stand on top, so leaving out just the first would not be
         // enough.
         b.Pin(2);
         b.Pin(1);
         PostMany(b, 2);
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5},
     5,
     {Warning::PostsAlreadyInLog}},
    {"PinnedNoticeAndNothingNew",
     false,
     [](SampleBoard& b) {
         // Nothing is appended here, so the notice is left out without a word: PostsAlreadyInLog
         // goes with an update that writes.
         b.Pin(1);
         return std::vector{b.Page(0)};
     },
     Ending::NothingNew,
     {1, 2, 3},
     3,
     {}},
    {"PinnedNoticeWithTheNewestDeleted",
     false,
     [](SampleBoard& b) {
         // Two things at once: the notice on top is left out, and the post the log ended with is
         // no longer on the board. Each brings its own warning.
         b.Pin(1);
         b.Delete(3);
         PostMany(b, 2);
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5},
     5,
     {Warning::NewestPostGone, Warning::PostsAlreadyInLog}},
    {"PinnedNoticeAndOverflow",
     false,
     [](SampleBoard& b) {
         // The known post on top of page 0 must not end the search there, since the rest of the
         // new posts are on page 1.
         b.Pin(1);
         PostMany(b, 5);
         return std::vector{b.Page(0), b.Page(1)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4, 5, 6, 7, 8},
     8,
     {Warning::PostsAlreadyInLog}},
    // The notice comes in as the newest post and stays on top: the next update leaves it
    // out and takes the posts below it.
    {"NoticePinnedFromItsFirstDay",
     false,
     [](SampleBoard& b) {
         // Posts 6 and 7 stand below post 4, which is the last post of the log by then. Stopping
         // at it would lose them.
         PostMany(b, 2);
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 5, 4, 6, 7},
     7,
     {Warning::PostsAlreadyInLog},
     [](SampleBoard& b) {
         // The page shows 4 above 5, and the log takes a page from the bottom up, so 5 is logged
         // before 4. That is why the expected order is 1, 2, 3, 5, 4 and then 6, 7.
         b.Pin(b.Post());
         b.Post();
         return std::vector{b.Page(0)};
     }},
    {"MovedToTheTopByAnEdit",
     false,
     [](SampleBoard& b) {
         // Page 0 shows 2, 4, 3: the new post stands between two that the log has.
         b.Post();
         b.MoveToTop(2);
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4},
     4,
     {Warning::PostsAlreadyInLog}},
    {"MovedBelowANewPostByAnEdit",
     false,
     [](SampleBoard& b) {
         // Page 0 shows 4, 2, 3. The moved post now stands under the new one and above the log's
         // newest, and it is told in the same way.
         b.MoveToTop(2);
         b.Post();
         return std::vector{b.Page(0)};
     },
     Ending::WritingFinished,
     {1, 2, 3, 4},
     4,
     {Warning::PostsAlreadyInLog}},
    {"MovedToTheTopAndNothingNew",
     false,
     [](SampleBoard& b) {
         // Page 0 shows 2, 3, 1, all of them in the log, so the changed order alone brings neither
         // a write nor a warning.
         b.MoveToTop(2);
         return std::vector{b.Page(0)};
     },
     Ending::NothingNew,
     {1, 2, 3},
     3,
     {}},
};

// The leading colons are needed: inside tarvoli, plain testing names the namespace of the test
// support code and not that of gtest.
class BoardCaseTest : public ::testing::TestWithParam<BoardCase> {};

// Where posts may be missing, the update first refuses and writes nothing, then takes the
// pages once the gap is accepted.
TEST_P(BoardCaseTest, EveryPostOnceOldestFirst)
{
    const BoardCase& c = GetParam();
    BoardUpdate update(c.idWithTime);
    if (c.earlier != nullptr) {
        Warnings first;
        // The earlier step changes the same board that save goes on with, so its pages must be
        // logged before save runs.
        ASSERT_EQ(update.Update(c.earlier(update.board_), first), Ending::WritingFinished);
    }
    const std::vector<std::string> pages = c.save(update.board_);
    // Taken from the expected warnings, so that a case need not say it twice: pages that warn of
    // missing posts once the gap is accepted are the ones refused without it.
    const bool gap = std::find(c.warnings.begin(), c.warnings.end(), Warning::PostsMayBeMissing) !=
                     c.warnings.end();
    Warnings warnings;
    if (gap) {
        const auto log = ReadBytes(update.log_);
        const auto backup = ReadBytes(update.backup_);
        EXPECT_EQ(update.Update(pages, warnings), Ending::GapNotAccepted);
        EXPECT_EQ(ReadBytes(update.log_), log);
        EXPECT_EQ(ReadBytes(update.backup_), backup);
        EXPECT_TRUE(warnings.Empty());
    }
    // The gap is accepted only where the case expects one. An unexpected gap thus ends as
    // GapNotAccepted and fails the test instead of passing unseen.
    EXPECT_EQ(update.Update(pages, warnings, gap), c.ending);
    EXPECT_FILE_BYTES(update.log_, SampleLogWith(update.board_.Line2Of(c.newest),
                                                 update.board_.Logged(c.logged)));
    EXPECT_EQ(ListOf(warnings), c.warnings);
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Boards, BoardCaseTest, ::testing::ValuesIn(kBoardCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The other side of leaving out the posts on top that the log has: a page that shows more
// posts than the one the log started from lists the log's newest first, then older posts the
// log never had. None of those is appended.
TEST(PageListTest, OlderPostsBelowTheLogsNewestAreNeverAppended)
{
    struct Case {
        const char* name;
        int newPosts;
        Ending ending;
        std::vector<int> logged;
        int newest;
    };
    const Case cases[] = {
        {"NothingNew", 0, Ending::NothingNew, {3, 4}, 4},
        {"OneNew", 1, Ending::WritingFinished, {3, 4, 5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto fs = MakeSystemFileSystem();
        SampleBoard board(2);
        PostMany(board, 4);
        const std::string page = dir.File("page.html");
        const std::string log = dir.File("log.html");
        const std::string backup = dir.File("log.bak");
        WriteBytes(page, CrLf(board.Page(0)));
        const BoardProfile profile = SampleProfile();
        ASSERT_EQ(CreateBaseLog(*fs, page, log, &profile, ExistingLog::Replace).ending,
                  Ending::BaseLogCreated);
        ASSERT_EQ(UpdateLog(*fs, page, log, backup).ending, Ending::WritingFinished);
        // The log started from a page showing 4, 3. With five posts a page the same board lists 4,
        // 3, 2, 1, or 5, 4, 3, 2, 1 after one more post; 2 and 1 are unknown to the log but stand
        // below its newest.
        board.SetPerPage(5);
        PostMany(board, c.newPosts);
        WriteBytes(page, CrLf(board.Page(0)));
        const UpdateOutcome updated = UpdateLog(*fs, page, log, backup);
        EXPECT_EQ(updated.ending, c.ending);
        const Warnings& warnings = updated.warnings;
        EXPECT_FILE_BYTES(log, SampleLogWith(board.Line2Of(c.newest), board.Logged(c.logged)));
        EXPECT_TRUE(warnings.Empty());
    }
}

// A thread board read by a flat profile: a reply moves its thread to the top as one post the
// log has, now longer. The update leaves it out as before and says that the reply is lost;
// a post shown on top as the log holds it is only left out.
TEST(PageListTest, APostLeftOutThatGrewOnThePageIsTold)
{
    // The identifying line comes before the reply and is unchanged, so the post is still known as
    // one the log has. The growth shows only in the lines after it.
    const std::string grown =
        "<dt>No.2 09/05 20:00\n<dd>Post 2.\n<!-- id=2 -->\n"
        "<form><input type=submit value=del></form>\n"
        "<dd>Re: Post 2, a reply.\n<dd>And one more line.\n</dd>\n";
    struct Case {
        const char* name;
        bool grew;
        bool newPost;
        Ending ending;
        std::vector<Warning> warnings;
    };
    const Case cases[] = {
        {"GrownAndNothingNew", true, false, Ending::NothingNew, {Warning::PostGrewOnPage}},
        {"GrownAboveANewPost",
         true,
         true,
         Ending::WritingFinished,
         {Warning::PostsAlreadyInLog, Warning::PostGrewOnPage}},
        {"AsLoggedAboveANewPost",
         false,
         true,
         Ending::WritingFinished,
         {Warning::PostsAlreadyInLog}},
        {"AsLoggedAndNothingNew", false, false, Ending::NothingNew, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardUpdate update(false);
        // The page is put together by hand, with 2 on top, then 4 if there is a new post, then 3
        // and 1. The board serves here only for the serials and the expected log.
        std::vector<std::string> posts{c.grew ? grown : SamplePost(2)};
        std::vector<int> logged{1, 2, 3};
        if (c.newPost) {
            // The setup made three posts, so this gives 4, the serial of the sample post added to
            // the page next.
            logged.push_back(update.board_.Post());
            posts.push_back(SamplePost(4));
        }
        posts.push_back(SamplePost(3));
        posts.push_back(SamplePost(1));
        const std::vector pages{SamplePage(posts)};
        const std::string expected =
            SampleLogWith(update.board_.Line2Of(logged.back()), update.board_.Logged(logged));
        const UpdateOptions options = update.Save(pages);
        // The preview runs first on the same files. Had it written to the log, the update after it
        // would find nothing new and miss the ending of the cases that write.
        const UpdateOutcome previewed =
            PreviewUpdate(*update.fs_, update.File(0), update.log_, update.backup_, options);
        EXPECT_EQ(previewed.ending, c.ending);
        EXPECT_EQ(ListOf(previewed.warnings), c.warnings);
        Warnings warnings;
        EXPECT_EQ(update.Update(pages, warnings), c.ending);
        EXPECT_FILE_BYTES(update.log_, expected);
        EXPECT_EQ(ListOf(warnings), c.warnings);
        if (c.grew) {
            // The line is held with a plain LF, although the page was saved with CR LF.
            EXPECT_EQ(warnings.GrewOnPage().view(), "<!-- id=2 -->\n");
            // The lambda gives the line back as it is, so the text can be searched for its bytes.
            const std::string text = WarningText(warnings, Warning::PostGrewOnPage,
                                                 [](std::string_view line) { return line; });
            EXPECT_NE(text.find("<!-- id=2 -->\n"), std::string::npos) << text;
            EXPECT_NE(text.find("返信 = 記事ごと"), std::string::npos) << text;
        }
    }
}

// Page 0 shows 5, 4, 3 of five posts. Posts 1 and 2 are not on it, but a log that has no posts yet
// has nothing to join up with, so this is no gap and needs no acceptGap.
TEST(PageListTest, AFreshBaseLogNeverWarns)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    SampleBoard board(3);
    PostMany(board, 5);
    const std::string page = dir.File("page.html");
    const std::string log = dir.File("log.html");
    WriteBytes(page, CrLf(board.Page(0)));
    const BoardProfile profile = SampleProfile();
    ASSERT_EQ(CreateBaseLog(*fs, page, log, &profile, ExistingLog::Replace).ending,
              Ending::BaseLogCreated);
    const UpdateOutcome updated = UpdateLog(*fs, page, log, dir.File("log.bak"));
    EXPECT_EQ(updated.ending, Ending::WritingFinished);
    const Warnings& warnings = updated.warnings;
    EXPECT_FILE_BYTES(log, SampleLogWith(board.Line2Of(5), board.Logged({3, 4, 5})));
    EXPECT_TRUE(warnings.Empty());
}

// Where the log drops a post's identifying line, no post of the log can be known again:
// the page is taken whole, as always, with the warning.
TEST(PageListTest, ALogWithoutIdentifyingLinesTakesThePageWhole)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    BoardProfile profile = SampleProfile();
    // With one line kept for a post the log loses the identifying line, which stands further down
    // in the sample posts.
    profile.keptLines = 1;
    const std::string page = dir.File("page.html");
    const std::string log = dir.File("log.html");
    WriteBytes(page, CrLf(SamplePageOf({2, 1})));
    ASSERT_EQ(CreateBaseLog(*fs, page, log, &profile, ExistingLog::Replace).ending,
              Ending::BaseLogCreated);
    ASSERT_EQ(UpdateLog(*fs, page, log, dir.File("log.bak")).ending, Ending::WritingFinished);
    WriteBytes(page, CrLf(SamplePageOf({4, 3, 1})));
    UpdateOptions options;
    // Without it the update would be refused: no post of the page can be matched with the log,
    // which looks the same as a gap.
    options.acceptGap = true;
    const UpdateOutcome updated = UpdateLog(*fs, page, log, dir.File("log.bak"), options);
    EXPECT_EQ(updated.ending, Ending::WritingFinished);
    const Warnings& warnings = updated.warnings;
    EXPECT_EQ(ListOf(warnings), std::vector{Warning::PostsMayBeMissing});
    const std::string bytes = ReadBytes(log).value_or("");
    // Post 1 was on both saved pages and is appended both times, hence two. The space after the 1
    // keeps a number such as 10 from matching. A log that cannot be read counts as empty and fails
    // the check.
    std::size_t count = 0;
    for (auto at = bytes.find("<dt>No.1 "); at != std::string::npos;
         at = bytes.find("<dt>No.1 ", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

// One way in which a next page can be unusable while the additions page itself is in order.
struct BrokenNextCase {
    const char* name;
    // The next page's path and bytes (written unless empty), given the first page's path.
    std::string (*next)(BoardUpdate& update);
    Ending ending;
};

const BrokenNextCase kBrokenNextCases[] = {
    {"Missing", [](BoardUpdate& u) { return u.dir_.File("missing.html"); },
     Ending::CannotOpenAdditions},
    {"OfAnotherBoard",
     [](BoardUpdate& u) {
         // The file opens and reads well but holds no post of the sample board.
         WriteBytes(u.File(1), CrLf("<html><body><p>nothing</p></body></html>\n"));
         return u.File(1);
     },
     Ending::UnsupportedFile},
    {"CutInsideAPost",
     [](BoardUpdate& u) {
         // Page 1 shows 5, 4, 3. The cut leaves post 5 whole and only the first line of post 4, so
         // the page ends inside a post and not merely early.
         const std::string page = u.board_.Page(1);
         WriteBytes(u.File(1), CrLf(page.substr(0, page.find("<dd>Post 4."))));
         return u.File(1);
     },
     Ending::AdditionsBroken},
    {"TheLog", [](BoardUpdate& u) { return u.log_; }, Ending::FillInProperly},
    {"TheBackup", [](BoardUpdate& u) { return u.backup_; }, Ending::FillInProperly},
    {"TheAdditionsPage", [](BoardUpdate& u) { return u.File(0); }, Ending::FillInProperly},
    {"Empty", [](BoardUpdate&) { return std::string(); }, Ending::FillInProperly},
};

class BrokenNextPageTest : public ::testing::TestWithParam<BrokenNextCase> {};

TEST_P(BrokenNextPageTest, EndsTheUpdateAndLeavesTheLogAndBackup)
{
    BoardUpdate update(false);
    PostMany(update.board_, 5);
    WriteBytes(update.File(0), CrLf(update.board_.Page(0)));
    // Runs before the bytes below are read, since it may write the page. The cases that return the
    // log, the backup or page 0 name a file the update already uses in another role.
    const std::string next = GetParam().next(update);
    const auto log = ReadBytes(update.log_);
    const auto backup = ReadBytes(update.backup_);
    UpdateOptions options;
    options.nextPages = {next};
    // A page cut before the log's posts leaves a gap; the page must fail on its own.
    options.acceptGap = true;
    const UpdateOutcome updated =
        UpdateLog(*update.fs_, update.File(0), update.log_, update.backup_, options);
    EXPECT_EQ(updated.ending, GetParam().ending);
    const Warnings& warnings = updated.warnings;
    EXPECT_EQ(ReadBytes(update.log_), log);
    // Also one that began writing: a failed update keeps the backup it found.
    EXPECT_EQ(ReadBytes(update.backup_), backup);
    EXPECT_TRUE(warnings.Empty());
}

INSTANTIATE_TEST_SUITE_P(NextPages, BrokenNextPageTest, ::testing::ValuesIn(kBrokenNextCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The count and the two end posts are given even where the ending is a refusal: page 0 alone
// offers 8, 7, 6, so 3 posts, while both pages reach post 3 and offer 8 down to 4, so 5.
TEST(PageListTest, ADryRunTellsWhatWouldBeAppendedAndWritesNothing)
{
    struct Case {
        const char* name;
        int pages;
        bool acceptGap;
        Ending ending;  // the update's
        std::int64_t count;
        const char* newest;
        const char* oldest;
        std::vector<Warning> warnings;
    };
    const Case cases[] = {
        {"both pages",
         2,
         false,
         Ending::WritingFinished,
         5,
         "<!-- id=8 -->\n",
         "<!-- id=4 -->\n",
         {}},
        {"first page",
         1,
         false,
         Ending::GapNotAccepted,
         3,
         "<!-- id=8 -->\n",
         "<!-- id=6 -->\n",
         {}},
        {"first page, the gap accepted",
         1,
         true,
         Ending::WritingFinished,
         3,
         "<!-- id=8 -->\n",
         "<!-- id=6 -->\n",
         {Warning::PostsMayBeMissing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardUpdate update(false);
        PostMany(update.board_, 5);
        std::vector<std::string> pages{update.board_.Page(0), update.board_.Page(1)};
        pages.resize(static_cast<std::size_t>(c.pages));
        // The pages must be on disk before the listing is taken. Save below writes the same files
        // again, and a page first made there would show up as a change.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            WriteBytes(update.File(i), CrLf(pages[i]));
        }
        const auto log = ReadBytes(update.log_);
        const auto backup = ReadBytes(update.backup_);
        const std::string listing = update.dir_.Listing();
        UpdateOptions options = update.Save(pages);
        options.acceptGap = c.acceptGap;
        const UpdateOutcome preview =
            PreviewUpdate(*update.fs_, update.File(0), update.log_, update.backup_, options);
        EXPECT_EQ(preview.ending, c.ending);
        EXPECT_EQ(preview.newPostCount, c.count);
        EXPECT_EQ(preview.newestIdLine.view(), c.newest);
        EXPECT_EQ(preview.oldestIdLine.view(), c.oldest);
        const Warnings& warnings = preview.warnings;
        EXPECT_EQ(ListOf(warnings), c.warnings);
        EXPECT_EQ(ReadBytes(update.log_), log);
        EXPECT_EQ(ReadBytes(update.backup_), backup);
        // Catches a file made beside the log, such as a temporary one left behind, which the two
        // comparisons above would not show.
        EXPECT_EQ(update.dir_.Listing(), listing);
    }
}

// Past a deleted newest post and over three pages, a failed call anywhere gives the old log
// and no warning, or the whole new log and its warnings.
TEST(PageListTest, EveryFailedCallLeavesTheOldLogOrTheNewOne)
{
    const struct {
        const char* name;
        void (*change)(SampleBoard& board);
        int pages;
        bool newestGone;
    } cases[] = {
        {"newest deleted",
         [](SampleBoard& b) {
             // Page 0 shows 5, 4, 2, so a run that finishes must warn that the newest post is
             // gone.
             b.Delete(3);
             PostMany(b, 2);
         },
         1, true},
        {"three pages", [](SampleBoard& b) { PostMany(b, 8); }, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardUpdate update(false);
        c.change(update.board_);
        UpdateOptions options;
        for (int i = 0; i < c.pages; ++i) {
            const auto page = static_cast<std::size_t>(i);
            WriteBytes(update.File(page), CrLf(update.board_.Page(i)));
            if (i > 0) {
                options.nextPages.push_back(update.File(page));
            }
        }
        const std::string before = *ReadBytes(update.log_);
        const std::string oldBackup = *ReadBytes(update.backup_);
        using Outcome = UpdateOutcome;
        FaultScenario<Outcome> scenario;
        // Puts back both files that a run may change. Without it a run that follows a finished one
        // would find nothing new.
        scenario.reset = [&] {
            WriteBytes(update.log_, before);
            WriteBytes(update.backup_, oldBackup);
        };
        scenario.run = [&](FileSystem& fs) {
            return UpdateLog(fs, update.File(0), update.log_, update.backup_, options);
        };
        scenario.succeeded = [](const Outcome& o) { return o.ending == Ending::WritingFinished; };
        // A run without a fault shows that the scenario can succeed, and its log gives the bytes
        // that later finished runs must match.
        ASSERT_EQ(scenario.run(*update.fs_).ending, Ending::WritingFinished);
        const std::string after = *ReadBytes(update.log_);
        // A failed call need not fail the update. If it still finishes, the log must be whole and
        // the warning must be there.
        scenario.expectNew = [&](const Outcome& o, const InjectedFault&) {
            EXPECT_EQ(ByteDiff(after, *ReadBytes(update.log_)), "");
            EXPECT_EQ(o.warnings.Has(Warning::NewestPostGone), c.newestGone);
            EXPECT_FALSE(o.warnings.Has(Warning::PostsMayBeMissing));
        };
        // Warnings speak of posts that were written, so a failed update must not hand any of these
        // on.
        scenario.expectOld = [&](const Outcome& o, const InjectedFault&) {
            EXPECT_FALSE(IsSuccess(o.ending));
            EXPECT_EQ(ByteDiff(before, *ReadBytes(update.log_)), "");
            EXPECT_FALSE(o.warnings.Has(Warning::NewestPostGone));
            EXPECT_FALSE(o.warnings.Has(Warning::PostsMayBeMissing));
        };
        // A sweep without a single run would pass without having checked anything.
        EXPECT_GT(SweepFaults(*update.fs_, scenario).runs, 0u);
    }
}

// A next page saved over while the update runs is refused as the first page would be.
TEST(PageListTest, ANextPageWrittenOverDuringTheUpdateIsRefusedAndTheLogKept)
{
    namespace fsys = std::filesystem;
    // The run that leaves the page alone shows that neither the watching file system nor the older
    // file time causes the refusal.
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "written over" : "left alone");
        BoardUpdate update(false);
        PostMany(update.board_, 5);
        WriteBytes(update.File(0), CrLf(update.board_.Page(0)));
        WriteBytes(update.File(1), CrLf(update.board_.Page(1)));
        // Saved a while ago, so that a write now shows in the modification time.
        const auto aWhileAgo = fsys::file_time_type::clock::now() - std::chrono::hours(1);
        fsys::last_write_time(update.File(1), aWhileAgo);
        const std::string before = *ReadBytes(update.log_);
        FaultyFileSystem fs(*update.fs_);
        // The first create the update asks for is the moment the page is written over, so the
        // change falls inside the run. The flag lives in the lambda, hence mutable, and keeps
        // later creates from doing it again. WriteBytes does not go through fs, so the watch does
        // not see it.
        fs.Watch([&, done = false](const FileOperation& op) mutable {
            if (written && !done && op.kind == "create") {
                done = true;
                // Post 9 moves page 1 from 5, 4, 3 to 6, 5, 4, so the content changes as well as
                // the time.
                update.board_.Post();
                WriteBytes(update.File(1), CrLf(update.board_.Page(1)));
            }
        });
        UpdateOptions options;
        options.nextPages = {update.File(1)};
        const Ending ending =
            UpdateLog(fs, update.File(0), update.log_, update.backup_, options).ending;
        if (written) {
            EXPECT_EQ(ending, Ending::AdditionsChanged);
            EXPECT_EQ(ReadBytes(update.log_), before);
        } else {
            EXPECT_EQ(ending, Ending::WritingFinished);
            EXPECT_FILE_BYTES(update.log_,
                              SampleLogWith(update.board_.Line2Of(8),
                                            update.board_.Logged({1, 2, 3, 4, 5, 6, 7, 8})));
        }
    }
}

}  // namespace
}  // namespace tarvoli
