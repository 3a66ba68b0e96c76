#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;

// A log of the sample board holding posts 1 to 3, the board now at post 8, three a page.
class BoardCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            board_.Post();
        }
        WriteBytes(Path("page0.html"), CrLf(board_.Page(0)));
        const BoardProfile profile = SampleProfile();
        ASSERT_EQ(CreateBaseLog(*fs_, Path("page0.html"), Path("log.html"), &profile,
                                ExistingLog::Replace),
                  Ending::BaseLogCreated);
        ASSERT_EQ(UpdateLog(*fs_, Path("page0.html"), Path("log.html"), Path("log.bak")),
                  Ending::WritingFinished);
        for (int i = 0; i < 5; ++i) {
            board_.Post();
        }
        WriteBytes(Path("page0.html"), CrLf(board_.Page(0)));
        WriteBytes(Path("page1.html"), CrLf(board_.Page(1)));
    }

    std::string Path(const std::string& name) const { return dir_.File(name); }

    int Run(const std::vector<std::string>& args)
    {
        out_.str("");
        err_.str("");
        CliContext context{*fs_, dir_.File(""), out_, err_};
        return RunCommandLine(context, args);
    }

    TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
    SampleBoard board_{3};
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(BoardCliTest, UpdateEndingsOnStandardOutputAndWarningsOnStandardError)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
        std::vector<int> logged;
    };
    const std::string missing = std::string(MessageOf(Warning::PostsMayBeMissing)) + "\n";
    const std::vector<Case> cases = {
        {"one page of two",
         {"update", Path("page0.html"), Path("log.html"), Path("log.bak")},
         0,
         "書きこみ終了\n",
         missing,
         {1, 2, 3, 6, 7, 8}},
        {"with the next page",
         {"update", Path("page0.html"), Path("log.html"), Path("log.bak"), "--next",
          Path("page1.html")},
         0,
         "書きこみ終了\n",
         "",
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a next page that is not there",
         {"update", Path("page0.html"), Path("log.html"), "--next", Path("page9.html")},
         1,
         "",
         "更新分のファイルが開けません。\n",
         {1, 2, 3}},
    };
    const auto before = ReadBytes(Path("log.html"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("log.html"), *before);
        EXPECT_EQ(Run(c.args), c.status);
        EXPECT_EQ(out_.str(), c.out);
        EXPECT_EQ(err_.str(), c.err);
        EXPECT_FILE_BYTES(Path("log.html"),
                          SampleLogWith(board_.Line2Of(c.logged.back()), board_.Logged(c.logged)));
    }
}

TEST_F(BoardCliTest, ADryRunPrintsWhatWouldBeAppendedAndWritesNothing)
{
    const auto log = ReadBytes(Path("log.html"));
    const auto backup = ReadBytes(Path("log.bak"));
    const std::string listing = dir_.Listing();
    EXPECT_EQ(Run({"update", Path("page0.html"), Path("log.html"), Path("log.bak"), "--next",
                   Path("page1.html"), "--dry-run"}),
              0);
    EXPECT_EQ(out_.str(),
              "追加される記事: 5 件\n最も新しい記事: <!-- id=8 -->\\n\n"
              "最も古い記事: <!-- id=4 -->\\n\n(--dry-run: 何も書き込んでいません。)\n");
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(ReadBytes(Path("log.html")), log);
    EXPECT_EQ(ReadBytes(Path("log.bak")), backup);
    EXPECT_EQ(dir_.Listing(), listing);

    EXPECT_EQ(Run({"update", Path("page0.html"), Path("log.html"), "--dry-run"}), 0);
    EXPECT_EQ(err_.str(), std::string(MessageOf(Warning::PostsMayBeMissing)) + "\n");
    EXPECT_NE(out_.str().find("追加される記事: 3 件\n"), std::string::npos);
    EXPECT_EQ(dir_.Listing(), listing);
}

TEST_F(BoardCliTest, UpdateUsageErrors)
{
    const std::vector<std::vector<std::string>> bad = {
        {"update", "a", "b", "--next"},
        {"update", "a", "b", "c", "d", "--dry-run"},
        {"update", "--next", "x", "a"},
        {"update", "a", "b", "--nxet", "c"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), 2) << args.back();
    }
}

}  // namespace
}  // namespace tarvoli::cli
