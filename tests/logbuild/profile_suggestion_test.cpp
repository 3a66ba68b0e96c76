/*
 * Checks that a board's profile (the marker that opens a post, the lines that identify it, what is
 * kept or dropped, and the block that ends the posts) is worked out from saved pages.
 * SuggestProfile takes page bytes, SuggestProfiles takes paths through a file system; both answer
 * with a variant of result or SuggestionFault, so the tests assert which one it holds before
 * reading it. The last two tests make an undisturbed run first, to record file operations or count
 * asks, then repeat it with a failure or a stop at those points; they rely on equal pages giving
 * the same sequence of calls.
 */
#include "logbuild/profile_suggestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/support/faulty_file_system.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/sample_board.h"

namespace tarvoli {
namespace {

using namespace tarvoli::testing;

struct Expected {
    const char* name;
    std::vector<std::string> pages;
    std::string postMarker;
    std::vector<std::int32_t> idLines;
    std::int32_t keptLines;
    std::int32_t droppedLines;
    std::vector<std::string> endBlockLines;
    std::string footerText;
    std::int32_t pageHeaderLines;
    std::string afterHeaderText;
    // Posts that stand on more than one page of the case: pages with posts 10 to 4 and 6 to 1
    // share 6, 5 and 4, which gives 3. A case with a single page gives 0.
    std::int64_t postsOnSeveralPages;
};

// A table whose rows hold a cell a line: only the row's line opens a post.
std::string TablePage()
{
    std::string page = "<html><body>\n<table>\n";
    // Newest first, and nine rows at most: the date below puts a fixed 0 before the number, so a
    // tenth row would read 2026/01/010.
    for (int n = 9; n >= 1; --n) {
        const std::string id = std::to_string(n);
        // Four lines a row. The table_rows case identifies a post by the first three, so keptLines
        // is 2 and the text line is the first one not kept.
        page += "<tr><td>No." + id + "</td>\n<td>name</td>\n<td>2026/01/0" + id +
                "</td>\n<td>text</td></tr>\n";
    }
    return page + "</table>\n</body></html>\n";
}

TEST(ProfileSuggestion, FindsEachBoardsSettings)
{
    const Expected cases[] = {
        {"sample",
         {CrLf(SamplePageOf({5, 4, 3})), CrLf(SamplePageOf({3, 2, 1}))},
         "<dt>No.",
         {1},
         2,
         1,
         {"</dl>"},
         "</dl></body></html>",
         4,
         "",
         1},
        // Post 6's text has a line beginning "</dl>": the end block takes its second line.
        {"realistic",
         {BoardPage(10, 4), BoardPage(6, 1)},
         "<dt>No.",
         {1},
         2,
         1,
         {"</dl>", "<hr>"},
         "</dl></body></html>",
         4,
         "",
         3},
        {"own_lines",
         {OwnLinesPage(10, 4), OwnLinesPage(6, 1)},
         "<div class=\"post\">",
         {4},
         3,
         0,
         {"</div>", "<div class=\"pager\"><a href=\"./bbs.cgi?page="},
         "</div></body></html>",
         3,
         "<div class=\"posts\">\\",
         3},
        {"table_rows",
         {TablePage()},
         "<tr><td>No.",
         {1, 2, 3},
         2,
         0,
         {"</table>"},
         "</table></body></html>",
         2,
         "",
         0},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        // The views point into the strings of the case, which outlive the call.
        const SuggestionOutcome outcome =
            SuggestProfile(std::vector<std::string_view>(c.pages.begin(), c.pages.end()));
        // A failed ASSERT leaves the whole test, so the cases after this one do not run. Without
        // it, std::get would throw when the outcome is a fault.
        ASSERT_TRUE(std::holds_alternative<ProfileSuggestion>(outcome));
        const ProfileSuggestion& s = std::get<ProfileSuggestion>(outcome);
        EXPECT_EQ(s.postMarker, c.postMarker);
        EXPECT_EQ(s.idLines, c.idLines);
        EXPECT_EQ(s.keptLines, c.keptLines);
        EXPECT_EQ(s.droppedLines, c.droppedLines);
        EXPECT_EQ(s.replacementText, "");
        EXPECT_EQ(s.endBlockLines, c.endBlockLines);
        EXPECT_EQ(s.footerText, c.footerText);
        EXPECT_EQ(s.pageHeaderLines, c.pageHeaderLines);
        EXPECT_EQ(s.afterHeaderText, c.afterHeaderText);
        EXPECT_EQ(s.reasons.postsOnSeveralPages, c.postsOnSeveralPages);
        // Derived instead of listed: a dropped line in these cases is a form's line, so
        // droppedLines 1 asks for true and 0 for false.
        EXPECT_EQ(s.reasons.formsDropped, c.droppedLines > 0);
        EXPECT_TRUE(s.reasons.idLineHasDigits);
        EXPECT_FALSE(s.reasons.numberReused);
        EXPECT_FALSE(s.utf8);
    }
}

TEST(ProfileSuggestion, TellsWhatItCouldNotFind)
{
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        SuggestionFault fault;
    };
    // The cases fail at later and later points: first nothing repeats, and a single post counts as
    // that too; then posts repeat but no line tells them apart; then they can be told apart, but
    // no line follows the last one to end it.
    const Case cases[] = {
        {"no_posts",
         {"<html><body>\n<p>hello</p>\n</body></html>\n"},
         SuggestionFault::NoRepeatedBlock},
        {"no_pages", {}, SuggestionFault::NoRepeatedBlock},
        {"one_post", {CrLf(SamplePageOf({1}))}, SuggestionFault::NoRepeatedBlock},
        {"posts_alike",
         {"<body>\n<dt>x\n<dd>y\n<dt>x\n<dd>y\n</body>\n"},
         SuggestionFault::NoIdLine},
        {"page_ends_with_a_post",
         {"<body>\n<dt>1\n<dd>a\n<dt>2\n<dd>b\n"},
         SuggestionFault::NoEndBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SuggestionOutcome outcome =
            SuggestProfile(std::vector<std::string_view>(c.pages.begin(), c.pages.end()));
        ASSERT_TRUE(std::holds_alternative<SuggestionFault>(outcome));
        EXPECT_EQ(std::get<SuggestionFault>(outcome), c.fault);
    }
    // The message is compared exactly, so a change of its wording has to be made here as well.
    EXPECT_EQ(MessageOf(SuggestionFault::NoRepeatedBlock), "記事の区切りが見つかりません。");
}

TEST(ProfileSuggestion, IdentityBeyondOneFixedLine)
{
    // The first value is the post's number and the second its day: 4 and 20 come out as "No.4" and
    // "Date: 09/20" in the sample lines below.
    const FieldsPost f1{1, 1};
    const FieldsPost f2{2, 2, true, false, 2};
    const FieldsPost f3{3, 3, false, true};
    const FieldsPost f4{4, 20, false, false, 3};
    const auto repeats = [](const std::vector<std::pair<int, int>>& numberAndDay) {
        std::string page = "<body>\n<dl>\n";
        for (const auto& [number, day] : numberAndDay) {
            page += "<dt>No." + std::to_string(number) + "\n<dd>day " + std::to_string(day) +
                    "\n<dd>hello\n";
        }
        return page + "</dl>\n</body>\n";
    };
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        std::string postMarker;
        // A case fills either idLines or idLineStarts, never both: a post is identified by lines
        // at fixed places, or by lines found by how they begin where optional lines shift the
        // places.
        std::vector<std::int32_t> idLines;
        std::vector<std::string> idLineStarts;
        std::vector<std::string> dropLineStarts;
        // True where two saves write their tags in different case. The marker and the starts of
        // dropped lines then keep the case of the first page given: <DT> if that one is in upper
        // case, <dt> if it is in lower case.
        bool ignoreCase;
        std::vector<std::string> sampleIdLines;
    };
    const std::vector<std::string> forms = {"<FORM", "<INPUT", "</FORM"};
    const Case cases[] = {
        {"optional_lines",
         {FieldsPage({f4, f3, f2, f1})},
         "<DT>",
         {},
         {"No.", "Date:"},
         forms,
         false,
         {"No.4", "Date: 09/20"}},
        {"saved_in_another_case",
         {FieldsPage({f4, f3, f2}), FieldsPage({f3, f2, f1}, true)},
         "<DT>",
         {},
         {"No.", "Date:"},
         forms,
         true,
         {"No.4", "Date: 09/20"}},
        {"first_save_in_lower_case",
         {FieldsPage({f4, f3, f2}, true), FieldsPage({f3, f2, f1})},
         "<dt>",
         {},
         {"No.", "Date:"},
         {"<form", "<input", "</form"},
         true,
         {"No.4", "Date: 09/20"}},
        // The text line is alike in every post; number and day each repeat on a page.
        {"number_and_day",
         {repeats({{2, 5}, {2, 4}, {1, 4}})},
         "<dt>No.",
         {1, 2},
         {},
         {},
         false,
         {"<dt>No.2", "<dd>day 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SuggestionOutcome outcome =
            SuggestProfile(std::vector<std::string_view>(c.pages.begin(), c.pages.end()));
        ASSERT_TRUE(std::holds_alternative<ProfileSuggestion>(outcome));
        const ProfileSuggestion& s = std::get<ProfileSuggestion>(outcome);
        EXPECT_EQ(s.postMarker, c.postMarker);
        EXPECT_EQ(s.idLines, c.idLines);
        EXPECT_EQ(s.idLineStarts, c.idLineStarts);
        EXPECT_EQ(s.dropLineStarts, c.dropLineStarts);
        EXPECT_EQ(s.ignoreCase, c.ignoreCase);
        EXPECT_EQ(s.reasons.tagCaseDiffers, c.ignoreCase);
        EXPECT_EQ(s.reasons.optionalLines, !c.idLineStarts.empty());
        EXPECT_EQ(s.reasons.idLineRepeats, c.idLines.size() > 1);
        EXPECT_FALSE(s.reasons.numberReused);
        EXPECT_EQ(s.reasons.formsDropped, !c.dropLineStarts.empty());
        EXPECT_EQ(s.reasons.sampleIdLines, c.sampleIdLines);
        // The identity lines are kept, for the log to be found again on a later page.
        EXPECT_EQ(s.keptLines, s.idLines.empty()
                                   ? 0
                                   : *std::max_element(s.idLines.begin(), s.idLines.end()) - 1);
        // Form lines are dropped by their starts in these cases, so the count of dropped lines
        // stays 0 even where forms go.
        EXPECT_EQ(s.droppedLines, 0);
    }
}

TEST(ProfileSuggestion, ReusedNumberTakesTheLineThatTellsPostsApart)
{
    // No.5 was deleted after the first save and its number given to the next post; only the
    // number is unique on a page.
    const std::string before =
        NumberCellPage({{5, 1, 9, 3}, {4, 2, 7, 2}, {3, 0, 5, 2}, {2, 1, 0, 1}, {1, 0, 0, 0}});
    // Posts 4 to 1 are the same as in the earlier save. No.5 has other values than before, and
    // No.6 is new.
    const std::string after = NumberCellPage(
        {{6, 0, 20, 1}, {5, 2, 20, 4}, {4, 2, 7, 2}, {3, 0, 5, 2}, {2, 1, 0, 1}, {1, 0, 0, 0}});
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        std::vector<std::int32_t> idLines;
        // True only where two saves show different posts under one number, as with No.5 here. One
        // save, or the same save twice, cannot show that, yet must lead to the same identity
        // lines.
        bool numberReused;
        std::int32_t keptLines;
        // Both saves hold the numbers 1 to 5, which gives 5, although No.5 is a different post in
        // each.
        std::int64_t postsOnSeveralPages;
    };
    // The number and the time together, however the saves came: a number alone would lose
    // the new post, and the time is not unique alone.
    const Case cases[] = {
        {"two_saves", {after, before}, {1, 3}, true, 2, 5},
        {"one_save", {before}, {1, 3}, false, 2, 0},
        {"saved_twice", {before, before}, {1, 3}, false, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SuggestionOutcome outcome =
            SuggestProfile(std::vector<std::string_view>(c.pages.begin(), c.pages.end()));
        ASSERT_TRUE(std::holds_alternative<ProfileSuggestion>(outcome));
        const ProfileSuggestion& s = std::get<ProfileSuggestion>(outcome);
        // The marker is compared byte for byte. 0x81 cannot begin a UTF-8 character, so the two
        // bytes are written as escapes.
        EXPECT_EQ(s.postMarker, "<tr><td>No.</td><td>\x81\x46<B>");
        EXPECT_EQ(s.idLines, c.idLines);
        EXPECT_EQ(s.reasons.numberReused, c.numberReused);
        EXPECT_TRUE(s.reasons.idLineRepeats);
        EXPECT_TRUE(s.reasons.idLineHasDigits);
        EXPECT_EQ(s.keptLines, c.keptLines);
        EXPECT_EQ(s.droppedLines, 0);
        EXPECT_EQ(s.reasons.postsOnSeveralPages, c.postsOnSeveralPages);
        EXPECT_EQ(s.reasons.sampleIdLines.size(), c.idLines.size());
    }
}

TEST(ProfileSuggestion, UnstableLineIsNotTheIdentity)
{
    // Line 2 counts the views, which change between saves; line 3 does not.
    const auto page = [](int views) {
        std::string text = "<body>\n<dl>\n";
        for (int n = 3; n >= 1; --n) {
            text += "<dt>post\n<dd>views " + std::to_string(views + n) + " 10" + std::to_string(n) +
                    "\n<dd>id " + std::to_string(n) + "\n</dt>\n";
        }
        return text + "</dl>\n</body>\n";
    };
    const std::string older = page(10);
    const std::string newer = page(20);
    const SuggestionOutcome outcome = SuggestProfile({newer, older});
    ASSERT_TRUE(std::holds_alternative<ProfileSuggestion>(outcome));
    EXPECT_EQ(std::get<ProfileSuggestion>(outcome).idLines, std::vector<std::int32_t>{3});
}

// Two posts with the same words would be one post: a line of text alone is no identity.
TEST(ProfileSuggestion, TextAloneIsNoIdentity)
{
    // The second lines do differ, so being unique on the page is not enough: neither line of a
    // post has a digit in it, and the outcome must be a fault, not a profile resting on words.
    const std::string page =
        "<body>\n<dt>post\n<dd>first words\n<dt>post\n<dd>other words\n"
        "</body>\n";
    const SuggestionOutcome outcome = SuggestProfile({page});
    ASSERT_TRUE(std::holds_alternative<SuggestionFault>(outcome));
    EXPECT_EQ(std::get<SuggestionFault>(outcome), SuggestionFault::NoIdLine);
}

// Posts whose texts make more kinds of line than are counted at a time: the rarest go, the
// marker and the identity stay what a short page of the same board gives.
TEST(ProfileSuggestion, TextOfManyKindsKeepsTheMarker)
{
    const auto page = [](int posts) {
        std::string text = "<html><body>\n<dl>\n";
        for (int n = posts; n >= 1; --n) {
            std::string word;
            // Writes n in base 26 with letters, lowest digit first: 1 gives "b", 26 gives "ab", 27
            // gives "bb". Each post gets a word of its own, and the text lines stay free of digits
            // that could pass for a number.
            for (int rest = n; rest > 0; rest /= 26) {
                word += static_cast<char>('a' + rest % 26);
            }
            // The minute runs from 10 to 59, so it has two digits throughout. It repeats every 50
            // posts (1 and 51 both get 12:11), which leaves the number to tell posts apart on the
            // long page.
            text += "<dt>No." + std::to_string(n) +
                    " 2026/01/01 12:" + std::to_string(10 + n % 50) + "\n<dd>\n" + word + "\nq" +
                    word + "\n</dd>\n";
        }
        return text + "</dl>\n</body></html>\n";
    };
    const std::string shortPage = page(40);
    const std::string longPage = page(36000);  // two kinds of text line a post
    const SuggestionOutcome few = SuggestProfile({shortPage});
    const SuggestionOutcome many = SuggestProfile({longPage});
    ASSERT_TRUE(std::holds_alternative<ProfileSuggestion>(few));
    ASSERT_TRUE(std::holds_alternative<ProfileSuggestion>(many));
    const auto& a = std::get<ProfileSuggestion>(few);
    const auto& b = std::get<ProfileSuggestion>(many);
    EXPECT_EQ(b.postMarker, "<dt>No.");
    EXPECT_EQ(b.postMarker, a.postMarker);
    EXPECT_EQ(b.idLines, a.idLines);
    EXPECT_EQ(b.endBlockLines, a.endBlockLines);
    // Dropping rare kinds of line must not lose posts from the count: all 36000 are still there.
    EXPECT_EQ(b.reasons.postCounts, std::vector<std::int64_t>{36000});
}

// Saves far longer than what is held of a page: the profile is the one two short saves of the
// board give, and the posts are counted over all of each page.
TEST(ProfileSuggestion, LongPagesAreReadInPiecesAndCountedWhole)
{
    MemoryFileSystem fs;
    fs.Put("new.html", BoardPage(9000, 1));
    fs.Put("old.html", BoardPage(8990, 1));
    // Guards the premise: at 4 MiB or less the page might be held whole, and the test would pass
    // without reading in pieces.
    ASSERT_GT(fs.Get("new.html")->size(), std::size_t{4} << 20);
    std::size_t unread = 99;
    const SuggestionsOutcome outcome =
        SuggestProfiles(fs, {"new.html", "old.html"}, nullptr, unread);
    // Built as temporaries, which live until the end of the full expression, so the views passed
    // to the call stay valid while it runs.
    const SuggestionOutcome small = SuggestProfile({BoardPage(40, 1), BoardPage(30, 1)});
    ASSERT_TRUE(std::holds_alternative<std::vector<ProfileSuggestion>>(outcome));
    ASSERT_TRUE(std::holds_alternative<ProfileSuggestion>(small));
    const ProfileSuggestion& a = std::get<std::vector<ProfileSuggestion>>(outcome).front();
    const ProfileSuggestion& b = std::get<ProfileSuggestion>(small);
    EXPECT_EQ(a.postMarker, b.postMarker);
    EXPECT_EQ(a.idLines, b.idLines);
    EXPECT_EQ(a.keptLines, b.keptLines);
    EXPECT_EQ(a.droppedLines, b.droppedLines);
    EXPECT_EQ(a.endBlockLines, b.endBlockLines);
    EXPECT_EQ(a.footerText, b.footerText);
    EXPECT_EQ(a.pageHeaderLines, b.pageHeaderLines);
    // One count for each page, in the order the paths were given.
    EXPECT_EQ(a.reasons.postCounts, (std::vector<std::int64_t>{9000, 8990}));
    // Reading in pieces leaves no file of its own behind.
    EXPECT_EQ(fs.FileCount(), 2u);
}

// Pages longer than what is held that are no board, one line or lines without end: refused,
// with what is held staying within its bound however the lines run.
TEST(ProfileSuggestion, LongPagesWithoutPostsAreRefused)
{
    std::string oneLine(std::size_t{6} << 20, 'x');
    std::string noEnd;
    // Each line is 306 bytes long and only seven different ones exist, so the page passes 6 MiB
    // with lines that repeat thousands of times but never form a board.
    for (int i = 0; noEnd.size() < (std::size_t{6} << 20); ++i) {
        noEnd += "<dt>" + std::to_string(i % 7) + std::string(300, 'y') + "\n";
    }
    for (const std::string* page : {&oneLine, &noEnd}) {
        MemoryFileSystem fs;
        fs.Put("page.html", *page);
        std::size_t unread = 0;
        const SuggestionsOutcome outcome = SuggestProfiles(fs, {"page.html"}, nullptr, unread);
        ASSERT_TRUE(std::holds_alternative<SuggestionFault>(outcome));
        // Which fault it is stays open; it must only come from the page's content, not from a
        // failed read or a stop.
        EXPECT_NE(std::get<SuggestionFault>(outcome), SuggestionFault::PageNotRead);
        EXPECT_NE(std::get<SuggestionFault>(outcome), SuggestionFault::Cancelled);
    }
}

// A page that cannot be read, at its first reading or at a later one: no profile, and the
// page named.
TEST(ProfileSuggestion, APageThatCannotBeReadIsNamed)
{
    MemoryFileSystem memory;
    memory.Put("new.html", BoardPage(9000, 1));
    memory.Put("old.html", BoardPage(20, 1));
    const std::vector<std::string> paths = {"new.html", "old.html"};
    // Positions in the list of file operations, as FailAt takes them. They are gathered in a run
    // without failures and hold for the later runs because those make the same calls up to the
    // failure.
    std::vector<std::int64_t> opens;
    {
        FaultyFileSystem counted(memory);
        std::size_t unread = 0;
        ASSERT_TRUE(std::holds_alternative<std::vector<ProfileSuggestion>>(
            SuggestProfiles(counted, paths, nullptr, unread)));
        // Each opening of a page, and the first read after it.
        const auto& ops = counted.Operations();
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (ops[i].kind == "open" || (ops[i].kind == "read" && ops[i - 1].kind == "open")) {
                opens.push_back(static_cast<std::int64_t>(i));
            }
        }
    }
    // Two pages, each opened and read once, already give four points. Fewer would mean that the
    // loop below tests less than it seems to.
    ASSERT_GT(opens.size(), 3u);
    for (const std::int64_t point : opens) {
        FaultyFileSystem faulty(memory);
        faulty.FailAt(point, Fault::IoError, false);
        // 99 is no index into paths, so the page named afterwards can only come from the call.
        std::size_t unread = 99;
        const SuggestionsOutcome outcome = SuggestProfiles(faulty, paths, nullptr, unread);
        ASSERT_TRUE(std::holds_alternative<SuggestionFault>(outcome)) << point;
        EXPECT_EQ(std::get<SuggestionFault>(outcome), SuggestionFault::PageNotRead) << point;
        // The index handed back must lead to the very path whose operation was made to fail, not
        // merely to one of the two.
        EXPECT_EQ(paths[unread], faulty.Operations()[static_cast<std::size_t>(point)].path)
            << point;
    }
}

// Given up at any step, the suggestion ends with Cancelled before it opens another page, and
// has written nothing.
TEST(ProfileSuggestion, AGivenUpSuggestionEndsAtOnce)
{
    // Answers "go on" to the given number of asks and "stop" to each one after. With 0 the first
    // ask stops; with 1 the first passes and the second stops.
    class StopAfter : public SuggestionControl {
    public:
        StopAfter(int asks, const FaultyFileSystem& fs) : asks_(asks), fs_(fs) {}
        bool Stopped() const override
        {
            // The count goes on below zero, so the answer stays "stop" if asked again, while the
            // comparison with 0 holds just once and the recorded position is not overwritten.
            if (asks_-- == 0) {
                operationsWhenStopped = fs_.Operations().size();
            }
            return asks_ < 0;
        }
        int Left() const { return asks_; }
        mutable std::size_t operationsWhenStopped = 0;

    private:
        mutable int asks_;
        // Held by reference, so the file system must outlive the control; both uses below declare
        // it first.
        const FaultyFileSystem& fs_;
    };
    MemoryFileSystem memory;
    memory.Put("new.html", BoardPage(9000, 1));
    memory.Put("old.html", BoardPage(8990, 1));
    const std::vector<std::string> paths = {"new.html", "old.html"};
    int everyAsk = 0;
    {
        FaultyFileSystem fs(memory);
        // Never runs out in practice; it serves to count the asks of a full run, as the difference
        // between INT_MAX and what is left.
        StopAfter never(INT_MAX, fs);
        std::size_t unread = 0;
        ASSERT_TRUE(std::holds_alternative<std::vector<ProfileSuggestion>>(
            SuggestProfiles(fs, paths, &never, unread)));
        everyAsk = INT_MAX - never.Left();
    }
    // While the pages are first read, read again, and analysed, up to the last ask.
    for (const int asks : {0, 1, everyAsk / 4, everyAsk / 2, everyAsk - 2, everyAsk - 1}) {
        FaultyFileSystem fs(memory);
        StopAfter control(asks, fs);
        std::size_t unread = 0;
        const SuggestionsOutcome outcome = SuggestProfiles(fs, paths, &control, unread);
        ASSERT_TRUE(std::holds_alternative<SuggestionFault>(outcome)) << asks;
        EXPECT_EQ(std::get<SuggestionFault>(outcome), SuggestionFault::Cancelled) << asks;
        const auto& ops = fs.Operations();
        // Looks at the operations made after the first "stop". Opening or creating a file is ruled
        // out; a read on a page already open would still pass.
        EXPECT_TRUE(std::none_of(
            ops.begin() + static_cast<std::ptrdiff_t>(control.operationsWhenStopped), ops.end(),
            [](const FileOperation& op) { return op.kind == "open" || op.kind == "create"; }))
            << asks;
        EXPECT_EQ(memory.FileCount(), 2u) << asks;
    }
}

}  // namespace
}  // namespace tarvoli
