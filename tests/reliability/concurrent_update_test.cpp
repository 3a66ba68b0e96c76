// Two runs of tarvoli-cli on one log: the second waits for the first, so no post is lost or
// doubled, and gives up with a message when the first holds on too long.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "logbuild/log_lock.h"
#include "system/system_file_system.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_system_doubles.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

constexpr int kPosts = 2'000;

struct CliRun {
    pid_t pid;
    std::string out;
    std::string err;
};

class ConcurrentUpdate : public ::testing::Test {
protected:
    TempDir dir;
    std::string log = dir.File("log.html");
    std::string backup = dir.File("log.bak");

    void SetUp() override { WriteBytes(log, BoardLog(kPosts)); }

    CliRun Start(const std::string& page, const std::vector<std::string>& env,
                 const std::string& name)
    {
        const CliRun run{0, dir.File(name + ".out"), dir.File(name + ".err")};
        return {Spawn({CliProgram(), "update", page, log, backup}, env, run.out, run.err), run.out,
                run.err};
    }

    // Exit status and what the run printed.
    std::pair<int, std::string> Finish(const CliRun& run)
    {
        const int status = WaitFor(run.pid);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return {code, ReadBytes(code == 0 ? run.out : run.err).value_or("")};
    }

    // The shim's number of the first call that creates a file of the update in place of this
    // log: by then the run holds the lock.
    long FirstCreateCall(const std::string& page)
    {
        const std::string trace = dir.File("trace");
        const std::string saved = *ReadBytes(log);
        Finish(Start(page, ShimEnvironment({"TARVOLI_SHIM_TRACE=" + trace}), "trace"));
        WriteBytes(log, saved);
        std::filesystem::remove(backup);
        std::ifstream in(trace);
        // The first file made is the lock's own, before the lock is held.
        long n = 0;
        int made = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            if (line == "open-create" && ++made == 2) {
                return n;
            }
        }
        return 0;
    }
};

TEST_F(ConcurrentUpdate, TheSecondRunWaitsAndAddsOnlyItsOwnPosts)
{
    // CliRun A brings posts up to kPosts + 3, run B up to kPosts + 5. Were B to read the log
    // before A replaced it, A's commit would drop B's posts.
    const std::string pageA = dir.File("a.html");
    const std::string pageB = dir.File("b.html");
    WriteBytes(pageA, BoardPage(kPosts + 3, kPosts - 2));
    WriteBytes(pageB, BoardPage(kPosts + 5, kPosts - 2));
    const long held = FirstCreateCall(pageA);
    ASSERT_GT(held, 0);

    const CliRun a = Start(pageA,
                           ShimEnvironment({"TARVOLI_SHIM_PAUSE_AT=" + std::to_string(held),
                                            "TARVOLI_SHIM_PAUSE_MS=1500"}),
                           "a");
    // A is inside its pause, holding the lock, well before B asks for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const CliRun b = Start(pageB, {}, "b");

    EXPECT_EQ(Finish(a), std::make_pair(0, WrittenOutput(3, log, backup)));
    EXPECT_EQ(Finish(b), std::make_pair(0, WrittenOutput(2, log, backup)));
    EXPECT_EQ(ReadBytes(log), BoardLog(kPosts + 5));
    EXPECT_EQ(ReadBytes(backup), BoardLog(kPosts + 3));
}

TEST_F(ConcurrentUpdate, AFileSavedOverWhileARunPausesIsRefused)
{
    // Another program saves over the page or the log while the run pauses after its first
    // pass; the run must not put a log made from the old bytes in place.
    struct Case {
        const char* name;
        bool page;  // the page is saved over, or else the log
        std::string message;
    };
    std::vector<Case> cases = {
        {"the page", true, "更新分のファイルが途中で変わりました。\n"},
        {"the log", false, "ログファイルが途中で変わりました。\n"},
    };
    const std::string page = dir.File("page.html");
    // The file that changed follows the message's first line.
    for (Case& c : cases) {
        c.message += (c.page ? page : log) + "\n処理を中断しました。\n";
    }
    for (const Case& c : cases) {
        WriteBytes(log, BoardLog(kPosts));
        WriteBytes(page, BoardPage(kPosts + 3, kPosts - 2));
        const long held = FirstCreateCall(page);
        ASSERT_GT(held, 0) << c.name;
        const CliRun run = Start(page,
                                 ShimEnvironment({"TARVOLI_SHIM_PAUSE_AT=" + std::to_string(held),
                                                  "TARVOLI_SHIM_PAUSE_MS=1500"}),
                                 "run");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::string saved = c.page ? BoardPage(kPosts + 6, kPosts - 2) : BoardLog(kPosts + 1);
        WriteBytes(c.page ? page : log, saved);
        EXPECT_EQ(Finish(run), std::make_pair(1, c.message)) << c.name;
        EXPECT_EQ(ReadBytes(log), c.page ? BoardLog(kPosts) : saved) << c.name;
    }
}

TEST_F(ConcurrentUpdate, RunsStartedTogetherAddEachPostOnce)
{
    const std::string page = dir.File("page.html");
    WriteBytes(page, BoardPage(kPosts + 4, kPosts - 2));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriteBytes(log, BoardLog(kPosts));
        std::vector<CliRun> runs;
        for (int i = 0; i < 4; ++i) {
            runs.push_back(Start(page, {}, "run" + std::to_string(i)));
        }
        int written = 0;
        for (const CliRun& run : runs) {
            const auto [code, message] = Finish(run);
            EXPECT_EQ(code, 0) << message;
            written += message == WrittenOutput(4, log, backup);
            EXPECT_TRUE(message == WrittenOutput(4, log, backup) ||
                        message == "更新分はありません\n")
                << message;
        }
        EXPECT_EQ(written, 1);
        EXPECT_EQ(ReadBytes(log), BoardLog(kPosts + 4));
        EXPECT_EQ(ReadBytes(backup), BoardLog(kPosts));
    }
}

// Two LF logs in two folders, updated at once with one backup path. The backup's copy is
// written alongside the new log and never read back, so neither run can take the other's old
// log for its own: each gives its own new log, and the backup is the whole old log of one.
class SharedBackup : public ConcurrentUpdate {
protected:
    struct Side {
        std::string log;
        std::string page;
        std::string oldLog;  // on the disk, LF
        std::string backup;  // the old log's CR LF copy
        std::string newLog;
        std::string written;  // the message of its success
    };
    Side a_ = MakeSide("a", kPosts, kPosts + 3);
    Side b_ = MakeSide("b", kPosts + 10, kPosts + 13);
    std::string shared_ = dir.File("shared.bak");

    Side MakeSide(const std::string& name, int posts, int newest)
    {
        std::filesystem::create_directory(dir.File(name));
        Side side{
            dir.File(name + "/log.html"),
            dir.File(name + "/page.html"),
            BoardLog(posts, false),
            BoardLog(posts),
            BoardLog(newest),
            WrittenOutput(newest - posts, dir.File(name + "/log.html"), dir.File("shared.bak"))};
        WriteBytes(side.page, BoardPage(newest, posts - 2));
        return side;
    }
    void Reset()
    {
        WriteBytes(a_.log, a_.oldLog);
        WriteBytes(b_.log, b_.oldLog);
        std::filesystem::remove(shared_);
    }
    CliRun StartSide(const Side& side, const std::vector<std::string>& env)
    {
        const CliRun run{0, side.log + ".out", side.log + ".err"};
        return {Spawn({CliProgram(), "update", side.page, side.log, shared_, "--force-backup"}, env,
                      run.out, run.err),
                run.out, run.err};
    }
    // Whether the side's run succeeded with its own new log.
    bool Check(const Side& side, const std::pair<int, std::string>& finished)
    {
        const auto& [code, message] = finished;
        EXPECT_EQ(code, 0) << message;
        EXPECT_EQ(message, side.written) << side.log;
        EXPECT_EQ(ReadBytes(side.log), side.newLog) << side.log;
        return code == 0 && message == side.written && ReadBytes(side.log) == side.newLog;
    }
};

TEST_F(SharedBackup, ARunWhoseBackupIsReplacedBeforeItsLogTakesItsNameGivesItsOwnLog)
{
    Reset();
    const std::string trace = dir.File("trace");
    EXPECT_EQ(Finish(StartSide(a_, ShimEnvironment({"TARVOLI_SHIM_TRACE=" + trace}))).first, 0);
    Reset();
    // The first rename puts the backup's copy in place; A pauses right after it.
    std::ifstream in(trace);
    long renamed = 0;
    long n = 0;
    for (std::string line; renamed == 0 && std::getline(in, line);) {
        ++n;
        renamed = line.rfind("rename", 0) == 0 ? n : 0;
    }
    ASSERT_GT(renamed, 0);
    // A holds still until B has finished, however long B takes.
    const std::string paused = dir.File("a.paused");
    const std::string resume = dir.File("a.resume");
    const CliRun a = StartSide(
        a_, ShimEnvironment({"TARVOLI_SHIM_PAUSE_AT=" + std::to_string(renamed + 1),
                             "TARVOLI_SHIM_PAUSE_MS=600000", "TARVOLI_SHIM_PAUSED=" + paused,
                             "TARVOLI_SHIM_RESUME=" + resume}));
    while (!Exists(paused)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Check(b_, Finish(StartSide(b_, {}))));
    WriteBytes(resume, "");
    EXPECT_TRUE(Check(a_, Finish(a)));
    EXPECT_EQ(ReadBytes(shared_), b_.backup);
}

TEST_F(SharedBackup, RunsStartedTogetherNeverMixTheirLogs)
{
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Reset();
        const CliRun a = StartSide(a_, {});
        const CliRun b = StartSide(b_, {});
        EXPECT_TRUE(Check(a_, Finish(a)));
        EXPECT_TRUE(Check(b_, Finish(b)));
        const auto left = ReadBytes(shared_);
        EXPECT_TRUE(left == a_.backup || left == b_.backup);
    }
}

// In this process, with the wait the command asks for cut short: the lock is the system's
// either way, and so is the giving up.
TEST_F(ConcurrentUpdate, ARunThatHoldsOnTooLongMakesTheOtherGiveUp)
{
    const std::string page = dir.File("page.html");
    WriteBytes(page, BoardPage(kPosts + 2, kPosts - 2));
    const auto fs = MakeSystemFileSystem();
    const auto held = fs->LockForUpdate(log, std::chrono::milliseconds(0));
    ASSERT_TRUE(held);
    ShortLockWait late(*fs, std::chrono::milliseconds(100));
    const CliOutcome outcome = RunCli(late, {"update", page, log, backup});
    EXPECT_EQ(late.Asked(), kLogLockWait);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "ログファイルは他で更新中です。\n" + log + "\n処理を中断しました。\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadBytes(log), BoardLog(kPosts));
    EXPECT_FALSE(Exists(backup));
}

TEST_F(ConcurrentUpdate, AKilledRunDoesNotBlockTheNext)
{
    const std::string page = dir.File("page.html");
    WriteBytes(page, BoardPage(kPosts + 2, kPosts - 2));
    const long held = FirstCreateCall(page);
    ASSERT_GT(held, 0);
    const CliRun killed = Start(
        page, ShimEnvironment({"TARVOLI_SHIM_KILL_AT=" + std::to_string(held + 1)}), "killed");
    const int status = WaitFor(killed.pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Finish(Start(page, {}, "next")), std::make_pair(0, WrittenOutput(2, log, backup)));
    EXPECT_EQ(ReadBytes(log), BoardLog(kPosts + 2));
}

}  // namespace
}  // namespace tarvoli::testing
