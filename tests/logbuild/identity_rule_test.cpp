/*
 * Tests how posts are told apart when a profile names several identity lines, drops lines by their
 * beginning or ignores case. Profile describes such a rule, HeaderFor turns it into a log header,
 * and AppendedBy runs the update's steps in memory: scan the page, settle against the log, copy
 * the new posts. The board cases show where a single identity line fails and the fuller rule does
 * not. A wide set of profiles and boards is then run through both the engine and the plain update,
 * whose message and appended text must agree with the engine's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/text_writer.h"
#include "logbuild/ending.h"
#include "logbuild/page_list.h"
#include "logbuild/page_posts.h"
#include "logbuild/post_copy.h"
#include "logbuild/profile_check.h"
#include "logbuild/update_run.h"
#include "tests/support/memory_file.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/plain_update.h"
#include "tests/support/sample_board.h"

namespace tarvoli {
namespace {

using testing::FieldsPage;
using testing::FieldsPost;
using testing::FieldsPostText;
using testing::MemoryFile;

// How a profile tells the posts of the fields board apart.
struct Profile {
    // Counted from the marker line as 1, so 2 is the "No." line directly below "<DT>" in a post
    // without optional lines.
    std::int32_t idLineNumber = 2;
    // Positions counted like the one above: {2, 4} takes the number and the date of a plain post.
    // Left empty together with lineStarts, the single line above identifies the post.
    std::vector<std::int32_t> lineNumbers;
    std::vector<std::string> lineStarts;
    std::vector<std::string> dropStarts;
    bool ignoreCase = false;
    std::int32_t keptLines = 3;  // number, name and date where they have no lines before them
    std::int32_t droppedLines = 0;
    // Stored form; by default "<BR>\n" where lines are dropped by their beginning.
    const char* replacementText = nullptr;
};

LineBuffer Line(std::string_view text)
{
    LineBuffer line;
    line.Assign(text);
    return line;
}

// Texts of the rule are kept as a profile stores them: with their line end.
LogHeader HeaderFor(const Profile& profile, const std::vector<std::string>& newest)
{
    LogHeader header;
    header.postMarker = Line("<DT>");
    header.idLineNumber = profile.idLineNumber;
    header.keptLines = profile.keptLines;
    header.droppedLines = profile.droppedLines;
    // Three ways: the case's own text, nothing when no beginnings are dropped, or "<BR>" with its
    // line end to stand in for the dropped lines.
    header.replacementText = Line(profile.replacementText != nullptr ? profile.replacementText
                                  : profile.dropStarts.empty()       ? ""
                                                                     : "<BR>\n");
    header.endBlockCount = 2;
    header.endBlockLines[0] = Line("</DL>\n");
    header.endBlockLines[1] = Line("<HR>\n");
    header.footerText = Line("</BODY></HTML>");
    IdentityRule& rule = header.rule;
    for (const std::int32_t n : profile.lineNumbers) {
        // The count serves as the next free index. No bound is checked, so a case must fit the
        // arrays of the rule; the same holds for the two loops after it.
        rule.lineNumbers[static_cast<std::size_t>(rule.lineCount++)] = n;
    }
    for (const std::string& text : profile.lineStarts) {
        rule.lineStarts[static_cast<std::size_t>(rule.startCount++)] = Line(text + "\n");
    }
    for (const std::string& text : profile.dropStarts) {
        rule.dropStarts[static_cast<std::size_t>(rule.dropStartCount++)] = Line(text + "\n");
    }
    rule.ignoreCase = profile.ignoreCase;
    // Needs at least one line in "newest"; front() on an empty vector is undefined.
    header.storedIdLine = StoredIdLineOf(Line(newest.front()));
    for (const std::string& line : newest) {
        // The lines go through StoredIdLineOf to have the form a log header keeps, as the single
        // identity line does.
        header.newest.lines[static_cast<std::size_t>(header.newest.count++)] =
            StoredIdLineOf(Line(line));
    }
    return header;
}

// A log of type 0.6 on disk holding `posts`, oldest first; its header is read in memory.
std::string LogOf(const std::vector<FieldsPost>& oldestFirst)
{
    std::string log =
        "<!--Tarvoli type0.6\n\n\n<DT>\n2\n0\n0\n\n2\n</DL>\\\n<HR>\\\n</BODY></HTML>\n-->\n";
    for (const FieldsPost& post : oldestFirst) {
        log += FieldsPostText(post);
    }
    return log + "</BODY></HTML>";
}

struct Appended {
    // Set when scanning, settling or copying ended the run early; nullopt when the copy went
    // through, even if it wrote nothing.
    std::optional<Ending> ending;
    std::string text;                // as written to the log
    std::vector<std::string> posts;  // "number@day", oldest first
};

Appended AppendedBy(const LogHeader& header, const std::string& log, const std::string& page)
{
    testing::MemoryFileSystem fs;
    const std::string a = "page.html";
    const std::string l = "log.html";
    const std::string b = "log.bak";
    const std::vector<std::string> next;
    // The file system stays empty: page and log are handed to the steps as memory files, and the
    // paths serve only to construct the run.
    UpdateRun run(fs, UpdatePaths{a, l, b, next});
    run.header = header;
    // The reading rule is derived from the header and used by both steps below, so it is built
    // after the header is in place.
    run.rule = ReadingRuleOf(header);
    MemoryFile pageFile(page);
    MemoryFile logFile(log);
    Appended appended;
    run.pages.ForLogHoldingPosts(true);
    Warnings warnings;
    // Settle works on what Scan found, so it runs only if Scan did not end the run. Either ending
    // returns with text and posts empty.
    appended.ending = run.pages.Scan(pageFile, run.rule, run.header);
    if (!appended.ending) {
        appended.ending = run.pages.Settle(logFile, run.rule, run.header, warnings);
    }
    if (appended.ending) {
        return appended;
    }
    MemoryFile outFile;
    TextWriter out(outFile);
    appended.ending = CopyNewPosts(run, out);
    // The writer must be flushed before the bytes are taken, or text still held by it would be
    // missing from the result.
    out.Flush();
    appended.text = outFile.bytes();
    // Each post by its number and date, as "number@day".
    const std::string& text = appended.text;
    const auto lineAfter = [&](std::size_t from) {
        return text.substr(from, text.find("\r\n", from) - from);
    };
    // After the first hit only "No." at the start of a line counts, because the body lines hold it
    // too, as in "text 1 of No.2".
    for (std::size_t at = text.find("No."); at != std::string::npos;
         at = text.find("\r\nNo.", at + 1)) {
        // A later hit includes the line end before "No." and is five bytes long; the first is just
        // the three of "No.".
        const std::size_t from = at + (text.compare(at, 2, "\r\n") == 0 ? 5 : 3);
        // The date is looked for behind the number, and its nine fixed bytes are skipped: "No.5"
        // followed by "Date: 09/6" gives "5@6".
        const std::size_t day = text.find("Date: 09/", from);
        appended.posts.push_back(lineAfter(from) + "@" + lineAfter(day + 9));
    }
    return appended;
}

struct BoardCase {
    const char* name;
    std::vector<FieldsPost> log;   // oldest first
    std::vector<FieldsPost> page;  // newest first
    bool savedLowerCase;
    // One entry for each identity line of the rule; the first alone serves the one-line profile.
    std::vector<std::string> newest;  // the log's newest identity lines
    Profile rule;
    std::vector<std::string> expected;  // every new post once, oldest first
    Profile oneLine;                    // a profile of one identifying line
};

const BoardCase kBoardCases[] = {
    {"NumberReusedAfterADeletion",
     {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
     {{6, 7}, {5, 6}, {4, 4}, {3, 3}},
     false,
     {"No.5\n", "Date: 09/5\n"},
     {2, {2, 4}, {}, {}, false},
     {"5@6", "6@7"},
     {2, {}, {}, {}, false}},
    {"OptionalLinesBeforeTheNumber",
     {{1, 1, true}, {2, 2}, {3, 3, false, true}},
     {{5, 5, true}, {4, 4, true, true}, {3, 3, false, true}, {2, 2}},
     false,
     {"No.3\n", "Date: 09/3\n"},
     {2, {}, {"No.", "Date:"}, {}, false},
     {"4@4", "5@5"},
     {2, {}, {}, {}, false}},
    {"UpperCaseTagsSavedInLowerCase",
     {{1, 1}, {2, 2}},
     {{4, 4}, {3, 3}, {2, 2}},
     true,
     {"No.2\n", "Date: 09/2\n"},
     {2, {2, 4}, {}, {}, true},
     {"3@3", "4@4"},
     {2, {}, {}, {}, false}},
    {"ReplyFormDroppedWhereverItStands",
     {{1, 1}},
     {{3, 3, false, false, 3}, {2, 2, true, false, 1}, {1, 1}},
     false,
     {"No.1\n", "Date: 09/1\n"},
     {2, {}, {"No.", "Date:"}, {"<FORM", "<INPUT", "</FORM"}, false},
     {"2@2", "3@3"},
     {2, {}, {}, {}, false}},
};

class IdentityRuleBoardTest : public ::testing::TestWithParam<BoardCase> {};

TEST_P(IdentityRuleBoardTest, EveryPostArrivesOnceWhereOneLineLosesOrDoubles)
{
    const BoardCase& c = GetParam();
    const std::string page = FieldsPage(c.page, c.savedLowerCase);
    const std::string log = LogOf(c.log);
    const Appended byRule = AppendedBy(HeaderFor(c.rule, c.newest), log, page);
    EXPECT_EQ(byRule.ending, std::nullopt);
    EXPECT_EQ(byRule.posts, c.expected);
    const bool formsDropped = !c.rule.dropStarts.empty();
    if (formsDropped) {
        EXPECT_EQ(byRule.text.find("<FORM"), std::string::npos);
    }
    // One line loses or doubles a post, or, where the rule drops the forms, keeps them.
    const Appended byLine = AppendedBy(HeaderFor(c.oneLine, {c.newest.front()}), log, page);
    // Makes sure that each case earns its place: the one-line profile must end early, give other
    // posts, or keep a form the rule would drop. Otherwise the case would pass without showing any
    // need for the rule.
    EXPECT_TRUE(byLine.ending.has_value() || byLine.posts != c.expected ||
                (formsDropped && byLine.text.find("<FORM") != std::string::npos))
        << "one identifying line already does as well";
}

INSTANTIATE_TEST_SUITE_P(Boards, IdentityRuleBoardTest, ::testing::ValuesIn(kBoardCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(IdentityRuleTest, DroppedLinesGiveWayToTheReplacementOnceAndIdentityLinesStay)
{
    // "Date:" is named both as an identity line and as a beginning to drop. The identity wins, so
    // the date stays in the expected text, and the form's lines together leave a single "<BR>".
    Profile profile{2, {}, {"No.", "Date:"}, {"<FORM", "<INPUT", "</FORM", "Date:"}, false};
    const LogHeader header = HeaderFor(profile, {"No.1\n", "Date: 09/1\n"});
    const Appended appended =
        AppendedBy(header, LogOf({{1, 1}}), FieldsPage({{2, 2, true, false, 2}, {1, 1}}));
    ASSERT_EQ(appended.ending, std::nullopt);
    EXPECT_EQ(appended.text,
              "<DT>\r\nMail: sage\r\nNo.2\r\nName: poster\r\nDate: 09/2\r\n<DD>text 1 of "
              "No.2\r\n<DD>text 2 of No.2\r\n<BR>\r\n");
}

TEST(IdentityRuleTest, ALowerCaseSaveIsReadOnlyWhenCaseIsIgnored)
{
    const std::string page = FieldsPage({{2, 2}, {1, 1}}, true);
    for (const bool ignoreCase : {false, true}) {
        Profile profile{2, {2, 4}, {}, {}, ignoreCase};
        // The log's newest, No.0, is not on the page, so both posts of the page are new and come
        // oldest first. Without ignoring case the marker "<DT>" matches no line of the lower-case
        // page, which ends as UnsupportedFile.
        const Appended appended =
            AppendedBy(HeaderFor(profile, {"No.0\n", "Date: 09/0\n"}), LogOf({{0, 0}}), page);
        if (ignoreCase) {
            EXPECT_EQ(appended.ending, std::nullopt);
            EXPECT_EQ(appended.posts, (std::vector<std::string>{"1@1", "2@2"}));
        } else {
            EXPECT_EQ(appended.ending, Ending::UnsupportedFile);
        }
    }
}

TEST(IdentityRuleTest, CheckTellsPostsWithoutIdentityDroppedIdentityLinesAndSharedIdentities)
{
    testing::MemoryFileSystem fs;
    std::string page = FieldsPage({{3, 3}, {2, 2}, {1, 1}});
    // Post 2 loses its date line; post 3 is given post 1's number and date.
    page.erase(page.find("Date: 09/2\n"), 11);
    // The 28 bytes are the number, name and date lines without the last line end: 5 + 13 + 10. The
    // new text has the same length.
    page.replace(page.find("No.3\nName: poster\nDate: 09/3"), 28, "No.1\nName: poster\nDate: 09/1");
    fs.Put("page.html", page);
    struct Case {
        Profile profile;
        std::vector<std::int64_t> withoutIdentity;
        std::vector<std::int64_t> droppedIdentity;
        // The second of two posts with one identity, or 0 where no two share one.
        std::int64_t sharedSecond;
    };
    const Case cases[] = {
        {{2, {}, {"No.", "Date:"}, {}, false}, {2}, {}, 3},
        {{2, {}, {"No.", "<DD>"}, {"<DD>"}, false}, {}, {1, 3}, 0},  // post 2: kept
        {{2, {}, {"No."}, {}, false}, {}, {}, 3},
        {{2, {2, 4}, {}, {}, false}, {}, {}, 3},
        {{2, {}, {"No.", "Name:"}, {}, false}, {}, {}, 3},
        {{2, {}, {"No.", "Date:"}, {"Date:"}, false}, {2}, {}, 3},  // a kept line stays
    };
    for (const Case& c : cases) {
        const PageCheck check =
            CheckPage(fs, "page.html", ReadingRuleOf(HeaderFor(c.profile, {"No.0\n"})), -1, false);
        EXPECT_EQ(check.postCount, 3);
        EXPECT_EQ(check.postsWithoutIdentity, c.withoutIdentity);
        EXPECT_EQ(check.droppedIdentityPosts, c.droppedIdentity);
        EXPECT_EQ(check.sharedSecond, c.sharedSecond);
        // A problem is reported exactly when one of the three findings is present.
        EXPECT_EQ(check.HasProblem(),
                  !c.withoutIdentity.empty() || !c.droppedIdentity.empty() || c.sharedSecond != 0);
    }
}

// The log's newest post as an update under `header` names it: its last post, or, with
// `stale`, a post that no page shows.
void NameNewest(LogHeader& header, const std::string& log, bool stale)
{
    MemoryFile file(log);
    TextReader in(file);
    LogHeader own;
    // Read mainly to move the reader past the header, so that the walk below starts at the first
    // post. The rule for reading those posts comes from the header under test, not from this one.
    ASSERT_EQ(ReadLogHeader(in, own), LogHeaderResult::Read);
    PostHead last;
    // Returning true keeps the walk going and each post overwrites the one before, so the log's
    // last and newest post remains.
    ForEachPostHead(in, ReadingRuleOf(header), [&](const PostHead& post) {
        last = post;
        return true;
    });
    // Changes the texts but not the number of identity lines, so the header still fits the rule
    // and merely names a post that is nowhere on the page.
    if (stale) {
        last.idLine = Line("No.99\n");
        for (std::size_t i = 0; i < static_cast<std::size_t>(last.identity.count); ++i) {
            last.identity.lines[i] = Line("No.99\n");
        }
    }
    header.storedIdLine = StoredIdLineOf(last.idLine);
    // Clears the placeholder line that HeaderFor was given before the real lines are filled in.
    header.newest = PostIdentity{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(last.identity.count); ++i) {
        header.newest.lines[i] = StoredIdLineOf(last.identity.lines[i]);
    }
    header.newest.count = last.identity.count;
}

struct PlainBoard {
    const char* name;
    std::vector<FieldsPost> log;  // oldest first
    std::string page;
};

std::string Edited(std::string page, const std::string& from, const std::string& to)
{
    // Changes the first occurrence only. The text must be present: replace throws when find
    // returned npos.
    page.replace(page.find(from), from.size(), to);
    return page;
}

// Pages whose posts some rule reads otherwise than one line does: numbers reused, optional
// lines, tags in another case, a post without its date, lines out of their order, a post that
// is its marker line alone, a page that ends inside a post.
std::vector<PlainBoard> PlainBoards()
{
    // Newest first, as on a page, so the edits for post 3 act near the top and post 1 stands right
    // before the end block.
    const std::vector<FieldsPost> three = {{3, 3}, {2, 2}, {1, 1}};
    // Several boards are cut or edited at a chosen point. Cutting at "Date: 09/3" leaves a page
    // that ends within its topmost post, before any older one; moving post 1's date behind "<HR>"
    // tests that a line in the end block is not taken for part of the post.
    return {
        {"NumberReused",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
         FieldsPage({{6, 7}, {5, 6}, {4, 4}, {3, 3}})},
        {"OptionalLines",
         {{1, 1, true}, {2, 2}, {3, 3, false, true}},
         FieldsPage({{5, 5, true}, {4, 4, true, true}, {3, 3, false, true}, {2, 2}})},
        {"SavedLowerCase", {{1, 1}, {2, 2}}, FieldsPage({{4, 4}, {3, 3}, {2, 2}}, true)},
        {"Forms", {{1, 1}}, FieldsPage({{3, 3, false, false, 3}, {2, 2, true, false, 1}, {1, 1}})},
        {"DateLost", {{1, 1}}, Edited(FieldsPage(three), "Date: 09/2\n", "")},
        {"DateBeforeNumber",
         {{1, 1}},
         Edited(FieldsPage(three), "No.2\nName: poster\nDate: 09/2\n",
                "Date: 09/2\nName: poster\nNo.2\n")},
        {"NumberTwice",
         {{1, 1}},
         Edited(FieldsPage(three), "No.3\nName: poster\n", "No.3\nNo.33\nName: poster\n")},
        {"MarkerAlone", {{1, 1}}, Edited(FieldsPage(three), "<DT>\nNo.2\n", "<DT>\n<DT>\nNo.2\n")},
        {"MixedCaseEndBlock",
         {{1, 1}},
         Edited(Edited(FieldsPage(three), "</DL>\n", "</dl>\n"), "<DT>\nNo.2", "<dt>\nNo.2")},
        {"EndsInsideANewPost",
         {{1, 1}},
         FieldsPage(three).substr(0, FieldsPage(three).find("Date: 09/3"))},
        {"EndsWithoutLineFeed",
         {{1, 1}},
         FieldsPage(three).substr(0, FieldsPage(three).size() - 1)},
        {"DateInTheEndBlock",
         {{1, 1}},
         Edited(Edited(FieldsPage(three), "Date: 09/1\n", ""), "<HR>\n", "<HR>\nDate: 09/1\n")},
    };
}

struct PlainProfile {
    const char* name;
    Profile profile;
};

// Found by GoogleTest through the parameter's namespace; it prints the profile's name in a failure
// in place of the raw bytes of the struct.
void PrintTo(const PlainProfile& profile, std::ostream* out)
{
    *out << profile.name;
}

class IdentityRulePlainTest : public ::testing::TestWithParam<PlainProfile> {};

// The engine's new posts and their copy, against the plain update under the same header: on
// every board, with the log's newest on the page and with a newest that no page shows.
TEST_P(IdentityRulePlainTest, NewPostsAndTheirCopyAreThePlainUpdates)
{
    const Profile& profile = GetParam().profile;
    // Twelve boards, each with a newest post taken from the log and with one not on the page, give
    // 24 comparisons for a profile. The trace names the board and which of the two it was.
    for (const PlainBoard& board : PlainBoards()) {
        for (const bool stale : {false, true}) {
            SCOPED_TRACE(std::string(board.name) + (stale ? ", newest not on the page" : ""));
            const std::string log = LogOf(board.log);
            // The single "\n" only satisfies HeaderFor's need for one line; NameNewest replaces it
            // with an identity read under this profile's rule.
            LogHeader header = HeaderFor(profile, {"\n"});
            NameNewest(header, log, stale);
            const Appended engine = AppendedBy(header, log, board.page);
            const testing::PlainUpdate plain = testing::PlainUpdateUnder(header, board.page, log);
            // AppendedBy leaves the ending open after a copy, so it is completed here: no text
            // means nothing new, some text means that writing finished.
            const Ending ending = engine.ending.value_or(
                engine.text.empty() ? Ending::NothingNew : Ending::WritingFinished);
            // Compared without details, by the ending's basic message, since the plain update
            // reports its result as text.
            EXPECT_EQ(MessageOf(ending), plain.message);
            if (ending == Ending::WritingFinished) {
                EXPECT_EQ(engine.text, plain.appended);
            }
        }
    }
}

// Numbers after the case flag are the kept and then the dropped lines. The rows reach for odd
// rules as well as usual ones: positions out of order, given twice or past the end of short posts,
// two starts that match the same line, identity lines that are also to be dropped, and a
// replacement that itself begins like an identity line.
const PlainProfile kPlainProfiles[] = {
    {"OneLine", {2, {}, {}, {}, false}},
    {"OneLineCaseFree", {2, {}, {}, {}, true}},
    {"Numbers", {2, {2, 4}, {}, {}, false}},
    {"NumbersCaseFree", {2, {2, 4}, {}, {}, true}},
    {"NumbersOutOfOrder", {2, {4, 2}, {}, {}, false}},
    {"NumbersWithTheMarkerLine", {2, {1, 3}, {}, {}, false}},
    {"NumberPastShortPosts", {2, {2, 9}, {}, {}, false}},
    {"NumberTwice", {2, {2, 2}, {}, {}, false}},
    {"NumbersBeyondTheKeptLines", {2, {2, 4}, {}, {}, false, 1}},
    {"NumbersAndDrops", {2, {2, 4}, {}, {"<FORM", "<INPUT", "</FORM"}, false}},
    {"Starts", {2, {}, {"No.", "Date:"}, {}, false}},
    {"StartsCaseFree", {2, {}, {"no.", "date:"}, {}, true}},
    {"StartsOutOfOrder", {2, {}, {"Date:", "No."}, {}, false}},
    {"StartsSharingALine", {2, {}, {"No.", "No"}, {}, false}},
    {"StartsAndDrops", {2, {}, {"No.", "Date:"}, {"<FORM", "<INPUT", "</FORM"}, false}},
    {"StartsAndDropsCaseFree", {2, {}, {"No.", "Date:"}, {"<form", "<input", "</form"}, true}},
    {"DropsSparingIdentityLines", {2, {}, {"No.", "Date:"}, {"Date:", "<DD>", "No."}, false}},
    {"DropsAndDroppedLines", {2, {2, 4}, {}, {"<FORM", "</FORM"}, false, 1, 1}},
    {"StartsAndDroppedLines", {2, {}, {"No."}, {"<FORM"}, false, 3, 1}},
    {"ReplacementBeginsLikeAnIdentity", {2, {}, {"No."}, {"<FORM"}, false, 3, 0, "No.\\\n"}},
    {"DropsEveryLine", {2, {}, {"No."}, {""}, false, 0}},
};

INSTANTIATE_TEST_SUITE_P(Profiles, IdentityRulePlainTest, ::testing::ValuesIn(kPlainProfiles),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tarvoli
