// The flat sample boards archived over their whole history through the command line, each
// with the profile a careful user writes for it by hand: every post that stood on the board
// is in the log once, in the order written, as the first save that showed it had it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/named_profile_file.h"
#include "logbuild/warning.h"
#include "tests/support/case_label.h"
#include "tests/support/html_tokens.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/plain_update.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board/day_date_board.h"
#include "tests/support/sample_board/long_header_board.h"
#include "tests/support/sample_board/new_mark_board.h"
#include "tests/support/sample_board/posts_line_board.h"
#include "tests/support/sample_board/subject_header_board.h"
#include "tests/support/sample_board/subject_index_board.h"
#include "tests/support/sample_board/thread_line_board.h"
#include "words/check_words.h"
#include "words/ending_words.h"
#include "words/filled.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;
using namespace tarvoli::testing::boards;
using K = ProfileKeyId;

struct Setting {
    ProfileKeyId key;
    std::string value;
};

std::string ProfileFile(const std::vector<Setting>& settings)
{
    std::string file = std::string(kNamedProfileFileSignature) + "[board]\n";
    for (const Setting& setting : settings) {
        for (const ProfileKey& key : kProfileKeys) {
            if (key.id == setting.key) {
                file += std::string(key.shiftJis) + " = " + setting.value + "\n";
            }
        }
    }
    return CrLf(file);
}

struct BoardRow {
    const char* name;
    BoardHistory (*history)(Saved);
    Saved saved;
    std::vector<Setting> profile;
    // What the log holds after each post: a line break where the page had posts share a line.
    std::string after;
};

const std::vector<Setting> kSubjectHeader = {
    {K::PostMarker, "<font size=\"+1\" color=\"#cc0000\"><b>"},
    {K::IdLineNumber, "2"},
    {K::KeptLines, "1"},
    {K::EndBlockLine, "<font size=-1>\x93\x8A\x8D\x65\x93\xFA\x81\x46\x82\xCC\x89\x45"},
    {K::EndBlockLine, "<form method=POST"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\"},
};
const std::vector<Setting> kSubjectHeaderDom = {
    {K::PostMarker, "<font size=\"+1\" color=\"#cc0000\"><b>"},
    {K::IdLineNumber, "2"},
    {K::KeptLines, "1"},
    {K::EndBlockLine, "<font size=\"-1\">\x93\x8A\x8D\x65\x93\xFA\x81\x46\x82\xCC\x89\x45"},
    {K::EndBlockLine, "<form method=\"POST\""},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\"},
};
// The anchor of the number opens a post; the index of links above the posts is not copied.
const std::vector<Setting> kSubjectIndex = {
    {K::PostMarker, "<a name=\""},
    {K::IdLineNumber, "3"},
    {K::KeptLines, "2"},
    {K::EndBlockLine, "<hr>"},
    {K::EndBlockLine, "<table><tr><td><form"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "7"},
    {K::AfterHeaderText, "<hr>\\"},
};
// The number, the subject and the name with the day: together, and only together, unique.
const std::vector<Setting> kDayDate = {
    {K::PostMarker, "<DT><A NAME="},
    {K::IdLineNumber, "1, 2, 3"},
    {K::KeptLines, "2"},
    {K::EndBlockLine, "</DL>"},
    {K::EndBlockLine, "<HR>"},
    {K::FooterText, "</DL></BODY></HTML>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "<DL>\\"},
};
const std::vector<Setting> kDayDateDom = {
    {K::PostMarker, "<dt><a name="},
    {K::IdLineNumber, "1, 2, 3"},
    {K::KeptLines, "2"},
    {K::EndBlockLine, "</dl>"},
    {K::EndBlockLine, "<hr>"},
    {K::FooterText, "</dl></body></html>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "<dl>\\"},
};
// The marker stops before the image; the identity is the name and the time.
const std::vector<Setting> kNewMark = {
    {K::PostMarker, "<DT>"},   {K::IdLineNumber, "2"},
    {K::KeptLines, "1"},       {K::EndBlockLine, "</DL>"},
    {K::EndBlockLine, "<HR>"}, {K::FooterText, "</DL></BODY></HTML>"},
    {K::PageHeaderLines, "4"}, {K::AfterHeaderText, "<HR>\\<DL>\\"},
};
const std::vector<Setting> kNewMarkDom = {
    {K::PostMarker, "<dt>"},   {K::IdLineNumber, "2"},
    {K::KeptLines, "1"},       {K::EndBlockLine, "</dl>"},
    {K::EndBlockLine, "<hr>"}, {K::FooterText, "</dl></body></html>"},
    {K::PageHeaderLines, "4"}, {K::AfterHeaderText, "<hr>\\<dl>\\"},
};
// The header line (its first 255 bytes) and the delete form's line with the number, by how
// they begin: the form stands after a text of one to four lines.
const std::vector<Setting> kLongHeader = {
    {K::PostMarker, "<table border=0 cellpadding=2"},
    {K::IdentityLineStart, "<font color=\"#006633\">"},
    {K::IdentityLineStart,
     "<form method=POST action=\"./bbs.cgi\"><input type=hidden name=mode value=del>"},
    {K::EndBlockLine, "<hr>"},
    {K::EndBlockLine, "<div align=center>"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\"},
};
const std::vector<Setting> kLongHeaderDom = {
    {K::PostMarker, "<table border=\"0\" cellpadding=\"2\""},
    {K::IdentityLineStart, "<font color=\"#006633\">"},
    {K::IdentityLineStart,
     "<form method=\"POST\" action=\"http://127.0.0.1:8080/tabi/bbs.cgi\"><input "
     "type=\"hidden\" name=\"mode\" value=\"del\">"},
    {K::EndBlockLine, "<hr>"},
    {K::EndBlockLine, "<div align=\"center\">"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\"},
};

// Every post on one line after a notice line that opens as they do: the number link opens
// a post, the number with the subject and the name, then the date, tell posts apart where a
// deleted post's number is given again. The head ends above the script.
const std::vector<Setting> kPostsLine = {
    {K::PostMarker, "<hr size=1>[<a href=\""},
    {K::PostBoundary, std::string(kInLinesShiftJis)},
    {K::IdentityLineStart, "name=\""},
    {K::IdentityLineStart, "Date\xEF\xBC\x9A"},
    {K::EndBlockLine, "<div align=center>"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "</head><body>\\<hr>\\"},
};
const std::vector<Setting> kPostsLineDom = {
    {K::PostMarker, "<hr size=\"1\">[<a href=\""},
    {K::PostBoundary, std::string(kInLinesShiftJis)},
    {K::IdentityLineStart, "name=\""},
    {K::IdentityLineStart, "Date\xEF\xBC\x9A"},
    {K::EndBlockLine, "<div align=\"center\">"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "</head><body>\\<hr>\\"},
};

const BoardRow kRows[] = {
    {"SubjectHeader", SubjectHeaderBoard, Saved::Served, kSubjectHeader, ""},
    {"SubjectHeaderDom", SubjectHeaderBoard, Saved::Dom, kSubjectHeaderDom, ""},
    {"SubjectIndex", SubjectIndexBoard, Saved::Served, kSubjectIndex, ""},
    {"SubjectIndexDom", SubjectIndexBoard, Saved::Dom, kSubjectIndex, ""},
    {"DayDate", DayDateBoard, Saved::Served, kDayDate, ""},
    {"DayDateDom", DayDateBoard, Saved::Dom, kDayDateDom, ""},
    {"NewMark", NewMarkBoard, Saved::Served, kNewMark, ""},
    {"NewMarkDom", NewMarkBoard, Saved::Dom, kNewMarkDom, ""},
    {"LongHeader", LongHeaderBoard, Saved::Served, kLongHeader, ""},
    {"LongHeaderDom", LongHeaderBoard, Saved::Dom, kLongHeaderDom, ""},
    {"PostsLine", PostsLineBoard, Saved::Served, kPostsLine, "\n"},
    {"PostsLineDom", PostsLineBoard, Saved::Dom, kPostsLineDom, "\n"},
};

using ::tarvoli::testing::PrintTo;

// The log after creating it from the first save's page 1 and updating it with every save, as
// text mode reads it: the log writes its own line ends, CR LF, whatever the page's. Each
// update must end well, and an update of one page as the plain update does; or else, for a
// `hasty` user, a gap is accepted as the message offers.
std::string Archive(const BoardHistory& history, const std::string& profileFile, bool hasty = false)
{
    MemoryFileSystem fs;
    fs.Put("board.tvl", profileFile);
    fs.Put("page0.html", history.saves.at(0).pages.at(0));
    const CliOutcome created =
        RunCli(fs, {"create", "page0.html", "log.html", "--profiles", "board.tvl"});
    EXPECT_EQ(created.status, 0) << created.out << created.err;
    for (std::size_t s = 0; s < history.saves.size(); ++s) {
        SCOPED_TRACE("save " + std::to_string(s + 1));
        const BoardSave& save = history.saves[s];
        std::vector<std::string> args = {"update", "page0.html", "log.html", "log.bak"};
        for (std::size_t p = 0; p < save.pages.size(); ++p) {
            const std::string name = "page" + std::to_string(p) + ".html";
            fs.Put(name, save.pages[p]);
            if (p > 0) {
                args.insert(args.end(), {"--next", name});
            }
        }
        if (hasty) {
            args.emplace_back("--accept-gap");
            RunCli(fs, args);
            continue;
        }
        const std::string before = fs.Get("log.html").value_or("");
        const CliOutcome updated = RunCli(fs, args);
        EXPECT_EQ(updated.status, 0) << updated.out << updated.err;
        if (save.pages.size() == 1) {
            const PlainUpdate plain = PlainUpdateOf(save.pages[0], before);
            EXPECT_EQ(fs.Get("log.html").value_or(""), plain.newLog.value_or(before))
                << plain.message;
        }
    }
    return ToLf(fs.Get("log.html").value_or(""));
}

// The posts of `truth` that `log` does not hold exactly once: whole, and below their first
// line, which no board changes (a post copied again inside another one, as a later save
// shows it, is there twice).
std::vector<std::string> NotOnce(const std::string& log, const std::vector<TruePost>& truth)
{
    std::vector<std::string> wrong;
    for (const TruePost& post : truth) {
        const std::string bytes = ToLf(post.bytes);
        const std::size_t whole = Occurrences(log, bytes);
        const std::size_t below = Occurrences(log, bytes.substr(bytes.find('\n') + 1));
        if (whole != 1 || below != 1) {
            wrong.push_back(post.identity + " " + std::to_string(whole) + "/" +
                            std::to_string(below));
        }
    }
    return wrong;
}

class FlatBoardTest : public ::testing::TestWithParam<BoardRow> {};

TEST_P(FlatBoardTest, TheRightProfileKeepsEveryPostOnce)
{
    const BoardRow& row = GetParam();
    const BoardHistory history = row.history(row.saved);
    ASSERT_GE(history.saves.size(), 2u);
    // The board of posts on one line shows the log's newest on page 1 at every save.
    EXPECT_EQ(std::any_of(history.saves.begin(), history.saves.end(),
                          [](const BoardSave& save) { return save.pages.size() > 1; }),
              row.after.empty())
        << "a save that needs its next pages";
    const std::string log = Archive(history, ProfileFile(row.profile));
    EXPECT_EQ(NotOnce(log, history.truth), std::vector<std::string>{});
    // In the order written, one after the other, and nothing after them but the footer.
    std::string posts;
    for (const TruePost& post : history.truth) {
        posts += ToLf(post.bytes) + row.after;
    }
    const std::size_t at = log.find(posts);
    ASSERT_NE(at, std::string::npos);
    // Opened in a browser, the log shows its posts: none stands in a comment, a script or a
    // style, and no markup is left open.
    const std::vector<HtmlToken> tokens = HtmlTokens(log);
    for (const HtmlToken& token : tokens) {
        EXPECT_TRUE(token.closed) << log.substr(token.begin, 80);
    }
    for (const TruePost& post : history.truth) {
        const HtmlTokenKind kind = HtmlKindAt(tokens, log.find(ToLf(post.bytes)));
        EXPECT_TRUE(kind == HtmlTokenKind::Text || kind == HtmlTokenKind::Tag) << post.identity;
    }
    for (const Setting& setting : row.profile) {
        if (setting.key == K::FooterText) {
            EXPECT_EQ(log.substr(at + posts.size()), setting.value);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, FlatBoardTest, ::testing::ValuesIn(kRows), CaseLabel{});

// Each board holds the trap it was made for: a profile that looks right on one save, as a
// hasty reading of the page gives it, loses or doubles posts over the board's history.
struct TrapRow {
    const char* name;
    BoardHistory (*history)(Saved);
    Saved saved;
    std::vector<Setting> profile;
    std::string_view reason;  // the problem check finds on the board's pages
};

std::vector<Setting> Without(std::vector<Setting> settings, ProfileKeyId key)
{
    std::erase_if(settings, [&](const Setting& setting) { return setting.key == key; });
    return settings;
}

std::vector<Setting> With(std::vector<Setting> settings, ProfileKeyId key, std::string value)
{
    for (Setting& setting : settings) {
        if (setting.key == key) {
            setting.value = std::move(value);
            return settings;
        }
    }
    settings.push_back({key, std::move(value)});
    return settings;
}

const TrapRow kTraps[] = {
    // The header line opens the help text below the list too.
    {"HeaderLineAsMarker", SubjectHeaderBoard, Saved::Served,
     With(With(kSubjectHeader, K::PostMarker, "<font size=-1>\x93\x8A\x8D\x65\x93\xFA\x81\x46"),
          K::IdLineNumber, "1"),
     kCheckPostHoldsForm},
    // The index rows look like posts: one link each, newest first.
    {"IndexRowsAsPosts", SubjectIndexBoard, Saved::Served,
     With(With(kSubjectIndex, K::PostMarker, "<a href=\"./bbs.cgi?list=pickup"), K::IdLineNumber,
          "1"),
     kCheckPostWithoutText},
    {"NumberAlone", DayDateBoard, Saved::Served, With(kDayDate, K::IdLineNumber, "1"),
     kCheckIdentityReused},
    {"NameAndDayAlone", DayDateBoard, Saved::Served, With(kDayDate, K::IdLineNumber, "3"),
     kCheckSharedIdLine},
    {"NewImageInTheMarker", NewMarkBoard, Saved::Dom,
     With(kNewMarkDom, K::PostMarker,
          "<dt><img src=\"http://127.0.0.1:8080/new.gif\" alt=\"New!\">"),
     kCheckPostHoldsMarker},
    // Read by lines, the line of posts is one post.
    {"PostsLineByLines", PostsLineBoard, Saved::Served, Without(kPostsLine, K::PostBoundary),
     kCheckPostsShareLines},
    {"HeaderLinePast255", LongHeaderBoard, Saved::Served,
     With(With(Without(kLongHeader, K::IdentityLineStart), K::IdLineNumber, "3"), K::KeptLines,
          "2"),
     kCheckIdentityCut},
    // Right on every page, but the identifying line is not in the log to be found again.
    {"IdentityNotKept", SubjectIndexBoard, Saved::Served, With(kSubjectIndex, K::KeptLines, "0"),
     kCheckIdentityNotKept},
};

class FlatBoardTrapTest : public ::testing::TestWithParam<TrapRow> {};

TEST_P(FlatBoardTrapTest, AHastyProfileLosesOrDoublesPosts)
{
    const TrapRow& row = GetParam();
    const BoardHistory history = row.history(row.saved);
    const std::string log = Archive(history, ProfileFile(row.profile), true);
    EXPECT_NE(NotOnce(log, history.truth), std::vector<std::string>{});
}

// The profile file `suggest` writes from the board's first two saves, given newest first as
// the command line takes them; its outcome.
CliOutcome SuggestFromFirstTwoSaves(const BoardHistory& history, std::string& profile)
{
    MemoryFileSystem fs;
    fs.Put("second.html", history.saves.at(1).pages.at(0));
    fs.Put("first.html", history.saves.at(0).pages.at(0));
    const CliOutcome suggested =
        RunCli(fs, {"suggest", "second.html", "first.html", "--output", "board.tvl"});
    profile = fs.Get("board.tvl").value_or("");
    return suggested;
}

// Whether `out` says `phrase` of the catalogue, whatever was filled in.
bool Says(const std::string& out, std::string_view phrase)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t mark = phrase.find('%', from);
        const std::string_view part = phrase.substr(from, mark - from);
        if (!part.empty() && out.find(part) == std::string::npos) {
            return false;
        }
        if (mark == std::string_view::npos) {
            return true;
        }
        from = mark + 2;
    }
}

// check over every page the user saved of the board, newest first, as the command line takes
// them.
CliOutcome CheckEveryPage(const BoardHistory& history, const std::string& profileFile)
{
    MemoryFileSystem fs;
    fs.Put("board.tvl", profileFile);
    std::vector<std::string> args = {"check"};
    for (std::size_t s = history.saves.size(); s-- > 0;) {
        for (std::size_t p = 0; p < history.saves[s].pages.size(); ++p) {
            const std::string name = "s" + std::to_string(s + 1) + "p" + std::to_string(p + 1);
            fs.Put(name, history.saves[s].pages[p]);
            args.push_back(name);
        }
    }
    args.insert(args.end(), {"--profiles", "board.tvl", "--profile", "1"});
    return RunCli(fs, args);
}

TEST_P(FlatBoardTrapTest, CheckRefusesItWithItsReason)
{
    const TrapRow& row = GetParam();
    const CliOutcome checked = CheckEveryPage(row.history(row.saved), ProfileFile(row.profile));
    EXPECT_EQ(checked.status, 1) << checked.out;
    EXPECT_TRUE(Says(checked.out, row.reason)) << checked.out;
}

INSTANTIATE_TEST_SUITE_P(Boards, FlatBoardTrapTest, ::testing::ValuesIn(kTraps), CaseLabel{});

// The boards that print posts inside lines, as check reads them: the text each post opens
// with before its number, what its first identity line begins with before the number, and
// the byte after the number.
struct InlineCheckRow {
    const char* name;
    BoardHistory (*history)(Saved);
    Saved saved;
    std::vector<Setting> profile;
    std::string opening;
    std::string identity;
    char afterNumber;
};

// The whole thread on one line, oldest first: each post's first line names it.
const std::vector<Setting> kThreadLine = {
    {K::PostMarker, "<dt>"},
    {K::PostBoundary, std::string(kInLinesShiftJis)},
    {K::IdLineNumber, "1"},
    {K::EndBlockLine, "</dl>"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<dl>\\"},
};

const InlineCheckRow kInlineChecks[] = {
    {"PostsLine", PostsLineBoard, Saved::Served, kPostsLine,
     "<hr size=1>[<a href=\"./index.php?mode=resmsg&no=", "name=\"", '"'},
    {"PostsLineDom", PostsLineBoard, Saved::Dom, kPostsLineDom,
     "<hr size=\"1\">[<a href=\"http://127.0.0.1:8080/hiroba/index.php?mode=resmsg&no=", "name=\"",
     '"'},
    {"ThreadLine", ThreadLineBoard, Saved::Served, kThreadLine, "<dt>", "<dt>", ' '},
    {"ThreadLineDom", ThreadLineBoard, Saved::Dom, kThreadLine, "<dt>", "<dt>", ' '},
};

class InlineCheckTest : public ::testing::TestWithParam<InlineCheckRow> {};

// check reads every save as the update does: each post, listed in the page's order by the
// line it stands on, once; without the key it says that posts share a line.
TEST_P(InlineCheckTest, CheckListsThePostsItReadsAndAsksForTheKeyWithoutIt)
{
    const InlineCheckRow& row = GetParam();
    const BoardHistory history = row.history(row.saved);
    const std::string& opening = row.opening;
    for (std::size_t s = 0; s < history.saves.size(); ++s) {
        SCOPED_TRACE("save " + std::to_string(s + 1));
        const std::string& page = history.saves[s].pages.at(0);
        MemoryFileSystem fs;
        fs.Put("page.html", page);
        fs.Put("inline.tvl", ProfileFile(row.profile));
        fs.Put("lines.tvl", ProfileFile(Without(row.profile, K::PostBoundary)));
        const CliOutcome read =
            RunCli(fs, {"check", "page.html", "--profiles", "inline.tvl", "--profile", "1"});
        EXPECT_EQ(read.status, 0) << read.out;
        std::vector<std::string> listed;
        const std::size_t list = read.out.find(std::string(kCheckPostsRead) + "\n");
        ASSERT_NE(list, std::string::npos) << read.out;
        for (std::size_t at = read.out.find('\n', list) + 1; read.out.compare(at, 4, "    ") == 0;
             at = read.out.find('\n', at) + 1) {
            listed.push_back(read.out.substr(at + 4, read.out.find('\n', at) - at - 4));
        }
        std::vector<std::string> numbers;
        std::vector<std::string> lines;
        for (std::size_t at = page.find(opening); at != std::string::npos;
             at = page.find(opening, at + 1)) {
            const std::size_t number = at + opening.size();
            numbers.push_back(page.substr(number, page.find(row.afterNumber, number) - number));
            lines.push_back(std::to_string(1 + Occurrences(page.substr(0, at), "\n")));
        }
        ASSERT_EQ(listed.size(), numbers.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].rfind(Filled(kCheckPostRead, {std::to_string(i + 1), lines[i]}) +
                                          row.identity + numbers[i] + row.afterNumber,
                                      0),
                      0u)
                << listed[i];
        }
        std::string firstShared;
        std::size_t most = 0;
        std::size_t lineNumber = 1;
        for (std::size_t at = 0; at < page.size(); ++lineNumber) {
            const std::size_t end = std::min(page.find('\n', at), page.size());
            const std::size_t onLine = Occurrences(page.substr(at, end - at), opening);
            if (onLine >= 2 && firstShared.empty()) {
                firstShared = std::to_string(lineNumber);
            }
            most = std::max(most, onLine);
            at = end + 1;
        }
        const CliOutcome byLines =
            RunCli(fs, {"check", "page.html", "--profiles", "lines.tvl", "--profile", "1"});
        EXPECT_EQ(byLines.status, 1);
        EXPECT_NE(
            byLines.out.find(Filled(kCheckPostsShareLines, {firstShared, std::to_string(most)})),
            std::string::npos)
            << byLines.out;
        EXPECT_EQ(byLines.out.find(kCheckPostsRead), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, InlineCheckTest, ::testing::ValuesIn(kInlineChecks), CaseLabel{});

// A head the profile ends inside the page's script: create copies it up to the line before,
// says so, and the log shows its posts; check says so too.
TEST(PostsLineBoardTest, AHeadEndingInsideTheScriptEndsBeforeIt)
{
    const BoardHistory history = PostsLineBoard(Saved::Served);
    MemoryFileSystem fs;
    fs.Put("board.tvl", ProfileFile(With(kPostsLine, K::PageHeaderLines, "5")));
    fs.Put("page.html", history.saves.at(0).pages.at(0));
    const CliOutcome checked =
        RunCli(fs, {"check", "page.html", "--profiles", "board.tvl", "--profile", "1"});
    EXPECT_NE(checked.out.find(Filled(kCheckPageHeadCut, {"5", "3"})), std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find(Filled(kCheckPageHead, {"3"})), std::string::npos);
    const CliOutcome created =
        RunCli(fs, {"create", "page.html", "log.html", "--profiles", "board.tvl"});
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_NE(created.err.find(MessageOf(Warning::PageHeadShortened)), std::string::npos)
        << created.err;
    fs.Put("page.html", history.saves.at(1).pages.at(0));
    EXPECT_EQ(RunCli(fs, {"update", "page.html", "log.html", "log.bak"}).status, 0);
    const std::string log = ToLf(fs.Get("log.html").value_or(""));
    const std::string& page = history.saves.at(0).pages.at(0);
    const std::size_t headEnd = page.find("<script");
    ASSERT_NE(log.find("-->\n" + page.substr(0, headEnd) + "</head><body>\n"), std::string::npos)
        << log.substr(0, 800);
    const std::vector<HtmlToken> tokens = HtmlTokens(log);
    for (const TruePost& post : history.truth) {
        if (post.firstSave <= 1) {
            EXPECT_EQ(HtmlKindAt(tokens, log.find(ToLf(post.bytes))), HtmlTokenKind::Tag);
        }
    }
    // The profile's own head is not cut.
    fs.Put("board.tvl", ProfileFile(kPostsLine));
    const CliOutcome whole =
        RunCli(fs, {"create", "page.html", "whole.html", "--profiles", "board.tvl"});
    EXPECT_EQ(whole.err.find(MessageOf(Warning::PageHeadShortened)), std::string::npos);
}

// `bytes` without its lines that begin with one of the profile file's drop texts: what a log
// keeps of a post.
std::string WithoutDropped(const std::string& bytes, const std::string& profileFile)
{
    std::vector<std::string> starts;
    for (const ProfileKey& key : kProfileKeys) {
        const std::string prefix = "\n" + std::string(key.shiftJis) + " = ";
        for (std::size_t at = profileFile.find(prefix);
             key.id == K::DropLineStart && at != std::string::npos;
             at = profileFile.find(prefix, at + 1)) {
            const std::size_t from = at + prefix.size();
            starts.push_back(
                profileFile.substr(from, profileFile.find_first_of("\r\n", from) - from));
        }
    }
    std::string kept;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
        const std::string line = bytes.substr(at, end - at);
        if (std::none_of(starts.begin(), starts.end(),
                         [&](const std::string& start) { return line.rfind(start, 0) == 0; })) {
            kept += line;
        }
        at = end;
    }
    return kept;
}

// What suggest offers from two saves holds over the board's whole history, or it offers
// nothing and says why.
TEST_P(FlatBoardTest, SuggestFromTwoSavesKeepsEveryPostOnceOrRefuses)
{
    const BoardRow& row = GetParam();
    const BoardHistory history = row.history(row.saved);
    std::string profile;
    const CliOutcome suggested = SuggestFromFirstTwoSaves(history, profile);
    // Where posts share a line, it reads them inside lines.
    const std::string lf = ToLf(profile);
    const bool inLines =
        lf.find("\n" + std::string(KeyOf(K::PostBoundary).shiftJis) + " = ") != std::string::npos ||
        lf.find("\n" + std::string(KeyOf(K::PostBoundary).utf8) + " = ") != std::string::npos;
    EXPECT_EQ(inLines, !row.after.empty()) << profile;
    if (suggested.status != 0) {
        EXPECT_EQ(suggested.status, 1);
        EXPECT_TRUE(Says(suggested.err, kSuggestNotProven)) << suggested.err;
        EXPECT_EQ(profile, "");
        return;
    }
    EXPECT_TRUE(Says(suggested.out, kSuggestProven)) << suggested.out;
    const CliOutcome checked = CheckEveryPage(history, profile);
    EXPECT_EQ(checked.status, 0) << checked.out;
    std::vector<TruePost> kept = history.truth;
    for (TruePost& post : kept) {
        post.bytes = WithoutDropped(ToLf(post.bytes), ToLf(profile));
    }
    EXPECT_EQ(NotOnce(Archive(history, profile), kept), std::vector<std::string>{});
}

TEST_P(FlatBoardTest, CheckFindsNoProblemWithTheRightProfile)
{
    const BoardRow& row = GetParam();
    const CliOutcome checked = CheckEveryPage(row.history(row.saved), ProfileFile(row.profile));
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_TRUE(Says(checked.out, kCheckNoProblem)) << checked.out;
}

// The header line stands in the identity it suggests, near or past the bytes compared: it
// says so, and what to do, beside the profile. The identity it suggests is found by how its
// lines begin, so the advice is where to let them begin, not to find them so.
TEST(LongHeaderBoardTest, SuggestWarnsOfAnIdentityLineNear255Bytes)
{
    // Both boards' identities are found by beginnings: on the one a line of name, mail and
    // host, on the other a post that is one line.
    for (BoardHistory (*history)(Saved) : {LongHeaderBoard, PostsLineBoard}) {
        std::string profile;
        const CliOutcome suggested = SuggestFromFirstTwoSaves(history(Saved::Served), profile);
        ASSERT_EQ(suggested.status, 0) << suggested.err;
        EXPECT_TRUE(Says(suggested.out, kCheckIdentityNear255ByStarts)) << suggested.out;
        EXPECT_FALSE(Says(suggested.out, kCheckIdentityNear255)) << suggested.out;
        const CliOutcome checked = CheckEveryPage(history(Saved::Served), profile);
        EXPECT_TRUE(Says(checked.out, kCheckIdentityNear255ByStarts)) << checked.out;
        EXPECT_FALSE(Says(checked.out, kCheckIdentityNear255)) << checked.out;
    }
    std::string profile;
    const CliOutcome shortNames = SuggestFromFirstTwoSaves(DayDateBoard(Saved::Served), profile);
    EXPECT_FALSE(Says(shortNames.out, kCheckIdentityNear255)) << shortNames.out;
    EXPECT_FALSE(Says(shortNames.out, kCheckIdentityNear255ByStarts)) << shortNames.out;
}

TEST(LongHeaderBoardTest, TheNumberOfALongNameAndMailStandsPastByte255)
{
    EXPECT_GT(LongHeaderNumberAt(4), 255u);
    EXPECT_LT(LongHeaderNumberAt(0), 255u);
}

}  // namespace
}  // namespace tarvoli::cli
