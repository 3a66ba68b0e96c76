// Boards that one identifying line at a fixed place cannot follow, archived through the
// command line with a profile of settings by name: each post arrives exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/log_header.h"
#include "tests/support/case_label.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;

const std::string kProfileHead =
    "Tarvoli\xE3\x80\x80\xE6\x8E\xB2\xE7\xA4\xBA\xE6\x9D\xBF\xE6\x83\x85\xE5\xA0\xB1"
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB 2\n"
    "[fields]\n記事の始まり = <DT>\n終わりの行 = </DL>\n終わりの行 = <HR>\n"
    "フッター = </DL></BODY></HTML>\nページ先頭の行数 = 2\nヘッダーの後の文字列 = <DL>\\\n";

// Number and date together tell a post; its reply form goes wherever its text ends.
const std::string kByNumberAndDate = kProfileHead +
                                     "識別行の始まり = No.\n識別行の始まり = Date:\n"
                                     "削る行の始まり = <FORM\n削る行の始まり = <INPUT\n"
                                     "削る行の始まり = </FORM\n";
// The number alone, as one line would tell it.
const std::string kByNumber = kProfileHead + "識別行の始まり = No.\n";

struct Step {
    std::vector<std::vector<FieldsPost>> pages;  // the page, then its next pages
    bool lowerCase = false;
    int status = 0;
    std::string firstLine;  // of standard output
};

struct BoardCase {
    const char* name;
    std::string profile;
    std::vector<Step> steps;
    // The posts of the log afterwards, oldest first, as "number/day".
    std::vector<std::string> logged;
};

const FieldsPost k1{1, 1};
const FieldsPost k2{2, 2, true, false, 2};
const FieldsPost k3{3, 3, false, true};
const FieldsPost k4{4, 20};
const FieldsPost kReused4{4, 21, true};  // No.4 deleted, its number given to the next post
const FieldsPost k5{5, 22, false, false, 3};
const FieldsPost k6{6, 23};
const FieldsPost k7{7, 24, true, true};

const std::string kWritten = "書きこみ終了";
const std::string kNothingNew = "更新分はありません";

const BoardCase kCases[] = {
    {"ReusedNumber",
     kByNumberAndDate,
     {{{{k3, k2, k1}}, false, 0, kWritten},
      {{{k4, k3, k2, k1}}, false, 0, kWritten},
      {{{kReused4, k3, k2, k1}}, false, 0, kWritten},
      {{{kReused4, k3, k2, k1}}, false, 0, kNothingNew}},
     {"1/1", "2/2", "3/3", "4/20", "4/21"}},
    // The number alone takes the new No.4 for the log's newest: it is lost.
    {"ReusedNumberByTheNumberAlone",
     kByNumber,
     {{{{k3, k2, k1}}, false, 0, kWritten},
      {{{k4, k3, k2, k1}}, false, 0, kWritten},
      {{{kReused4, k3, k2, k1}}, false, 0, kNothingNew}},
     {"1/1", "2/2", "3/3", "4/20"}},
    {"NextPages",
     kByNumberAndDate,
     {{{{k3, k2, k1}}, false, 0, kWritten},
      {{{k7, k6}, {k5, k4, k3}}, false, 0, kWritten},
      {{{k7, k6}, {k5, k4, k3}}, false, 0, kNothingNew}},
     {"1/1", "2/2", "3/3", "4/20", "5/22", "6/23", "7/24"}},
    {"SavedInLowerCase",
     kByNumberAndDate + "大文字小文字 = 区別しない\n",
     {{{{k3, k2, k1}}, false, 0, kWritten},
      {{{k5, k4, k3, k2}}, true, 0, kWritten},
      {{{k5, k4, k3, k2}}, true, 0, kNothingNew}},
     {"1/1", "2/2", "3/3", "4/20", "5/22"}},
    // With letters compared as they are, a page saved in lower case has no post.
    {"SavedInLowerCaseWithCaseKept",
     kByNumberAndDate,
     {{{{k3, k2, k1}}, false, 0, kWritten},
      {{{k5, k4, k3, k2}}, true, 1, "このファイルには対応してません。"}},
     {"1/1", "2/2", "3/3"}},
};

using ::tarvoli::testing::PrintTo;

class IdentityBoardTest : public ::testing::TestWithParam<BoardCase> {};

TEST_P(IdentityBoardTest, EveryPostArrivesOnce)
{
    const BoardCase& c = GetParam();
    MemoryFileSystem fs;
    fs.Put("fields.tvl", c.profile);
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
        const Step& step = c.steps[s];
        SCOPED_TRACE("step " + std::to_string(s + 1));
        std::vector<std::string> args = {"update", "page0.html", "log.html", "log.bak"};
        for (std::size_t p = 0; p < step.pages.size(); ++p) {
            const std::string name = "page" + std::to_string(p) + ".html";
            fs.Put(name, FieldsPage(step.pages[p], step.lowerCase));
            if (p > 0) {
                args.insert(args.end(), {"--next", name});
            }
        }
        if (s == 0) {
            const CliOutcome created =
                RunCli(fs, {"create", "page0.html", "log.html", "--profiles", "fields.tvl"});
            ASSERT_EQ(created.status, 0) << created.err;
            // A profile with these settings makes a log that Tarvoli 0.6 does not take.
            EXPECT_EQ(ToLf(fs.Get("log.html").value_or("")).rfind(kLogSignatureType2, 0), 0u);
        }
        const std::string before = fs.Get("log.html").value_or("");
        const CliOutcome updated = RunCli(fs, args);
        EXPECT_EQ(updated.status, step.status) << updated.out << updated.err;
        const std::string& said = step.status == 0 ? updated.out : updated.err;
        EXPECT_EQ(said.substr(0, said.find('\n')), step.firstLine);
        if (step.firstLine != kWritten) {
            EXPECT_EQ(fs.Get("log.html").value_or(""), before);
        }
        const CliOutcome checked = RunCli(fs, {"check", "--log", "log.html", "page0.html"});
        EXPECT_EQ(checked.status, step.status == 0 ? 0 : 1) << checked.out;
    }
    const std::string log = fs.Get("log.html").value_or("");
    EXPECT_EQ(FieldsPostsOf(log), c.logged);
    // Each update took the last one's backup for this log's; the last can be undone.
    const CliOutcome undone = RunCli(fs, {"undo", "log.html", "log.bak"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(fs.Get("log.html"), fs.Get("log.bak"));
    EXPECT_EQ(fs.Get("log.undone"), log);
    if (c.profile.find("<FORM") != std::string::npos) {
        EXPECT_EQ(log.find("<FORM action=\"reply\">"), std::string::npos) << "forms dropped";
        EXPECT_EQ(log.find("<form action=\"reply\">"), std::string::npos) << "forms dropped";
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, IdentityBoardTest, ::testing::ValuesIn(kCases), CaseLabel{});

}  // namespace
}  // namespace tarvoli::cli
