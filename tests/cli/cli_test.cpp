#include "cli/cli_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto profile = ReadBytes(TARVOLI_TEST_DATA "/worked_example/profile.tvl");
        ASSERT_TRUE(profile);
        WriteBytes(dir_.File("bbs.tvl"), *profile);
        WriteBytes(dir_.File("page.html"), *ReadBytes(TARVOLI_TEST_DATA "/worked_example/page.html"));
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override { std::filesystem::current_path(std::filesystem::temp_directory_path()); }

    int Run(const std::vector<std::string>& args)
    {
        out_.str("");
        err_.str("");
        CliContext context{*fs_, dir_.File("") , out_, err_};
        return RunCommandLine(context, args);
    }

    TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(CliTest, CreatesAndUpdatesWithTheDefaultBackupBesideTheCurrentFolder)
{
    EXPECT_EQ(Run({"create", "page.html", "log.html"}), 0);
    EXPECT_EQ(out_.str(), "基本ログを作成しました。\n");
    EXPECT_EQ(Run({"update", "page.html", "log.html"}), 0);
    EXPECT_EQ(out_.str(), "書きこみ終了\n");
    EXPECT_TRUE(Exists(dir_.File("log.bak")));
    EXPECT_EQ(Run({"update", "page.html", "log.html", "other.bak"}), 0);
    EXPECT_EQ(out_.str(), "更新分はありません\n");
    EXPECT_EQ(err_.str(), "");
}

TEST_F(CliTest, FailuresGoToStandardErrorWithStatusOne)
{
    EXPECT_EQ(Run({"update", "missing.html", "log.html"}), 1);
    EXPECT_EQ(err_.str(), "更新分のファイルが開けません。\n");
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(Run({"update", "page.html", "page.html"}), 1);
    EXPECT_EQ(err_.str(), "ちゃんと入力してください。\n");
    EXPECT_EQ(Run({"create", "page.html", "log.html", "--profile", "2"}), 1);
    EXPECT_EQ(err_.str(), "ちゃんと入力してください。\n") << "no such profile";
}

TEST_F(CliTest, CreateRefusesAnExistingLogUnlessForced)
{
    WriteBytes(dir_.File("log.html"), "keep me");
    EXPECT_EQ(Run({"create", "page.html", "log.html"}), 1);
    EXPECT_FILE_BYTES(dir_.File("log.html"), "keep me");
    EXPECT_NE(err_.str().find("--force"), std::string::npos);
    EXPECT_EQ(Run({"create", "page.html", "log.html", "--force"}), 0);
    EXPECT_FILE_BYTES(dir_.File("log.html"),
                      *ReadBytes(TARVOLI_TEST_DATA "/worked_example/base_log.html"));
}

TEST_F(CliTest, ProfileFilesLoadAsTheDialogLoadsThem)
{
    WriteBytes(dir_.File("plain.txt"), "not a profile file\r\n1\r\n");
    EXPECT_EQ(Run({"profiles"}), 0);
    EXPECT_EQ(out_.str(), "1\tSample board\n");
    EXPECT_EQ(Run({"profiles", "plain.txt"}), 1);
    EXPECT_EQ(err_.str(), "掲示板情報ファイルではありません。\n");
    EXPECT_EQ(Run({"create", "page.html", "log.html", "--profiles", "missing.tvl"}), 1);
    EXPECT_EQ(err_.str(), "ファイルが開けません。\n");
    std::filesystem::remove(dir_.File("bbs.tvl"));
    EXPECT_EQ(Run({"create", "page.html", "log.html"}), 1);
    EXPECT_EQ(err_.str(), "bbs.tvlが開けません。\n");
}

TEST_F(CliTest, ProfileNamesAreShownInUtf8)
{
    const std::string sjisName = "\x83\x54\x83\x93\x83\x76\x83\x8B";  // サンプル
    std::string profile = *ReadBytes(dir_.File("bbs.tvl"));
    profile.replace(profile.find("Sample board"), 12, sjisName);
    WriteBytes(dir_.File("bbs.tvl"), profile);
    EXPECT_EQ(Run({"profiles"}), 0);
    EXPECT_EQ(out_.str(), "1\tサンプル\n");
}

TEST_F(CliTest, UsageErrorsGiveStatusTwo)
{
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"update", "only-one"},
        {"update", "a", "b", "c", "d"},
        {"create", "page.html"},
        {"create", "page.html", "log.html", "--profile", "0"},
        {"create", "page.html", "log.html", "--profile", "x"},
        {"create", "page.html", "log.html", "--colour"},
        {"profiles", "a", "b"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(err_.str().find("tarvoli-cli"), std::string::npos);
    }
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("tarvoli-cli update"), std::string::npos);
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out_.str(), "tarvoli-cli 0.6.6.0\n");
}

}  // namespace
}  // namespace tarvoli::cli
