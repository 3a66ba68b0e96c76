// Pages and profiles as an adversary writes them, through the command line: a short post, a
// post shown twice, a post without identity, Shift-JIS under a case-free profile, empty
// settings, a log given as a page, kept lines past a post's end, a profile file with a
// byte-order mark or CR line ends. Each post still arrives exactly once, or the command says
// what is wrong and writes nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formats/named_profile_file.h"
#include "formats/profile_file.h"
#include "logbuild/ending.h"
#include "tests/support/case_label.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/run_cli.h"
#include "words/check_words.h"
#include "words/ending_words.h"
#include "words/filled.h"
#include "words/warning_words.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;

// A profile file of settings by name, in UTF-8, holding one profile.
std::string Named(const std::string& settings)
{
    return std::string(kNamedProfileFileSignatureUtf8) + "[b]\n" + settings;
}

// The same in Shift-JIS: each "key = value" line given by its key.
std::string NamedShiftJis(const std::vector<std::pair<ProfileKeyId, std::string>>& settings)
{
    std::string file = std::string(kNamedProfileFileSignature) + "[b]\n";
    for (const auto& [id, value] : settings) {
        for (const ProfileKey& key : kProfileKeys) {
            if (key.id == id) {
                file += std::string(key.shiftJis) + " = " + value + "\n";
            }
        }
    }
    return file;
}

const std::string kTail = "終わりの行 = </dl>\nフッター = </body>\n";
// Identified by the marker line, one line kept, no replacement.
const std::string kByMarker = Named("記事の始まり = <dt>\n識別行 = 1\n残す行数 = 1\n" + kTail);

const std::string kWritten(kWritingFinished);
const std::string kNothing(kNothingNew);
const std::string kLogAsPage(kPageIsLog);
// The first line of a message.
std::string FirstLine(std::string_view message)
{
    return std::string(message.substr(0, message.find('\n')));
}

struct Step {
    std::vector<std::string> args;
    std::string page;  // put at page.html first, unless empty
    int status = 0;
    std::string says;  // on standard output or error, when not empty
    // The page is the log as it stands, after these bytes.
    std::optional<std::string> logAfter = std::nullopt;
};

const std::vector<std::string> kCreate = {"create", "page.html", "log.html", "--profiles", "b.tvl"};
const std::vector<std::string> kCreateAdding = {"create",     "page.html", "log.html",
                                                "--profiles", "b.tvl",     "--add-posts"};
const std::vector<std::string> kUpdate = {"update", "page.html", "log.html", "log.bak"};
const std::vector<std::string> kCheckLog = {"check", "page.html", "--log", "log.html"};
const std::vector<std::string> kCheck = {"check", "page.html", "--profiles", "b.tvl"};

std::vector<std::string> With(std::vector<std::string> args, const std::string& more)
{
    args.push_back(more);
    return args;
}

struct UpdateCase {
    const char* name;
    std::string profile;
    std::vector<Step> steps;
    // The log's posts afterwards, between its header comment and its footer, line ends as LF.
    std::string posts;
};

const UpdateCase kUpdateCases[] = {
    // The post's kept lines end at the next marker line: No.2 is copied once.
    {"ShortPostKeptLinesEndAtMarker",
     Named("記事の始まり = <dt>\n識別行 = 1\n残す行数 = 2\n置き換え文字列 = <br>\\\n" + kTail),
     {{kCreateAdding, "<dt>No.1\n<dd>one a\n<dd>one b\n</dl>\n", 0, kWritten},
      {kUpdate, "<dt>No.3\n<dt>No.2\n<dd>two a\n<dd>two b\n<dt>No.1\n<dd>one a\n<dd>one b\n</dl>\n",
       0, kWritten},
      {kUpdate, "", 0, kNothing}},
     "<dt>No.1\n<dd>one a\n<dd>one b\n<br>\n"
     "<dt>No.2\n<dd>two a\n<dd>two b\n<br>\n"
     "<dt>No.3\n<br>\n"},
    // A marker line where a dropped line stands ends the post: it is not dropped.
    {"ShortPostDroppedLineIsMarker",
     Named("記事の始まり = <dt>\n識別行 = 1\n削る行数 = 1\n置き換え文字列 = <br>\\\n" + kTail),
     {{kCreateAdding, "<dt>No.1\n<dd>one\n<dd>one body\n</dl>\n", 0, kWritten},
      {kUpdate,
       "<dt>No.3\n<dt>No.2\n<dd>two\n<dd>two body\n<dt>No.1\n<dd>one\n<dd>one body\n</dl>\n", 0,
       kWritten},
      {kUpdate, "", 0, kNothing}},
     "<dt>No.1\n<br>\n<dd>one body\n"
     "<dt>No.2\n<br>\n<dd>two body\n"
     "<dt>No.3\n<br>\n"},
    {"ShortPostInLogOfType2",
     Named("記事の始まり = <dt>\n識別行 = 1\n残す行数 = 2\n置き換え文字列 = <br>\\\n"
           "大文字小文字 = 区別しない\n" +
           kTail),
     {{kCreateAdding, "<dt>No.1\n<dd>one a\n<dd>one b\n</dl>\n", 0, kWritten},
      {kUpdate, "<dt>No.3\n<dt>No.2\n<dd>two a\n<dd>two b\n<dt>No.1\n<dd>one a\n<dd>one b\n</dl>\n",
       0, kWritten},
      {kUpdate, "", 0, kNothing}},
     "<dt>No.1\n<dd>one a\n<dd>one b\n<br>\n"
     "<dt>No.2\n<dd>two a\n<dd>two b\n<br>\n"
     "<dt>No.3\n<br>\n"},
    // The log's newest on top, then only posts the log lacks: No.3 may be missing.
    {"NewestOnTopThenOnlyNewPostsIsAGap",
     kByMarker,
     {{kCreateAdding, "<dt>No.2\n<dd>two\n<dt>No.1\n<dd>one\n</dl>\n", 0, kWritten},
      {kUpdate, "<dt>No.2\n<dd>two\n<dt>No.5\n<dd>five\n<dt>No.4\n<dd>four\n</dl>\n", 1,
       std::string(MessageOf(Ending::GapNotAccepted))},
      {With(kUpdate, "--accept-gap"), "", 0, kWritten}},
     "<dt>No.1\n<dd>one\n<dt>No.2\n<dd>two\n<dt>No.4\n<dd>four\n<dt>No.5\n<dd>five\n"},
    // Pinned above its place, the newest still ends the new posts there.
    {"NewestPinnedAboveItsPlace",
     kByMarker,
     {{kCreateAdding, "<dt>No.2\n<dd>two\n<dt>No.1\n<dd>one\n</dl>\n", 0, kWritten},
      {kUpdate,
       "<dt>No.2\n<dd>two\n<dt>No.4\n<dd>four\n<dt>No.3\n<dd>three\n<dt>No.2\n<dd>two\n</dl>\n", 0,
       kWritten}},
     "<dt>No.1\n<dd>one\n<dt>No.2\n<dd>two\n<dt>No.3\n<dd>three\n<dt>No.4\n<dd>four\n"},
    // Pinned and in its place: one post, appended once.
    {"NewPostShownTwice",
     kByMarker,
     {{kCreateAdding, "<dt>No.1\n<dd>one\n</dl>\n", 0, kWritten},
      {kUpdate,
       "<dt>No.3\n<dd>three\n<dt>No.3\n<dd>three\n<dt>No.2\n<dd>two\n<dt>No.1\n<dd>one\n</dl>\n", 0,
       kWritten},
      {kUpdate, "", 0, kNothing},
      {kCheckLog, "", 0, kNothing}},
     "<dt>No.1\n<dd>one\n<dt>No.2\n<dd>two\n<dt>No.3\n<dd>three\n"},
    {"NewPostShownTwiceOnAFreshLog",
     kByMarker,
     {{kCreate, "<dt>No.1\n<dd>one\n</dl>\n", 0, "基本ログを作成しました。"},
      {kUpdate, "<dt>No.2\n<dd>two\n<dt>No.2\n<dd>two\n<dt>No.1\n<dd>one\n</dl>\n", 0, kWritten}},
     "<dt>No.1\n<dd>one\n<dt>No.2\n<dd>two\n"},
    // Two different posts under one identity: which is the board's is not for the update to
    // guess.
    {"TwoPostsOneIdentity",
     kByMarker,
     {{kCreateAdding, "<dt>No.1\n<dd>one\n</dl>\n", 0, kWritten},
      {kUpdate, "<dt>No.2\n<dd>two, edited\n<dt>No.2\n<dd>two\n<dt>No.1\n<dd>one\n</dl>\n", 1,
       std::string(MessageOf(Ending::PostsShareIdentity))
           .insert(MessageOf(Ending::PostsShareIdentity).find('\n') + 1,
                   "page.html\n1 行目と 3 行目の記事です。\n")},
      {kCheckLog, "", 1, std::string(MessageOf(Ending::PostsShareIdentity))},
      {kCheck, "", 1, ""}},
     "<dt>No.1\n<dd>one\n"},
    {"TwoPostsOneIdentityOnAFreshLog",
     kByMarker,
     {{kCreate, "<dt>No.1\n<dd>one\n</dl>\n", 0, "基本ログを作成しました。"},
      {kUpdate, "<dt>No.2\n<dd>two, edited\n<dt>No.2\n<dd>two\n<dt>No.1\n<dd>one\n</dl>\n", 1,
       FirstLine(kPostsShareIdentity) + "\npage.html\n"}},
     ""},
    // A post without its identity line is never appended, and never taken for the newest.
    {"PostWithoutIdentity",
     Named("記事の始まり = <dt>\n識別行の始まり = No.\n" + kTail),
     {{kCreateAdding, "<dt>\nNo.1\n<dd>one\n</dl>\n", 0, kWritten},
      {kUpdate, "<dt>\n<dd>no number\n<dt>\nNo.2\n<dd>two\n<dt>\nNo.1\n<dd>one\n</dl>\n", 0,
       Filled(kPostsWithoutIdentityCount, {"1", "1"}) + "\n"},
      {kUpdate, "", 0, kNothing},
      {kCheckLog, "", 1, ""},
      {kUpdate, "<dt>\nNo.3\n<dd>three\n<dt>\n<dd>no number\n<dt>\nNo.2\n<dd>two\n</dl>\n", 0,
       kWritten},
      // The newest on top, then the post without identity: nothing is new.
      {kUpdate, "", 0, kNothing},
      {With(kUpdate, "--dry-run"), "", 0, kNothing}},
     "<dt>\nNo.1\n<dd>one\n<dt>\nNo.2\n<dd>two\n<dt>\nNo.3\n<dd>three\n"},
    // 信 (0x90 0x4D) is no 仁 (0x90 0x6D): only ASCII letters have a case.
    {"CaseFreeProfileSparesShiftJis",
     NamedShiftJis({{ProfileKeyId::PostMarker, "<dt>"},
                    {ProfileKeyId::IdLineNumber, "1"},
                    {ProfileKeyId::KeptLines, "0"},
                    {ProfileKeyId::DropLineStart, "<i>\x90\x4D"},
                    {ProfileKeyId::LetterCase, std::string(kIgnoreCaseShiftJis)},
                    {ProfileKeyId::EndBlockLine, "</dl>"},
                    {ProfileKeyId::FooterText, "</body>"}}),
     {{kCreateAdding, "<dt>No.1\n<i>x\n</dl>\n", 0, kWritten},
      {kUpdate, "<DT>No.2\n<i>\x90\x6D\x94\xFC\n<I>\x90\x4D\n<dt>No.1\n<i>x\n</dl>\n", 0,
       kWritten}},
     "<dt>No.1\n<i>x\n<DT>No.2\n<i>\x90\x6D\x94\xFC\n"},
    // A log is refused as a page after a blank line or a byte-order mark, as create's source too.
    {"LogAfterBlankLinesIsNoPage",
     kByMarker,
     {{kCreateAdding, "<dt>No.1\n<dd>one\n</dl>\n", 0, kWritten},
      {kUpdate, "", 1, kLogAsPage, "\r\n"},
      {kUpdate, "", 1, kLogAsPage, " \t\r\n\r\n"},
      {kUpdate, "", 1, kLogAsPage, "\xEF\xBB\xBF"},
      {kUpdate, "", 1, kLogAsPage, "\xEF\xBB\xBF\n"},
      {{"create", "page.html", "other.html", "--profiles", "b.tvl"},
       "",
       1,
       std::string(kSourceIsLog),
       "\n"}},
     "<dt>No.1\n<dd>one\n"},
    // Kept or dropped lines past the last post's end: the post is copied as far as it goes.
    {"KeptLinesPastTheEndBlock",
     Named("記事の始まり = <dt>\n識別行 = 1\n残す行数 = 5\n置き換え文字列 = <br>\\\n"
           "終わりの行 = </dl>\n終わりの行 = <hr>\nフッター = </body>\n"),
     {{kCheck, "<dt>No.2\n<dd>two\n<dt>No.1\n<dd>one\n</dl>\n<hr>\n", 0, ""},
      {kCreateAdding, "", 0, kWritten},
      {kCheckLog, "", 0, kNothing}},
     "<dt>No.1\n<dd>one\n<br>\n<dt>No.2\n<dd>two\n<br>\n"},
    {"DroppedLinesPastTheEndBlock",
     Named(
         "記事の始まり = <dt>\n識別行 = 1\n残す行数 = 1\n削る行数 = 4\n置き換え文字列 = <br>\\\n" +
         kTail),
     {{kCheck, "<dt>No.2\n<dd>two\n<form>\n<dt>No.1\n<dd>one\n<form>\n</dl>\n", 0, ""},
      {kCreateAdding, "", 0, kWritten}},
     "<dt>No.1\n<dd>one\n<br>\n<dt>No.2\n<dd>two\n<br>\n"},
    // The last post ends at the end block before its identifying line: known by that line as
    // logs written before hold it, but not as a post surely new below the log's newest.
    {"LastPostShorterThanItsIdentifyingLine",
     Named("記事の始まり = <dt>\n識別行 = 3\n残す行数 = 3\n置き換え文字列 = <br>\\\n"
           "終わりの行 = </dl>\n終わりの行 = <hr>\nフッター = </body>\n"),
     {{kCreateAdding, "<dt>No.1\n<dd>one\n</dl>\n<hr>\n", 0, kWritten},
      {kUpdate, "<dt>No.2\n<dd>two\n<dd>two b\n<dt>No.1\n<dd>one\n</dl>\n<hr>\n", 0, kWritten},
      {kUpdate, "", 0, kNothing}},
     "<dt>No.1\n<dd>one\n<br>\n<dt>No.2\n<dd>two\n<dd>two b\n<br>\n"},
    // A profile file of Tarvoli 0.6 with an empty end line: every post keeps its marker line,
    // its kept lines and the replacement, as logs made with it always have.
    {"EmptyEndLineIn06FileKeepsTheKeptLines",
     std::string(kProfileFileSignatureUtf8) + "1\n--\nnote\nb\n<dt>\n1\n1\n0\n<br>\\\n1\n\n"
                                              "</body>\n0\n\n",
     {{kCreateAdding, "<dt>No.1\n<dd>one\n<dd>more\n</dl>\n", 0, kWritten},
      {kUpdate, "<dt>No.2\n<dd>two\n<dd>more\n<dt>No.1\n<dd>one\n<dd>more\n</dl>\n", 0, kWritten},
      {kUpdate, "", 0, kNothing}},
     "<dt>No.1\n<dd>one\n<br>\n<dt>No.2\n<dd>two\n<br>\n"},
    // Lines dropped by how they begin: the replacement stands for them alone.
    {"KeptLinesPastTheEndBlockInLogOfType2",
     Named("記事の始まり = <dt>\n識別行 = 1\n残す行数 = 5\n置き換え文字列 = <br>\\\n"
           "削る行の始まり = <form\n" +
           kTail),
     {{kCheck, "<dt>No.2\n<dd>two\n<dt>No.1\n<dd>one\n</dl>\n", 0, ""},
      {kCreateAdding, "", 0, kWritten}},
     "<dt>No.1\n<dd>one\n<dt>No.2\n<dd>two\n"},
};

// The posts of a log: what stands between its header comment and its footer.
std::string PostsOf(const std::string& log)
{
    const std::string text = ToLf(log);
    const std::string headEnd = "\n-->\n";
    const std::string footer = "</body>";
    const std::size_t start = text.find(headEnd);
    if (start == std::string::npos || text.size() < footer.size() ||
        text.compare(text.size() - footer.size(), footer.size(), footer) != 0) {
        return "(not a log: " + text + ")";
    }
    const std::size_t from = start + headEnd.size();
    return text.substr(from, text.size() - footer.size() - from);
}

using ::tarvoli::testing::PrintTo;

class HostileUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(HostileUpdateTest, EveryPostOnceOrNothingWritten)
{
    const UpdateCase& c = GetParam();
    MemoryFileSystem fs;
    fs.Put("b.tvl", c.profile);
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
        const Step& step = c.steps[s];
        SCOPED_TRACE("step " + std::to_string(s + 1) + ": " + step.args[0]);
        if (step.logAfter) {
            fs.Put("page.html", *step.logAfter + fs.Get("log.html").value_or(""));
        } else if (!step.page.empty()) {
            fs.Put("page.html", step.page);
        }
        const std::string before = fs.Get("log.html").value_or("");
        const CliOutcome run = RunCli(fs, step.args);
        EXPECT_EQ(run.status, step.status) << run.out << run.err;
        if (!step.says.empty()) {
            EXPECT_NE((run.out + run.err).find(step.says), std::string::npos) << run.out << run.err;
        }
        if (step.status != 0 || step.args[0] == "check") {
            EXPECT_EQ(fs.Get("log.html").value_or(""), before) << "the log is as it was";
        }
    }
    EXPECT_EQ(PostsOf(fs.Get("log.html").value_or("")), c.posts);
}

INSTANTIATE_TEST_SUITE_P(Pages, HostileUpdateTest, ::testing::ValuesIn(kUpdateCases), CaseLabel{});

// A profile file read by create and check: read, or refused naming the line and what is wrong.
struct ProfileCase {
    const char* name;
    std::string profile;
    int createStatus;
    int checkStatus;
    std::vector<std::string> says;  // by both
};

const std::string kPage = "<dt>No.1\n<dd>one\n</dl>\n<hr>\n";
const std::string kFaulty = std::string(MessageOf(Ending::ProfileFileFaulty));

const ProfileCase kProfileCases[] = {
    {"EmptyEndLine",
     Named("記事の始まり = <dt>\n識別行 = 1\n終わりの行 =\nフッター = </body>\n"),
     1,
     1,
     {kFaulty + "\n5 行目: 終わりの行 =\n" + Filled(kFaultEmptyBeginning, {"「終わりの行」"})}},
    {"EmptyLaterEndLine",
     Named("記事の始まり = <dt>\n識別行 = 1\n終わりの行 = </dl>\n終わりの行 = \nフッター = "
           "</body>\n"),
     1,
     1,
     {"6 行目: 終わりの行 = \n" + Filled(kFaultEmptyBeginning, {"「終わりの行」"})}},
    {"EmptyMarker",
     Named("記事の始まり =\n識別行 = 1\n終わりの行 = </dl>\nフッター = </body>\n"),
     1,
     1,
     {"3 行目: 記事の始まり =\n" + Filled(kFaultEmptyBeginning, {"「記事の始まり」"})}},
    // A profile file of Tarvoli 0.6 is read as it always was; check tells.
    {"EmptyEndLineIn06File",
     std::string(kProfileFileSignatureUtf8) + "1\n--\nnote\nb\n<dt>\n1\n0\n0\n<br>\\\n2\n\n<hr>\n"
                                              "</body>\n0\n\n",
     0,
     1,
     {std::string(kCheckEndBlockLineEmpty)}},
    {"EmptyMarkerIn06File",
     std::string(kProfileFileSignatureUtf8) + "1\n--\nnote\nb\n\n1\n0\n0\n<br>\\\n1\n</dl>\n"
                                              "</body>\n0\n\n",
     0,
     1,
     {std::string(kCheckMarkerEmpty)}},
    {"ByteOrderMark",
     "\xEF\xBB\xBF" +
         Named("記事の始まり = <dt>\n識別行 = 1\n終わりの行 = </dl>\nフッター = </body>\n"),
     0,
     0,
     {}},
    {"ByteOrderMarkIn06File",
     "\xEF\xBB\xBF" + std::string(kProfileFileSignatureUtf8) +
         "1\n--\nnote\nb\n<dt>\n1\n0\n0\n<br>\\\n1\n</dl>\n</body>\n0\n\n",
     0,
     0,
     {}},
    {"CarriageReturnsOnly",
     "Tarvoli\xE3\x80\x80\xE6\x8E\xB2\xE7\xA4\xBA\xE6\x9D\xBF\xE6\x83\x85\xE5\xA0\xB1"
     "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB 2\r[b]\r記事の始まり = <dt>\r識別行 = 1\r"
     "終わりの行 = </dl>\rフッター = </body>\r",
     1,
     1,
     {kFaulty + "\n1 行目: ", std::string(kFaultCarriageReturnLineEnds)}},
};

class HostileProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(HostileProfileTest, ReadOrRefusedWithTheReason)
{
    const ProfileCase& c = GetParam();
    MemoryFileSystem fs;
    fs.Put("b.tvl", c.profile);
    fs.Put("page.html", kPage);
    const CliOutcome checked = RunCli(fs, kCheck);
    EXPECT_EQ(checked.status, c.checkStatus) << checked.out << checked.err;
    const CliOutcome created = RunCli(fs, kCreate);
    EXPECT_EQ(created.status, c.createStatus) << created.out << created.err;
    EXPECT_EQ(fs.Get("log.html").has_value(), c.createStatus == 0);
    for (const std::string& said : c.says) {
        EXPECT_NE((checked.out + checked.err).find(said), std::string::npos)
            << checked.out << checked.err;
        EXPECT_NE((created.out + created.err).find(said), std::string::npos)
            << created.out << created.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, HostileProfileTest, ::testing::ValuesIn(kProfileCases),
                         CaseLabel{});

}  // namespace
}  // namespace tarvoli::cli
