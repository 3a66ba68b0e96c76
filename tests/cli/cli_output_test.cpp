// The built program with a standard output that takes nothing: a pipe whose reader is gone,
// and a full disk. The exit status tells the command's ending all the same, and the message
// that was lost goes to standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/case_label.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

enum class Output { ClosedPipe, FullDisk };

struct CliRun {
    int status = -1;  // the exit status, or -1 when a signal ended the program
    int signal = 0;
    std::string err;
};

// Runs tarvoli-cli in `folder` with `args`, its standard output as `output`.
CliRun RunCli(const TempDir& folder, Output output, const std::vector<std::string>& args)
{
    std::vector<std::string> all{TARVOLI_CLI_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string errPath = folder.path().string() + ".err";
    int out = -1;
    if (output == Output::ClosedPipe) {
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        close(ends[0]);  // no reader, before anything is written
        out = ends[1];
    } else {
        out = open("/dev/full", O_WRONLY | O_CLOEXEC);
    }
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string cwd = folder.path().string();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(cwd.c_str()) == 0) {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    close(out);
    close(err);
    int status = 0;
    waitpid(pid, &status, 0);
    CliRun run;
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.err = ReadBytes(errPath).value_or("");
    std::filesystem::remove(errPath);
    return run;
}

std::string Data(const std::string& name)
{
    return *ReadBytes(TARVOLI_TEST_DATA "/worked_example/" + name);
}

const std::string kLost = "標準出力に書き込めません。\n";

struct Case {
    const char* name;
    const char* log;  // the worked example's log before the run, or "" for none
    std::vector<std::string> args;
    int status;
    std::string err;
    const char* logAfter;     // the worked example's file the log must be after the run
    const char* backupAfter;  // the same for log.bak, or "" when there must be none
};

const Case kCases[] = {
    {"UpdateWithNewPosts",
     "base_log.html",
     {"update", "page.html", "log.html"},
     0,
     kLost + "書きこみ終了\n2 件の記事を追加しました。\nログファイル: "
             "log.html\nバックアップファイル: log.bak\n",
     "updated_log.html",
     "base_log.html"},
    {"UpdateWithNothingNew",
     "updated_log.html",
     {"update", "page.html", "log.html"},
     0,
     kLost + "更新分はありません\n",
     "updated_log.html",
     ""},
    {"Create",
     "",
     {"create", "page.html", "log.html", "--profiles", "profile.tvl"},
     0,
     kLost + "基本ログを作成しました。\n",
     "base_log.html",
     ""},
    {"FailedUpdate",
     "page.html",
     {"update", "profile.tvl", "log.html"},
     1,
     "ログファイルが違います。\nlog.html\n",
     "page.html",
     ""},
    {"ProfileList", "", {"profiles", "profile.tvl"}, 1, kLost, "", ""},
    {"Version", "", {"--version"}, 1, kLost, "", ""},
};

using ::tarvoli::testing::PrintTo;

void PrintTo(Output output, std::ostream* out)
{
    *out << (output == Output::ClosedPipe ? "closed pipe" : "full disk");
}

class CliOutputTest : public ::testing::TestWithParam<std::tuple<Case, Output>> {};

TEST_P(CliOutputTest, TheStatusTellsTheEndingAndTheMessageIsNotLost)
{
    const auto& [c, output] = GetParam();
    TempDir dir;
    for (const char* name : {"page.html", "base_log.html", "profile.tvl"}) {
        WriteBytes(dir.File(name), Data(name));
    }
    if (*c.log != '\0') {
        WriteBytes(dir.File("log.html"), Data(c.log));
    }
    const CliRun run = RunCli(dir, output, c.args);
    EXPECT_EQ(run.signal, 0) << "ended by a signal";
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (*c.logAfter != '\0') {
        EXPECT_FILE_BYTES(dir.File("log.html"), Data(c.logAfter));
    } else {
        EXPECT_FALSE(Exists(dir.File("log.html")));
    }
    if (*c.backupAfter != '\0') {
        EXPECT_FILE_BYTES(dir.File("log.bak"), Data(c.backupAfter));
    } else {
        EXPECT_FALSE(Exists(dir.File("log.bak")));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CliOutputTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Output::ClosedPipe,
                                                              Output::FullDisk)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == Output::ClosedPipe ? "ClosedPipe"
                                                                                    : "FullDisk");
                         });

}  // namespace
}  // namespace tarvoli::testing
