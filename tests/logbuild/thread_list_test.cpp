// Updates of a thread board's log on small pages: which posts are new, where each goes, and
// what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/log_header.h"
#include "formats/profile_keys.h"
#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "tests/support/case_label.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/plain_update.h"

namespace tarvoli {
namespace {

using testing::CrLf;
using testing::MemoryFileSystem;
using testing::ToLf;

BoardProfile ThreadProfile(bool byNumber, bool dates = false)
{
    BoardProfile p;
    p.name.Assign("threads");
    p.postMarker.Assign("<div class=t>\n");
    p.idLineNumber = 1;
    p.replacementText.Assign("\n");
    p.endBlockCount = 1;
    p.endBlockLines[0].Assign("<hr class=end>\n");
    p.footerText.Assign("</body></html>\n");
    p.pageHeaderLines = 1;
    p.afterHeaderText.Assign("\n");
    p.replies.perPost = true;
    p.replies.replyStart.Assign("<div class=r>\n");
    p.replies.replyEnd.Assign("<p class=tail>\n");
    p.replies.numberBefore.Assign("No.\n");
    p.replies.dateBefore.Assign(dates ? "<i>\n" : "\n");
    p.replies.heading.Assign("<p>re " + std::string(kParentNumberShiftJis) + "</p>\\\n");
    p.replies.beforeReply.Assign("<div class=reply>\\\n");
    p.replies.afterReply.Assign("</div>\\\n");
    p.replies.byNumber = byNumber;
    return p;
}

struct Post {
    int number;
    const char* date = "1";
};
struct Thread {
    Post parent;
    std::vector<Post> replies;
};

std::string PostLine(const Post& post)
{
    return "No." + std::to_string(post.number) + " <i>" + std::string(post.date) + "</i>\n";
}

// A page: each thread its parent, its replies, a tail; `ended` with the end block.
std::string Page(const std::vector<Thread>& threads, bool ended = true)
{
    std::string page = "<html><body>\n";
    for (const Thread& thread : threads) {
        page += "<div class=t>\n<b>subject</b>\n" + PostLine(thread.parent) + "text\n";
        for (const Post& reply : thread.replies) {
            page += "<div class=r>\n" + PostLine(reply) + "reply text\n";
        }
        page += "<p class=tail>\n</div>\n";
    }
    if (ended) {
        page += "<hr class=end>\n</body></html>\n";
    }
    return CrLf(page);
}

// The bytes a post has in the log after its comment.
std::string ParentIn(const Post& post)
{
    return "<!--Tarvoli post " + std::to_string(post.number) +
           " -->\n<div class=t>\n<b>subject</b>\n" + PostLine(post) + "text\n";
}
std::string ReplyIn(const Post& post)
{
    return "<!--Tarvoli post " + std::to_string(post.number) + " -->\n<div class=r>\n" +
           PostLine(post) + "reply text\n";
}
std::string LoneReplyIn(const Post& post, int parent)
{
    return "<!--Tarvoli post " + std::to_string(post.number) + " -->\n<div class=reply>\n<p>re " +
           std::to_string(parent) + "</p>\n<div class=r>\n" + PostLine(post) +
           "reply text\n</div>\n";
}
const std::string kTail = "<p class=tail>\n</div>\n";

class ThreadLog {
public:
    explicit ThreadLog(const BoardProfile& profile)
    {
        fs_.Put("base.html", Page({}));
        const CreateOutcome created =
            CreateBaseLog(fs_, "base.html", "log.html", &profile, ExistingLog::Keep);
        EXPECT_EQ(created.ending, Ending::BaseLogCreated);
        base_ = Body();
    }

    UpdateOutcome Update(const std::vector<std::string>& pages, bool acceptGap = false)
    {
        UpdateOptions options;
        options.acceptGap = acceptGap;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string name = "page" + std::to_string(i) + ".html";
            fs_.Put(name, pages[i]);
            if (i > 0) {
                options.nextPages.push_back(name);
            }
        }
        const std::string before = fs_.Get("log.html").value_or("");
        const UpdateOutcome outcome = UpdateLog(fs_, "page0.html", "log.html", "log.bak", options);
        // One page as the plain update reads it, which takes a gap.
        if (pages.size() == 1 && outcome.ending != Ending::GapNotAccepted) {
            const testing::PlainUpdate plain = testing::PlainUpdateOf(pages[0], before);
            EXPECT_EQ(MessageOf(outcome.ending), plain.message);
            EXPECT_EQ(fs_.Get("log.html").value_or(""), plain.newLog.value_or(before));
        }
        return outcome;
    }

    std::string Log() const { return ToLf(fs_.Get("log.html").value_or("")); }
    // The log after its header and page head, before the footer.
    std::string Posts() const
    {
        const std::string body = Body();
        return body.substr(base_.size() - kFooter.size(), body.size() - base_.size());
    }

private:
    static constexpr std::string_view kFooter = "</body></html>";
    std::string Body() const
    {
        const std::string log = Log();
        return log.substr(log.find("-->\n") + 4);
    }

    MemoryFileSystem fs_;
    std::string base_;
};

TEST(ThreadUpdate, ANewThreadGoesInWholeAndALaterReplyOnItsOwn)
{
    ThreadLog log(ThreadProfile(true));
    const Thread one{{1}, {{2}}};
    ASSERT_EQ(log.Update({Page({one})}).ending, Ending::WritingFinished);
    EXPECT_EQ(log.Posts(), ParentIn({1}) + ReplyIn({2}) + kTail);
    EXPECT_EQ(log.Log().substr(0, 26), "<!--Tarvoli type2 v2\n2\n\n\n\n");
    // The thread comes back to the top with a reply; a new thread stands below it.
    const UpdateOutcome second = log.Update({Page({{{1}, {{2}, {4}}}, {{3}, {}}})});
    ASSERT_EQ(second.ending, Ending::WritingFinished);
    EXPECT_EQ(second.newPostCount, 2);
    EXPECT_EQ(log.Posts(),
              ParentIn({1}) + ReplyIn({2}) + kTail + ParentIn({3}) + kTail + LoneReplyIn({4}, 1));
    // Nothing new: the log is not touched.
    const std::string before = log.Log();
    EXPECT_EQ(log.Update({Page({{{1}, {{2}, {4}}}, {{3}, {}}})}).ending, Ending::NothingNew);
    EXPECT_EQ(log.Log(), before);
}

TEST(ThreadUpdate, PostsGoInByNumberOrAsFirstSeen)
{
    const std::vector<Thread> first = {{{5}, {}}};
    // Thread 1 (older) got reply 7 and came to the top; thread 6 is new below it.
    const std::vector<Thread> second = {{{1}, {{7}}}, {{6}, {}}, {{5}, {{8}}}};
    for (const bool byNumber : {true, false}) {
        SCOPED_TRACE(byNumber ? "by number" : "as seen");
        ThreadLog log(ThreadProfile(byNumber));
        ASSERT_EQ(log.Update({Page(first)}).ending, Ending::WritingFinished);
        ASSERT_EQ(log.Update({Page(second)}).ending, Ending::WritingFinished);
        const std::string five = ParentIn({5}) + kTail;
        if (byNumber) {
            // Thread 1 began before the log's first post: its parent is left out, its new
            // reply goes in.
            EXPECT_EQ(log.Posts(),
                      five + ParentIn({6}) + kTail + LoneReplyIn({7}, 1) + LoneReplyIn({8}, 5));
        } else {
            EXPECT_EQ(log.Posts(), five + LoneReplyIn({8}, 5) + ParentIn({6}) + kTail +
                                       ParentIn({1}) + ReplyIn({7}) + kTail);
        }
    }
}

// Where dates join the identity, a parent the log never held is older than the log when its
// date is, whatever the order of the log and however the board numbers: only its new replies
// go in.
TEST(ThreadUpdate, AParentDatedBeforeTheLogBeganIsLeftOut)
{
    for (const bool byNumber : {true, false}) {
        SCOPED_TRACE(byNumber ? "by number" : "as seen");
        ThreadLog log(ThreadProfile(byNumber, true));
        ASSERT_EQ(log.Update({Page({{{5, "2026/12/02 10:00"}, {}}})}).ending,
                  Ending::WritingFinished);
        // Thread 8, older than the log (its number given again), came back with reply 9; thread
        // 6 is new.
        const UpdateOutcome later =
            log.Update({Page({{{8, "2026/11/30 23:59"}, {{9, "2026/12/03 08:00"}}},
                              {{6, "2026/12/02 10:30"}, {}},
                              {{5, "2026/12/02 10:00"}, {}}})});
        ASSERT_EQ(later.ending, Ending::WritingFinished);
        EXPECT_EQ(later.newPostCount, 2);
        EXPECT_EQ(log.Log().find("<!--Tarvoli post 8 "), std::string::npos) << log.Posts();
        EXPECT_NE(log.Log().find("<!--Tarvoli post 6 2026/12/02 10:30 -->\n<div class=t>"),
                  std::string::npos);
        EXPECT_NE(log.Log().find("<!--Tarvoli post 9 2026/12/03 08:00 -->\n<div class=reply>\n"
                                 "<p>re 8</p>\n"),
                  std::string::npos)
            << log.Posts();
    }
}

TEST(ThreadUpdate, AThreadShownOnTwoPagesIsTakenOnce)
{
    ThreadLog log(ThreadProfile(true));
    const Thread shortened{{1}, {{3}}};
    const Thread whole{{1}, {{2}, {3}}};
    ASSERT_EQ(log.Update({Page({shortened}), Page({whole})}).ending, Ending::WritingFinished);
    EXPECT_EQ(log.Posts(), ParentIn({1}) + ReplyIn({3}) + kTail + LoneReplyIn({2}, 1));
}

TEST(ThreadUpdate, ANumberGivenAgainWithAnotherDateIsANewPost)
{
    ThreadLog log(ThreadProfile(true, true));
    ASSERT_EQ(log.Update({Page({{{1}, {{2, "10:00"}}}})}).ending, Ending::WritingFinished);
    // Reply 2 was deleted; the board gave its number to the next reply.
    ASSERT_EQ(log.Update({Page({{{1}, {{2, "11:30"}}}})}).ending, Ending::WritingFinished);
    EXPECT_NE(log.Log().find("<!--Tarvoli post 2 11:30 -->\n"), std::string::npos);
    EXPECT_NE(log.Log().find("<!--Tarvoli post 2 10:00 -->\n"), std::string::npos);
}

TEST(ThreadUpdate, TheNumberIsReadPastTheFirst255Bytes)
{
    ThreadLog log(ThreadProfile(true));
    const std::string longText(400, 'x');
    const std::string page =
        CrLf("<html><body>\n<div class=t>\n" + longText + " No.3\ntext\n<div class=r>\n" +
             longText + " No.4\n<p class=tail>\n<hr class=end>\n");
    ASSERT_EQ(log.Update({page}).ending, Ending::WritingFinished);
    EXPECT_NE(log.Log().find("<!--Tarvoli post 3 -->\n"), std::string::npos);
    EXPECT_NE(log.Log().find("<!--Tarvoli post 4 -->\n"), std::string::npos);
}

TEST(ThreadUpdate, APageWithoutTheLogsPostsIsAGap)
{
    ThreadLog log(ThreadProfile(true));
    ASSERT_EQ(log.Update({Page({{{1}, {}}})}).ending, Ending::WritingFinished);
    const std::string before = log.Log();
    const std::vector<std::string> later = {Page({{{9}, {}}})};
    EXPECT_EQ(log.Update(later).ending, Ending::GapNotAccepted);
    EXPECT_EQ(log.Log(), before);
    const UpdateOutcome accepted = log.Update(later, true);
    EXPECT_EQ(accepted.ending, Ending::WritingFinished);
    EXPECT_TRUE(accepted.warnings.Has(Warning::PostsMayBeMissing));
    EXPECT_NE(log.Log().find(ParentIn({9})), std::string::npos);
}

// A post the page ends inside is not whole: the update is refused. Where the page ends after
// its thread's last post (a thread's own page, which has no end block), the posts are whole
// and only the thread's tail, which would run on to the page's end, is left out.
TEST(ThreadUpdate, APostCutOffByThePagesEndIsNotAppended)
{
    ThreadLog log(ThreadProfile(true));
    const std::string before = log.Log();
    std::string page = Page({{{1}, {{2}}}}, false);
    page.resize(page.find("<p class=tail>"));
    EXPECT_EQ(log.Update({page}).ending, Ending::AdditionsBroken);
    EXPECT_EQ(log.Log(), before);
    ASSERT_EQ(log.Update({Page({{{1}, {{2}}}}, false)}).ending, Ending::WritingFinished);
    EXPECT_EQ(log.Posts(), ParentIn({1}) + ReplyIn({2}));
}

struct ElementCase {
    const char* name;
    const char* marker;
    const char* endBlock;
    std::string page;   // after the page head, LF line ends
    std::string posts;  // as the log holds them, between the page head and the footer
};

const std::string kOne = "No.1 <i>1</i>\ntext\n";

const ElementCase kElementCases[] = {
    // The index's link to its next page is the page's, not the last thread's.
    {"LinkAfterTheLastThread", "<div class=t>", "<hr class=end>",
     "<div class=t>\n" + kOne + "<div class=r>\nNo.2 <i>1</i>\nreply</div>\n<p class=tail>\n" +
         "</div><hr>\n<a href=\"?page=2\">next</a>\n<hr class=end>\n",
     "<!--Tarvoli post 1 -->\n<div class=t>\n" + kOne + "<!--Tarvoli post 2 -->\n<div class=r>\n" +
         "No.2 <i>1</i>\nreply</div>\n<p class=tail>\n</div><hr>\n"},
    // A thread's own page, which has no end block, still closes the thread.
    {"OwnPage", "<div class=t>", "<hr class=end>",
     "<div class=t>\n" + kOne + "<p class=tail>\n</div>\n<a href=\"./\">back</a>\n",
     "<!--Tarvoli post 1 -->\n<div class=t>\n" + kOne + "<p class=tail>\n</div>\n"},
    // The end block closes the thread's element: its end tag goes with the thread.
    {"ClosedByTheEndBlock", "<dl class=t>", "</dl>",
     "<dl class=t>\n" + kOne + "</dl><hr>\n<form></form>\n",
     "<!--Tarvoli post 1 -->\n<dl class=t>\n" + kOne + "</dl>\n"},
    // An element that closes in the parent is not the thread's: the tail is as the page has it.
    {"ClosedInTheParent", "<div class=t>", "<hr class=end>",
     "<div class=t></div>\n" + kOne + "<p class=tail>\n<a href=\"?page=2\">next</a>\n" +
         "<hr class=end>\n",
     "<!--Tarvoli post 1 -->\n<div class=t></div>\n" + kOne + "<p class=tail>\n" +
         "<a href=\"?page=2\">next</a>\n"},
    // A marker of a void element opens nothing to close.
    {"VoidMarker", "<input class=t>", "<hr class=end>",
     "<input class=t>\n" + kOne + "<p class=tail>\n</div>\n<a href=\"?page=2\">next</a>\n" +
         "<hr class=end>\n",
     "<!--Tarvoli post 1 -->\n<input class=t>\n" + kOne + "<p class=tail>\n</div>\n" +
         "<a href=\"?page=2\">next</a>\n"},
};

class ThreadElementTest : public ::testing::TestWithParam<ElementCase> {};

// A thread in the log ends where the element its marker opens closes, when that element holds
// its posts: the log closes what the thread opened and holds nothing of the page after it.
TEST_P(ThreadElementTest, TheThreadEndsWhereItsElementCloses)
{
    const ElementCase& c = GetParam();
    BoardProfile profile = ThreadProfile(true);
    profile.postMarker.Assign(std::string(c.marker) + "\n");
    profile.endBlockLines[0].Assign(std::string(c.endBlock) + "\n");
    ThreadLog log(profile);
    ASSERT_EQ(log.Update({CrLf("<html><body>\n" + c.page)}).ending, Ending::WritingFinished);
    EXPECT_EQ(log.Posts(), c.posts);
}

INSTANTIATE_TEST_SUITE_P(Pages, ThreadElementTest, ::testing::ValuesIn(kElementCases),
                         testing::CaseLabel{});

// The end tag is found wherever the line's pieces are cut, and the line it stands on is kept
// whole.
TEST(ThreadUpdate, AnEndTagCutBetweenPiecesCloses)
{
    for (std::size_t filler = 230; filler < 250; ++filler) {
        SCOPED_TRACE(filler);
        ThreadLog log(ThreadProfile(true));
        const std::string closing = "<p class=tail>" + std::string(filler, 'x') + "</div>x\n";
        ASSERT_EQ(log.Update({CrLf("<html><body>\n<div class=t>\n" + kOne + closing +
                                   "<a href=\"?page=2\">next</a>\n<hr class=end>\n")})
                      .ending,
                  Ending::WritingFinished);
        EXPECT_EQ(log.Posts(), "<!--Tarvoli post 1 -->\n<div class=t>\n" + kOne + closing);
    }
}

// A page that hides replies, or cuts a post short, tells which threads may lack posts in the
// log; the thread's own page, given with it, shows them whole.
TEST(ThreadUpdate, WhatThePageHidesIsTold)
{
    BoardProfile profile = ThreadProfile(true);
    profile.replies.hiddenStart.Assign("<i>hidden\n");
    profile.replies.cutMark.Assign("(cut)\n");
    const auto hiding = [](std::string page) {
        const std::string at = "<div class=r>";
        return page.insert(page.find(at), "<i>hidden 2 replies</i>\r\n");
    };
    const std::string index = hiding(Page({{{1}, {{4}}}}));
    const std::string own = Page({{{1}, {{2}, {3}, {4}}}});
    {
        ThreadLog log(profile);
        const UpdateOutcome alone = log.Update({index});
        ASSERT_EQ(alone.ending, Ending::WritingFinished);
        EXPECT_EQ(alone.warnings.ThreadsNotWhole(), std::vector<std::int64_t>{1});
        EXPECT_EQ(log.Posts(), ParentIn({1}) + ReplyIn({4}) + kTail) << "the line tells no post";
    }
    {
        ThreadLog log(profile);
        const UpdateOutcome withOwnPage = log.Update({index, own});
        ASSERT_EQ(withOwnPage.ending, Ending::WritingFinished);
        EXPECT_FALSE(withOwnPage.warnings.Has(Warning::ThreadsNotWhole));
        EXPECT_EQ(withOwnPage.newPostCount, 4);
    }
    {
        ThreadLog log(profile);
        std::string cut = Page({{{1}, {{2}}}});
        cut.insert(cut.find("reply text") + 10, " (cut)");
        const UpdateOutcome cutShort = log.Update({cut});
        ASSERT_EQ(cutShort.ending, Ending::WritingFinished);
        EXPECT_EQ(cutShort.warnings.ThreadsNotWhole(), std::vector<std::int64_t>{1});
        EXPECT_EQ(log.Posts(), ParentIn({1}) + kTail);
        // Its own page shows it whole.
        ASSERT_EQ(log.Update({cut, Page({{{1}, {{2}}}})}).ending, Ending::WritingFinished);
        EXPECT_NE(log.Log().find(LoneReplyIn({2}, 1)), std::string::npos);
    }
}

// Numbers above the log's highest that no page shows are counted.
TEST(ThreadUpdate, MissingNumbersAreCounted)
{
    ThreadLog log(ThreadProfile(true));
    ASSERT_EQ(log.Update({Page({{{1}, {{2}}}})}).ending, Ending::WritingFinished);
    const UpdateOutcome later = log.Update({Page({{{1}, {{2}, {6}}}, {{3}, {}}})});
    ASSERT_EQ(later.ending, Ending::WritingFinished);
    ASSERT_TRUE(later.warnings.Has(Warning::NumbersMissing));
    EXPECT_EQ(later.warnings.MissingNumbers(), (std::array<std::int64_t, 3>{2, 2, 6}));
    EXPECT_NE(WarningText(later.warnings, Warning::NumbersMissing, [](auto s) { return s; })
                  .find("2 \xE4\xBB\xB6"),
              std::string::npos);
}

// Replies joined on the parent's last line, each after `boundary`: the board's shape where a
// reply begins on the line where the one before it ends.
std::string JoinedPage(const std::vector<Thread>& threads, const std::string& boundary = "<br>")
{
    const auto joined = [](const Post& post) {
        std::string line = PostLine(post);
        line.pop_back();
        return line;
    };
    std::string page = "<html><body>\n";
    for (const Thread& thread : threads) {
        page += "<div class=t>\n<b>subject</b>\n" + joined(thread.parent) + " text";
        for (const Post& reply : thread.replies) {
            page += boundary + "<div class=r>" + joined(reply) + " reply text";
        }
        page += "\n<p class=tail>\n</div>\n";
    }
    return CrLf(page + "<hr class=end>\n</body></html>\n");
}

BoardProfile JoinedProfile(const std::string& boundary = "<br>")
{
    BoardProfile profile = ThreadProfile(true, true);
    profile.replies.replyStart.Assign("<div class=r>\n");
    profile.replies.boundary.Assign(boundary + "\n");
    return profile;
}

std::size_t CommentsOf(const std::string& log, const std::string& identity)
{
    const std::string comment = "<!--Tarvoli post " + identity + " -->\n";
    std::size_t count = 0;
    for (std::size_t at = log.find(comment); at != std::string::npos;
         at = log.find(comment, at + 1)) {
        ++count;
    }
    return count;
}

// A joined reply is a post of its own, and the post before it ends where its joining text
// begins: the parent's date is read on its own text, not on the replies after it on its
// line, so that each post is the same post whichever of its neighbours still stand.
TEST(ThreadUpdate, AJoinedReplyIsAPostOfItsOwn)
{
    ThreadLog log(JoinedProfile());
    const Thread first{{1, "10:00"}, {{2, "10:05"}, {3, "10:09"}}};
    const UpdateOutcome created = log.Update({JoinedPage({first})});
    ASSERT_EQ(created.ending, Ending::WritingFinished);
    EXPECT_EQ(created.newPostCount, 3);
    EXPECT_EQ(log.Posts(),
              "<!--Tarvoli post 1 10:00 -->\n<div class=t>\n<b>subject</b>\n"
              "No.1 <i>10:00</i> text\n<!--Tarvoli post 2 10:05 -->\n"
              "<br><div class=r>No.2 <i>10:05</i> reply text\n"
              "<!--Tarvoli post 3 10:09 -->\n"
              "<br><div class=r>No.3 <i>10:09</i> reply text\n" +
                  kTail);
    // Reply 2 is deleted and reply 4 joins the line: only reply 4 is new.
    const UpdateOutcome later =
        log.Update({JoinedPage({{{1, "10:00"}, {{3, "10:09"}, {4, "10:20"}}}})});
    ASSERT_EQ(later.ending, Ending::WritingFinished);
    EXPECT_EQ(later.newPostCount, 1);
    EXPECT_NE(log.Posts().find("<!--Tarvoli post 4 10:20 -->\n<div class=reply>\n<p>re 1</p>\n"
                               "<br><div class=r>No.4 <i>10:20</i> reply text\n</div>\n"),
              std::string::npos)
        << log.Posts();
    // Every reply deleted: the parent alone is the one the log holds.
    EXPECT_EQ(log.Update({JoinedPage({{{1, "10:00"}, {}}})}).ending, Ending::NothingNew);
    for (const char* identity : {"1 10:00", "2 10:05", "3 10:09", "4 10:20"}) {
        EXPECT_EQ(CommentsOf(log.Log(), identity), 1u) << identity;
    }
}

// A reply's number and date are read after its joining text, which may hold text that reads
// as either: the reply first on its line (no joining text) and the same reply joined to
// another are one post.
TEST(ThreadUpdate, AJoinedReplysIdentityLeavesItsJoiningTextOut)
{
    const std::string boundary = "<br><i>No.0 <i>0</i>";
    ThreadLog log(JoinedProfile(boundary));
    std::string page = JoinedPage({{{1, "10:00"}, {{2, "10:05"}, {3, "10:09"}}}}, boundary);
    ASSERT_EQ(log.Update({page}).ending, Ending::WritingFinished);
    EXPECT_EQ(CommentsOf(log.Log(), "2 10:05"), 1u) << log.Log();
    EXPECT_EQ(CommentsOf(log.Log(), "3 10:09"), 1u);
    // Reply 2 gone, reply 3 now begins its own line, without the joining text.
    page = JoinedPage({{{1, "10:00"}, {}}});
    page.insert(page.find("\r\n<p class=tail>") + 2,
                CrLf("<div class=r>" + PostLine({3, "10:09"}) + "reply text\n"));
    EXPECT_EQ(log.Update({page}).ending, Ending::NothingNew);
}

// A log whose replies are posts reads its own header back; a log of version 1 never holds
// 返信 = 記事ごと.
TEST(ThreadUpdate, TheHeaderOfVersion2ReadsBack)
{
    MemoryFileSystem fs;
    fs.Put("base.html", Page({}));
    const BoardProfile profile = ThreadProfile(true, true);
    ASSERT_EQ(CreateBaseLog(fs, "base.html", "log.html", &profile, ExistingLog::Keep).ending,
              Ending::BaseLogCreated);
    const std::string log = fs.Get("log.html").value_or("");
    testing::MemoryFile file(log);
    TextReader in(file);
    LogHeader header;
    ASSERT_EQ(ReadLogHeader(in, header), LogHeaderResult::Read);
    EXPECT_EQ(header.version, 2);
    EXPECT_TRUE(header.replies.perPost);
    EXPECT_TRUE(header.replies.byNumber);
    EXPECT_EQ(header.replies.replyStart.view(), "<div class=r>");
    EXPECT_EQ(header.replies.heading.view(),
              "<p>re " + std::string(kParentNumberShiftJis) + "</p>\n");
    EXPECT_EQ(header.replies.dateBefore.view(), "<i>");
    // Version 1's lines alone, 返信 = 記事ごと among them.
    std::string asVersion1 = log;
    asVersion1.replace(0, 21, "<!--Tarvoli type2 v1\r");
    const std::size_t after =
        asVersion1.find("\r\n", asVersion1.find(std::string(kPerPostShiftJis)));
    asVersion1.erase(after + 2, asVersion1.find("-->\r\n") - after - 2);
    testing::MemoryFile older(asVersion1);
    TextReader olderIn(older);
    LogHeader refused;
    EXPECT_EQ(ReadLogHeader(olderIn, refused), LogHeaderResult::NotLog);
}

// 返信の区切り makes a log of version 3: version 2's lines, then its own, read back as written;
// neither version reads the other's lines.
TEST(ThreadUpdate, TheHeaderOfVersion3HoldsTheJoiningText)
{
    const auto created = [](const BoardProfile& profile) {
        MemoryFileSystem fs;
        fs.Put("base.html", Page({}));
        EXPECT_EQ(CreateBaseLog(fs, "base.html", "log.html", &profile, ExistingLog::Keep).ending,
                  Ending::BaseLogCreated);
        return fs.Get("log.html").value_or("");
    };
    const auto read = [](const std::string& log, LogHeader& header) {
        testing::MemoryFile file(log);
        TextReader in(file);
        return ReadLogHeader(in, header);
    };
    const std::string v3 = created(JoinedProfile());
    BoardProfile withoutJoining = JoinedProfile();
    withoutJoining.replies.boundary.Assign("\n");
    const std::string v2 = created(withoutJoining);
    LogHeader header;
    ASSERT_EQ(read(v3, header), LogHeaderResult::Read);
    EXPECT_EQ(header.version, 3);
    EXPECT_EQ(header.replies.boundary.view(), "<br>");
    EXPECT_EQ(header.replies.replyStart.view(), "<div class=r>");
    // Version 2's lines are version 3's up to its own last line, which version 3 adds to.
    const std::string boundaryLine =
        std::string(KeyOf(ProfileKeyId::ReplyBoundary).shiftJis) + " = <br>\r\n";
    std::string asV2 = v3;
    asV2.replace(0, 21, "<!--Tarvoli type2 v2\r");
    ASSERT_NE(asV2.find(boundaryLine), std::string::npos);
    asV2.erase(asV2.find(boundaryLine), boundaryLine.size());
    EXPECT_EQ(asV2, v2);
    LogHeader older;
    ASSERT_EQ(read(v2, older), LogHeaderResult::Read);
    EXPECT_EQ(older.version, 2);
    EXPECT_TRUE(older.replies.boundary.empty());
    std::string v2WithV3Line = v3;
    v2WithV3Line.replace(0, 21, "<!--Tarvoli type2 v2\r");
    EXPECT_EQ(read(v2WithV3Line, older), LogHeaderResult::NotLog);
    std::string v3WithoutItsLine = v2;
    v3WithoutItsLine.replace(0, 21, "<!--Tarvoli type2 v3\r");
    EXPECT_EQ(read(v3WithoutItsLine, older), LogHeaderResult::NotLog);
}

}  // namespace
}  // namespace tarvoli
