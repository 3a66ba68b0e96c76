// The thread boards archived over their whole history through the command line, each with the
// reply profile a careful user writes for it: every parent and every reply that stood on the
// board is in the log once, as the first save that showed it had it, and an update with
// nothing new writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "formats/named_profile_file.h"
#include "formats/profile_keys.h"
#include "tests/support/case_label.h"
#include "tests/support/html_tokens.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/plain_update.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board/hidden_reply_board.h"
#include "tests/support/sample_board/joined_reply_board.h"
#include "tests/support/sample_board/marker_reply_board.h"
#include "tests/support/sample_board/per_thread_board.h"
#include "tests/support/sample_board/thread_line_board.h"
#include "words/check_words.h"
#include "words/ending_words.h"
#include "words/warning_words.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;
using namespace tarvoli::testing::boards;
using K = ProfileKeyId;

struct Setting {
    ProfileKeyId key;
    std::string value;
};

// The profile file; for a DOM save each text as the browser writes it at `folder`.
std::string ProfileFile(const std::vector<Setting>& settings, Saved saved, std::string_view folder)
{
    std::string file = std::string(kNamedProfileFileSignature) + "[board]\n";
    for (const Setting& setting : settings) {
        const std::string value =
            saved == Saved::Dom && setting.value.find('<') != std::string::npos
                ? DomSave(setting.value, folder)
                : setting.value;
        file += std::string(KeyOf(setting.key).shiftJis) + " = " + value + "\n";
    }
    return CrLf(file);
}

struct ThreadRow {
    const char* name;
    ThreadHistory (*history)(Saved);
    Saved saved;
    std::string_view folder;
    std::vector<Setting> profile;
    // A link of the index pages to one another, which is the page's and no thread's.
    std::string_view pageLink;
};

// 返信 = 記事ごと, 記事の順 = 番号順.
const std::string kPerPost(kPerPostShiftJis);
const std::string kByNumber(kByNumberShiftJis);

const std::vector<Setting> kMarkerReply = {
    {K::PostMarker, "<table width=\"100%\" cellpadding=4>"},
    {K::EndBlockLine, "<div class=\"pages\">"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "<hr>\\"},
    {K::Replies, kPerPost},
    {K::ReplyStart, "<hr noshade size=1 width='85%'>"},
    {K::ReplyEnd, "<p align=right>"},
    {K::NumberBefore, "No."},
    {K::ReplyHeading,
     "<p>No.\x25\x90\x65\x94\xD4\x8D\x86\x25 \x82\xD6\x82\xCC\x95\xD4\x90\x4D</p>\\"},
    {K::BeforeReply, "<div class=\"reply\">\\"},
    {K::AfterReply, "</div>\\"},
    {K::PostOrder, kByNumber},
};

// The index shows each parent with its last replies; the board gives the number of a deleted
// newest post again, so the date joins the number.
const std::vector<Setting> kHiddenReply = {
    {K::PostMarker, "<input type=checkbox"},
    {K::EndBlockLine, "<table align=left border=1>"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "<hr>\\"},
    {K::Replies, kPerPost},
    {K::ReplyStart, "<table border=0><tr>"},
    {K::ReplyEnd, "<br clear=left>"},
    {K::NumberBefore, "No."},
    {K::DateBefore, "</b>"},
    {K::ReplyHeading, "<p>No.\x25\x90\x65\x94\xD4\x8D\x86\x25</p>\\"},
    {K::PostOrder, kByNumber},
    {K::HiddenStart, "<font color=\"#707070\">"},
};

// Numbers in each thread from 1, given again; the index shows post 1 and the last ones, their
// long texts cut short.
const std::vector<Setting> kPerThread = {
    {K::PostMarker, "<div class=\"thread\">"},
    {K::EndBlockLine, "<a href=\"./subback.html\">"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "<hr>\\"},
    {K::Replies, kPerPost},
    {K::ReplyStart, "<dt>"},
    {K::ReplyEnd, "</dl>"},
    {K::NumberBefore, "<dt>"},
    {K::DateBefore, "</b>"},
    // A reply alone is a <dt> and a <dd>: the heading opens a list for it.
    {K::ReplyHeading, "<p>\x25\x90\x65\x94\xD4\x8D\x86\x25</p><dl>\\"},
    {K::AfterReply, "</dl>\\"},
    {K::CutMark, "\x81\x69\x8F\xC8\x97\xAA\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD"},
    {K::ThreadBefore, "read.cgi/"},
};

// Replies joined on one line after `<br>`, each header beginning as the parent's does; the
// board gives the number of a deleted newest post again, so the date joins the number.
const std::vector<Setting> kJoinedReply = {
    {K::PostMarker, "<div class=\"thread\""},
    {K::EndBlockLine, "</body>"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "<hr>\\"},
    {K::Replies, kPerPost},
    {K::ReplyStart, "<b style=\"color:#000080\">"},
    {K::ReplyEnd, "<div align=right>"},
    {K::NumberBefore, "No."},
    {K::DateBefore, "</b>"},
    {K::ReplyHeading,
     "<p>No.\x25\x90\x65\x94\xD4\x8D\x86\x25 \x82\xD6\x82\xCC\x95\xD4\x90\x4D</p>\\"},
    {K::BeforeReply, "<div class=\"reply\">\\"},
    {K::AfterReply, "</div>\\"},
    {K::PostOrder, kByNumber},
    {K::ReplyBoundary, "<br>"},
};

// The whole thread on one line, oldest first: the thread's opening is the parent's marker, and
// each post after the first a reply inside the line, numbered in the thread.
const std::vector<Setting> kThreadLine = {
    {K::PostMarker, "<dl class=\"thread\">"},
    {K::PostBoundary, std::string(kInLinesShiftJis)},
    {K::EndBlockLine, "</dl>"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\"},
    {K::Replies, kPerPost},
    {K::ReplyStart, "<dt>"},
    {K::NumberBefore, "<dt>"},
    {K::BeforeReply, "<dl>\\"},
    {K::AfterReply, "</dl>\\"},
    {K::PostOrder, kByNumber},
};

ThreadHistory ThreadLine(Saved saved)
{
    return {ThreadLineBoard(saved), {}, 0, 0, 0};
}

// A tag cut off after its attributes keeps them as they are; the browser quotes them.
std::vector<Setting> WithMarker(std::vector<Setting> settings, std::string marker)
{
    settings.front() = {K::PostMarker, std::move(marker)};
    return settings;
}

const ThreadRow kRows[] = {
    {"MarkerReply", MarkerReplyBoard, Saved::Served, "/veranda/", kMarkerReply, "bbs.cgi?page="},
    {"MarkerReplyDom", MarkerReplyBoard, Saved::Dom, "/veranda/", kMarkerReply, "bbs.cgi?page="},
    {"HiddenReply", HiddenReplyBoard, Saved::Served, "/img/", kHiddenReply, "<td>[<a href="},
    {"HiddenReplyDom", HiddenReplyBoard, Saved::Dom, "/img/",
     WithMarker(kHiddenReply, "<input type=\"checkbox\""), "<td>[<a href="},
    {"PerThread", PerThreadBoard, Saved::Served, "/engei/", kPerThread, "subback.html"},
    {"PerThreadDom", PerThreadBoard, Saved::Dom, "/engei/", kPerThread, "subback.html"},
    {"JoinedReply", JoinedReplyBoard, Saved::Served, "/joyful/", kJoinedReply, "joyful.cgi?page="},
    {"JoinedReplyDom", JoinedReplyBoard, Saved::Dom, "/joyful/", kJoinedReply, "joyful.cgi?page="},
    {"ThreadLine", ThreadLine, Saved::Served, "/test/", kThreadLine, ""},
    {"ThreadLineDom", ThreadLine, Saved::Dom, "/test/", kThreadLine, ""},
};

using ::tarvoli::testing::PrintTo;

// The posts of `truth` that `log` does not hold exactly once.
std::vector<std::string> NotOnce(const std::string& log, const std::vector<TruePost>& truth)
{
    std::vector<std::string> wrong;
    for (const TruePost& post : truth) {
        const std::size_t whole = Occurrences(log, ToLf(post.bytes));
        if (whole != 1) {
            wrong.push_back(post.identity + " " + std::to_string(whole));
        }
    }
    return wrong;
}

// The update with every page of `save`, put in `fs`.
std::vector<std::string> UpdateArgs(MemoryFileSystem& fs, const BoardSave& save)
{
    std::vector<std::string> args = {"update", "page0.html", "log.html", "log.bak"};
    for (std::size_t p = 0; p < save.pages.size(); ++p) {
        const std::string name = "page" + std::to_string(p) + ".html";
        fs.Put(name, save.pages[p]);
        if (p > 0) {
            args.insert(args.end(), {"--next", name});
        }
    }
    return args;
}

// What keeps `log` from opening as one page in a browser: what its head opens its footer
// closes, its posts' markup neither leaves open nor closes what it did not open, nothing
// follows the footer, and each post of `posts` in it is read as it stands, as text and tags of
// its own: none of it inside a comment, a script or a tag.
std::vector<std::string> PageFaults(const std::string& log, const std::vector<TruePost>& posts)
{
    const std::vector<HtmlToken> tokens = HtmlTokens(log);
    std::vector<std::string> faults = HtmlNestingFaults(log, tokens);
    for (const TruePost& post : posts) {
        const std::string bytes = ToLf(post.bytes);
        const std::size_t at = log.find(bytes);
        if (at == std::string::npos) {
            continue;  // not in the log at all, which the archive's test tells
        }
        const std::size_t end = at + bytes.size();
        for (const HtmlToken& token : tokens) {
            const bool within = token.begin >= at && token.end <= end;
            const bool read =
                token.kind == HtmlTokenKind::Text || (token.kind == HtmlTokenKind::Tag && within);
            if (token.end > at && token.begin < end && !read) {
                faults.push_back("post " + post.identity + " not read as it stands at " +
                                 std::to_string(token.begin) + ": " + log.substr(token.begin, 60));
            }
        }
    }
    return faults;
}

// How many faults, and the first few.
std::string FaultsTold(const std::vector<std::string>& faults)
{
    std::string told = std::to_string(faults.size()) + " faults";
    for (std::size_t i = 0; i < faults.size() && i < 4; ++i) {
        told += "\n  " + faults[i].substr(0, 110);
    }
    return told;
}

class ThreadBoardTest : public ::testing::TestWithParam<ThreadRow> {};

// Created from the first save's page 1 with `profileFile`, then updated with every save, all
// its pages given: after each update every post the board has shown so far is in the log once.
void ExpectEveryPostKeptOnce(const ThreadHistory& history, const std::string& profileFile)
{
    const BoardHistory& board = history.board;
    MemoryFileSystem fs;
    fs.Put("board.tvl", profileFile);
    fs.Put("page0.html", board.saves.at(0).pages.at(0));
    const CliOutcome created =
        RunCli(fs, {"create", "page0.html", "log.html", "--profiles", "board.tvl"});
    ASSERT_EQ(created.status, 0) << created.out << created.err;
    // Replies joined inside lines need the version that reads 返信の区切り.
    const std::string lf = ToLf(profileFile);
    const bool joined =
        lf.find("\n" + std::string(KeyOf(K::ReplyBoundary).shiftJis) + " = ") !=
            std::string::npos ||
        lf.find("\n" + std::string(KeyOf(K::ReplyBoundary).utf8) + " = ") != std::string::npos;
    ASSERT_EQ(fs.Get("log.html").value_or("").substr(0, 22),
              joined ? "<!--Tarvoli type2 v3\r\n" : "<!--Tarvoli type2 v2\r\n");
    for (std::size_t s = 0; s < board.saves.size(); ++s) {
        SCOPED_TRACE("save " + std::to_string(s + 1));
        const BoardSave& save = board.saves[s];
        const std::vector<std::string> args = UpdateArgs(fs, save);
        const std::string before = fs.Get("log.html").value_or("");
        {
            // Page 1 alone, as the plain update does it.
            MemoryFileSystem alone;
            alone.Put("log.html", before);
            alone.Put("page0.html", save.pages[0]);
            RunCli(alone, {"update", "page0.html", "log.html", "log.bak", "--accept-gap"});
            const PlainUpdate plain = PlainUpdateOf(save.pages[0], before);
            EXPECT_EQ(alone.Get("log.html").value_or(""), plain.newLog.value_or(before))
                << plain.message;
        }
        const CliOutcome updated = RunCli(fs, args);
        EXPECT_EQ(updated.status, 0) << updated.out << updated.err;
        const std::string log = ToLf(fs.Get("log.html").value_or(""));
        std::vector<TruePost> shown;
        for (const TruePost& post : board.truth) {
            if (post.firstSave <= static_cast<int>(s)) {
                shown.push_back(post);
            }
        }
        EXPECT_EQ(NotOnce(log, shown), std::vector<std::string>{});
        EXPECT_EQ(Occurrences(log, "<!--Tarvoli post "), shown.size());
        const bool nothingNew = s > 0 && board.saves[s].pages == board.saves[s - 1].pages;
        if (nothingNew) {
            EXPECT_NE(updated.out.find(kNothingNew), std::string::npos) << updated.out;
            EXPECT_EQ(fs.Get("log.html").value_or(""), before);
        }
        EXPECT_TRUE(log.ends_with("\n</body></html>")) << log.substr(log.size() - 40);
    }
}

// Created from the first save's page 1 with `profileFile`, then updated with every save: after
// the create and after every update, the log opens as one page, each post in it read as its page
// had it, and holds no link of `pageLink`.
void ExpectTheLogOpensAsOnePage(const BoardHistory& board, const std::string& profileFile,
                                std::string_view pageLink)
{
    MemoryFileSystem fs;
    fs.Put("board.tvl", profileFile);
    fs.Put("page0.html", board.saves.at(0).pages.at(0));
    ASSERT_EQ(RunCli(fs, {"create", "page0.html", "log.html", "--profiles", "board.tvl"}).status,
              0);
    const auto shownBy = [&](std::size_t saves) {
        std::vector<TruePost> shown;
        std::copy_if(
            board.truth.begin(), board.truth.end(), std::back_inserter(shown),
            [&](const TruePost& post) { return post.firstSave < static_cast<int>(saves); });
        return shown;
    };
    // Nor does it hold the index pages' links to one another.
    const auto check = [&](std::size_t saves) {
        const std::string log = ToLf(fs.Get("log.html").value_or(""));
        const std::vector<std::string> faults = PageFaults(log, shownBy(saves));
        EXPECT_TRUE(faults.empty()) << FaultsTold(faults);
        if (!pageLink.empty()) {
            // After the header, which names the end block.
            EXPECT_EQ(Occurrences(log.substr(log.find("\n-->\n")), std::string(pageLink)), 0U);
        }
    };
    {
        SCOPED_TRACE("created");
        check(1);
    }
    for (std::size_t s = 0; s < board.saves.size(); ++s) {
        SCOPED_TRACE("save " + std::to_string(s + 1));
        const CliOutcome updated = RunCli(fs, UpdateArgs(fs, board.saves[s]));
        ASSERT_EQ(updated.status, 0) << updated.out << updated.err;
        check(s + 1);
    }
}

TEST_P(ThreadBoardTest, TheLogOpensAsOnePage)
{
    const ThreadRow& row = GetParam();
    ExpectTheLogOpensAsOnePage(row.history(row.saved).board,
                               ProfileFile(row.profile, row.saved, row.folder), row.pageLink);
}

TEST_P(ThreadBoardTest, EveryParentAndReplyIsKeptOnce)
{
    const ThreadRow& row = GetParam();
    ExpectEveryPostKeptOnce(row.history(row.saved),
                            ProfileFile(row.profile, row.saved, row.folder));
}

// What suggest offers from the first two saves' page 1, found from the pages alone; the
// profile reads the replies as posts, and check finds no problem with it on either save.
std::string SuggestedFromTwoSaves(const ThreadHistory& history)
{
    MemoryFileSystem fs;
    fs.Put("second.html", history.board.saves.at(1).pages.at(0));
    fs.Put("first.html", history.board.saves.at(0).pages.at(0));
    const CliOutcome suggested =
        RunCli(fs, {"suggest", "second.html", "first.html", "--output", "board.tvl"});
    EXPECT_EQ(suggested.status, 0) << suggested.err;
    const std::string profile = fs.Get("board.tvl").value_or("");
    // In the pages' encoding: Shift-JIS, or UTF-8.
    const std::string lf = ToLf(profile);
    EXPECT_TRUE(lf.find("\n" + std::string(KeyOf(K::Replies).shiftJis) + " = " + kPerPost + "\n") !=
                    std::string::npos ||
                lf.find("\n" + std::string(KeyOf(K::Replies).utf8) + " = " +
                        std::string(kPerPostUtf8) + "\n") != std::string::npos)
        << profile;
    for (const CliOutcome& checked :
         {RunCli(fs, {"check", "first.html", "--profiles", "board.tvl", "--profile", "1"}),
          RunCli(fs, {"check", "second.html", "--profiles", "board.tvl", "--profile", "1"})}) {
        EXPECT_EQ(checked.status, 0) << checked.out;
    }
    return profile;
}

// suggest's profile keeps every parent and reply of the board's whole history once.
TEST_P(ThreadBoardTest, SuggestFromTwoSavesKeepsEveryParentAndReplyOnce)
{
    const ThreadRow& row = GetParam();
    const ThreadHistory history = row.history(row.saved);
    const std::string profile = SuggestedFromTwoSaves(history);
    ASSERT_FALSE(profile.empty());
    ExpectEveryPostKeptOnce(history, profile);
}

// The log of suggest's profile opens as one page after the create and every update: a reply
// appended on its own stands in what its first tag needs around it.
TEST_P(ThreadBoardTest, SuggestedLogOpensAsOnePage)
{
    const ThreadRow& row = GetParam();
    const ThreadHistory history = row.history(row.saved);
    const std::string profile = SuggestedFromTwoSaves(history);
    ASSERT_FALSE(profile.empty());
    ExpectTheLogOpensAsOnePage(history.board, profile, row.pageLink);
}

// check reads every index page of the history with the profile and finds no problem: every
// post has its number, and no two posts of a page share an identity. (A thread's own page has
// no end block, which check tells.)
TEST_P(ThreadBoardTest, CheckFindsNoProblemOnAnyIndexPage)
{
    const ThreadRow& row = GetParam();
    const ThreadHistory history = row.history(row.saved);
    MemoryFileSystem fs;
    fs.Put("board.tvl", ProfileFile(row.profile, row.saved, row.folder));
    for (std::size_t s = 0; s < history.board.saves.size(); ++s) {
        const std::vector<std::string>& pages = history.board.saves[s].pages;
        const std::size_t index =
            history.indexKeys.empty() ? pages.size() : history.indexKeys[s].size();
        for (std::size_t p = 0; p < index; ++p) {
            SCOPED_TRACE("save " + std::to_string(s + 1) + " page " + std::to_string(p + 1));
            fs.Put("page.html", pages[p]);
            const CliOutcome checked =
                RunCli(fs, {"check", "page.html", "--profiles", "board.tvl", "--profile", "1"});
            EXPECT_EQ(checked.status, 0) << checked.out;
        }
    }
}

// The index pages alone, without the own page of the thread whose older replies they hide:
// the update says which thread to save.
bool NamesTheHiddenThread(const ThreadHistory& history, const std::string& profileFile)
{
    const BoardHistory& board = history.board;
    MemoryFileSystem fs;
    fs.Put("board.tvl", profileFile);
    fs.Put("page0.html", board.saves.at(0).pages.at(0));
    EXPECT_EQ(RunCli(fs, {"create", "page0.html", "log.html", "--profiles", "board.tvl"}).status,
              0);
    bool named = false;
    for (std::size_t s = 0; s < board.saves.size(); ++s) {
        const std::size_t index = history.indexKeys[s].size();
        std::vector<std::string> args = {"update", "page0.html", "log.html", "log.bak"};
        for (std::size_t p = 0; p < index; ++p) {
            const std::string name = "page" + std::to_string(p) + ".html";
            fs.Put(name, board.saves[s].pages[p]);
            if (p > 0) {
                args.insert(args.end(), {"--next", name});
            }
        }
        const CliOutcome updated = RunCli(fs, args);
        EXPECT_EQ(updated.status, 0) << updated.err;
        if (board.saves[s].pages.size() > index) {
            named = named ||
                    updated.err.find("No." + std::to_string(history.hidden)) != std::string::npos;
        }
    }
    return named;
}

TEST(HiddenReplyBoardTest, AThreadWhoseRepliesTheIndexHidesIsNamed)
{
    EXPECT_TRUE(NamesTheHiddenThread(HiddenReplyBoard(Saved::Served),
                                     ProfileFile(kHiddenReply, Saved::Served, "/img/")));
}

// Saves whose index shows that it hides replies: suggest says which line tells so, and the
// update with its profile names the thread; from saves that never show it, it cannot.
TEST(HiddenReplyBoardTest, SuggestNamesTheLineThatSaysRepliesAreHidden)
{
    const ThreadHistory history = HiddenReplyBoard(Saved::Served);
    const std::string hiddenStart = "\n" + std::string(KeyOf(K::HiddenStart).shiftJis) + " = ";
    const struct {
        std::size_t newer, older;
        bool shown;
    } cases[] = {{3, 2, true}, {1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.older));
        MemoryFileSystem fs;
        fs.Put("newer.html", history.board.saves.at(c.newer).pages.at(0));
        fs.Put("older.html", history.board.saves.at(c.older).pages.at(0));
        const CliOutcome suggested = RunCli(fs, {"suggest", "newer.html", "older.html"});
        ASSERT_EQ(suggested.status, 0) << suggested.err;
        EXPECT_EQ(ToLf(suggested.out).find(hiddenStart) != std::string::npos, c.shown)
            << suggested.out;
        EXPECT_EQ(NamesTheHiddenThread(history, suggested.out), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, ThreadBoardTest, ::testing::ValuesIn(kRows), CaseLabel{});

// check lists the threads of a page with their replies, the top one first, and tells of posts
// whose number it cannot find.
TEST(ThreadBoardCheckTest, ListsThreadsAndReplies)
{
    const ThreadHistory history = MarkerReplyBoard(Saved::Served);
    MemoryFileSystem fs;
    fs.Put("board.tvl", ProfileFile(kMarkerReply, Saved::Served, "/veranda/"));
    fs.Put("page.html", history.board.saves.at(1).pages.at(0));
    const CliOutcome checked =
        RunCli(fs, {"check", "page.html", "--profiles", "board.tvl", "--profile", "1"});
    EXPECT_EQ(checked.status, 0) << checked.out;
    const std::vector<int>& keys = history.indexKeys.at(1).at(0);
    EXPECT_NE(checked.out.find("\xE3\x82\xB9\xE3\x83\xAC\xE3\x83\x83\xE3\x83\x89\xE3\x81\xAE"
                               "\xE6\x95\xB0: " +
                               std::to_string(keys.size()) + "\n"),
              std::string::npos)
        << checked.out;
    std::size_t at = 0;
    for (const int key : keys) {
        at = checked.out.find("    No." + std::to_string(key) + ": ", at);
        EXPECT_NE(at, std::string::npos) << key << "\n" << checked.out;
    }
    // The thread that came back to the top has its new reply.
    EXPECT_EQ(keys.front(), history.cameBack);

    std::vector<Setting> wrong = kMarkerReply;
    for (Setting& setting : wrong) {
        if (setting.key == K::NumberBefore) {
            setting.value = "No.X";
        }
    }
    fs.Put("wrong.tvl", ProfileFile(wrong, Saved::Served, "/veranda/"));
    const CliOutcome wrongly =
        RunCli(fs, {"check", "page.html", "--profiles", "wrong.tvl", "--profile", "1"});
    EXPECT_NE(wrongly.status, 0);
    EXPECT_NE(wrongly.out.find("\xE8\xA8\x98\xE4\xBA\x8B\xE7\x95\xAA\xE5\x8F\xB7\xE3\x81\xAE"
                               "\xE5\x89\x8D\xE3\x82\x92\xE7\xA2\xBA"),
              std::string::npos)
        << wrongly.out;
}

// Replies that quote posts in their text, as `No.` or `&gt;&gt;` before the number, or by a
// link to the post's place: the board's own numbers are still those of the headers.
const ThreadRow kQuotingRows[] = {
    {"QuotingReply", QuotingReplyBoard, Saved::Served, "/veranda/", kMarkerReply, "bbs.cgi?page="},
    {"QuotingReplyDom", QuotingReplyBoard, Saved::Dom, "/veranda/", kMarkerReply, "bbs.cgi?page="},
};

INSTANTIATE_TEST_SUITE_P(QuotingBoards, ThreadBoardTest, ::testing::ValuesIn(kQuotingRows),
                         CaseLabel{});

// The quoting board read as a flat board, a thread one post by its parent's header line.
const std::vector<Setting> kFlatQuoting = {
    {K::PostMarker, "<table width=\"100%\" cellpadding=4>"},
    {K::IdLineNumber, "4"},
    {K::KeptLines, "3"},
    {K::EndBlockLine, "<div class=\"pages\">"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "<hr>\\"},
};

// The quoting board read as a flat board, a thread one post by its parent's header line:
// where a thread the earlier save shows has taken a reply, check refuses the profile, which
// would never take that reply; the reply profile reads the same pages without a problem.
TEST(QuotingReplyBoardTest, AFlatProfileIsRefusedWhereAThreadTakesAReply)
{
    const std::vector<Setting>& flat = kFlatQuoting;
    const ThreadHistory history = QuotingReplyBoard(Saved::Served);
    MemoryFileSystem fs;
    fs.Put("flat.tvl", ProfileFile(flat, Saved::Served, "/veranda/"));
    fs.Put("replies.tvl", ProfileFile(kMarkerReply, Saved::Served, "/veranda/"));
    // The thread on page 3 of the first save comes to page 1 of the second with a reply.
    fs.Put("first3.html", history.board.saves.at(0).pages.at(2));
    fs.Put("second1.html", history.board.saves.at(1).pages.at(0));
    fs.Put("first1.html", history.board.saves.at(0).pages.at(0));
    const std::string grew(kCheckPostGrew.substr(0, kCheckPostGrew.find("%1")));
    const struct {
        const char* profile;
        std::vector<std::string> pages;
        int status;
    } cases[] = {
        {"flat.tvl", {"second1.html", "first3.html"}, 1},
        {"replies.tvl", {"second1.html", "first3.html"}, 0},
        // No thread of the first save's page 1 grows on the second's: the flat reading holds.
        {"flat.tvl", {"second1.html", "first1.html"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile + (" " + c.pages.back()));
        std::vector<std::string> args = {"check"};
        args.insert(args.end(), c.pages.begin(), c.pages.end());
        args.insert(args.end(), {"--profiles", c.profile, "--profile", "1"});
        const CliOutcome checked = RunCli(fs, args);
        EXPECT_EQ(checked.status, c.status) << checked.out;
        EXPECT_EQ(checked.out.find(grew) != std::string::npos, c.status != 0) << checked.out;
    }
}

// The quoting board archived with that flat profile from every save, all its pages given: the
// update leaves a thread that took a reply out as the log's post it was, and says so where the
// log holds the thread and the pages show it on top grown. The same log updated with page 1
// alone is the plain update's, warning or not.
TEST(QuotingReplyBoardTest, AFlatUpdateTellsWhereAThreadTookAReply)
{
    const ThreadHistory history = QuotingReplyBoard(Saved::Served);
    const BoardHistory& board = history.board;
    MemoryFileSystem fs;
    fs.Put("flat.tvl", ProfileFile(kFlatQuoting, Saved::Served, "/veranda/"));
    fs.Put("page0.html", board.saves.at(0).pages.at(0));
    ASSERT_EQ(RunCli(fs, {"create", "page0.html", "log.html", "--profiles", "flat.tvl"}).status, 0);
    const std::string grew(kPostGrewOnPage.substr(0, kPostGrewOnPage.find('\n')));
    const std::string cameBack = " No." + std::to_string(history.cameBack) + "\n";
    int aloneWarned = 0;
    for (std::size_t s = 0; s < board.saves.size(); ++s) {
        SCOPED_TRACE("save " + std::to_string(s + 1));
        const BoardSave& save = board.saves[s];
        const std::string before = fs.Get("log.html").value_or("");
        std::vector<std::string> args = UpdateArgs(fs, save);
        args.push_back("--dry-run");
        const CliOutcome dry = RunCli(fs, args);
        EXPECT_EQ(fs.Get("log.html").value_or(""), before);
        args.pop_back();
        const CliOutcome all = RunCli(fs, args);
        EXPECT_EQ(all.status, 0) << all.err;
        const std::size_t told = all.err.find(grew);
        // The first save's pages are the log's; on the second the thread from page 3 is
        // back on top with a reply.
        EXPECT_EQ(told != std::string::npos, s > 0) << all.err;
        EXPECT_EQ(dry.err.find(grew) != std::string::npos, s > 0) << dry.err;
        if (s == 1 && told != std::string::npos) {
            const std::size_t line = all.err.find('\n', told) + 1;
            const std::string named = all.err.substr(line, all.err.find('\n', line) + 1 - line);
            EXPECT_TRUE(named.ends_with(cameBack)) << named;
            EXPECT_NE(all.err.find("返信 = 記事ごと", told), std::string::npos) << all.err;
        }
        MemoryFileSystem alone;
        alone.Put("log.html", before);
        alone.Put("page0.html", save.pages[0]);
        const CliOutcome first =
            RunCli(alone, {"update", "page0.html", "log.html", "log.bak", "--accept-gap"});
        aloneWarned += first.err.find(grew) != std::string::npos ? 1 : 0;
        const PlainUpdate plain = PlainUpdateOf(save.pages[0], before);
        EXPECT_EQ(alone.Get("log.html").value_or(""), plain.newLog.value_or(before))
            << plain.message;
    }
    EXPECT_GT(aloneWarned, 0);
}

}  // namespace
}  // namespace tarvoli::cli
