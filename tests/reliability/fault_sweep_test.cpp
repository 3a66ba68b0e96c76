// Records every call an update and a create make through the file seam, then fails each
// call in turn, once and from there on, with each kind of fault, and checks after every run
// that nothing was lost: the log is its old or its new version, the backup the previous
// one or a whole copy, success is claimed only with the new log in place, no new file is
// left behind, and a run without faults then gives the right log.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "system/system_file_system.h"
#include "tests/reliability/sweep_support.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kLogPosts = 2'500;  // about 1 MB: still several I/O blocks
#else
constexpr int kLogPosts = 7'500;  // about 3 MB
#endif
constexpr int kNewPosts = 6;

constexpr Fault kFaults[] = {Fault::IoError, Fault::DiskFull, Fault::ShortWriteThenFull,
                             Fault::AccessDenied};

const char* NameOf(Fault fault)
{
    switch (fault) {
        case Fault::IoError:
            return "I/O error";
        case Fault::DiskFull:
            return "disk full";
        case Fault::ShortWriteThenFull:
            return "short write, then full";
        case Fault::AccessDenied:
            return "access denied";
    }
    return "?";
}

std::string Describe(const FaultyFileSystem& recorder, std::size_t point, Fault fault,
                     bool persistent)
{
    const FileOperation& op = recorder.Operations()[point];
    return "point " + std::to_string(point) + " (" + op.kind + " " +
           std::filesystem::path(op.path).filename().string() + "), " + NameOf(fault) +
           (persistent ? ", from there on" : ", once");
}

// One sweep: `reset` puts the files as they were, `run` runs the command, `check` looks at
// the outcome of a faulty run and of the clean run after it.
template <typename Reset, typename Check>
void Sweep(const std::vector<std::string>& args, Reset reset, Check check)
{
    const auto system = MakeSystemFileSystem();
    reset();
    FaultyFileSystem recorder(*system);
    const CliOutcome clean = RunCli(recorder, args);
    ASSERT_EQ(clean.status, 0) << clean.err;
    const std::size_t points = recorder.Operations().size();
    std::size_t runs = 0;
    for (std::size_t point = 0; point < points; ++point) {
        for (const Fault fault : kFaults) {
            for (const bool persistent : {false, true}) {
                SCOPED_TRACE(Describe(recorder, point, fault, persistent));
                reset();
                FaultyFileSystem faulty(*system);
                faulty.FailAt(static_cast<std::int64_t>(point), fault, persistent);
                const CliOutcome outcome = RunCli(faulty, args);
                EXPECT_TRUE(faulty.Failed()) << "the fault was never reached";
                if (outcome.status == 0) {
                    EXPECT_EQ(outcome.err, "");
                } else {
                    EXPECT_EQ(outcome.status, 1);
                    EXPECT_EQ(outcome.out, "");
                    EXPECT_TRUE(IsEndingMessage(outcome.err)) << outcome.err;
                }
                check(outcome, false);
                check(RunCli(*system, args), true);
                ++runs;
                if (::testing::Test::HasFailure()) {
                    return;
                }
            }
        }
    }
    std::cout << points << " seam calls, " << runs
              << " faulty runs, each followed by a clean one\n";
    ::testing::Test::RecordProperty("fault_points", static_cast<int>(points));
}

void Remove(const std::string& path)
{
    std::filesystem::remove(std::filesystem::u8path(path));
}

struct UpdateSweepCase {
    const char* name;
    bool crLfLog;  // CR LF: the backup is a second name of the log; otherwise a copy
    bool backupExists;
};

void PrintTo(const UpdateSweepCase& sweep, std::ostream* out)
{
    *out << sweep.name;
}

class UpdateFaultSweep : public ::testing::TestWithParam<UpdateSweepCase> {};

TEST_P(UpdateFaultSweep, NothingIsLostAtAnyFailedCall)
{
    TempDir dir;
    const std::string page = dir.File("page.html");
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    const std::string oldLog = BoardLog(kLogPosts, GetParam().crLfLog);
    const std::string newLog = BoardLog(kLogPosts + kNewPosts);
    const std::string wholeBackup = BoardLog(kLogPosts);
    const std::string previousBackup = "previous backup\r\n";
    const std::string pageBytes = BoardPage(kLogPosts + kNewPosts, kLogPosts - 2);
    const std::string listing = "log.bak\nlog.html\npage.html\n";

    const auto reset = [&] {
        // Removed first: the log and the backup may be two names of one file by now.
        Remove(log);
        Remove(backup);
        WriteBytes(log, oldLog);
        WriteBytes(page, pageBytes);
        if (GetParam().backupExists) {
            WriteBytes(backup, previousBackup);
        }
    };
    const auto check = [&](const CliOutcome& outcome, bool clean) {
        const auto logNow = ReadFile(log);
        ASSERT_TRUE(logNow);
        const bool isNew = *logNow == newLog;
        EXPECT_TRUE(isNew || *logNow == oldLog) << ByteDiff(newLog, *logNow);
        if (outcome.status == 0) {
            EXPECT_TRUE(isNew) << "success claimed, old log in place";
            EXPECT_TRUE(outcome.out == "書きこみ終了\n" ||
                        (clean && outcome.out == "更新分はありません\n"))
                << outcome.out;
        }
        const auto backupNow = ReadFile(backup);
        const std::optional<std::string> untouched =
            GetParam().backupExists ? std::optional(previousBackup) : std::nullopt;
        if (isNew) {
            EXPECT_EQ(backupNow, wholeBackup) << "the log was replaced before its backup was whole";
        } else {
            EXPECT_TRUE(backupNow == untouched || backupNow == wholeBackup)
                << (backupNow ? ByteDiff(wholeBackup, *backupNow) : "no backup");
        }
        EXPECT_EQ(dir.Listing(), backupNow ? listing : "log.html\npage.html\n");
        EXPECT_EQ(ReadFile(page), pageBytes);
        if (clean) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
        }
    };
    Sweep({"update", page, log, backup}, reset, check);
}

INSTANTIATE_TEST_SUITE_P(Logs, UpdateFaultSweep,
                         ::testing::Values(UpdateSweepCase{"CrLfLog", true, true},
                                           UpdateSweepCase{"LfLog", false, true},
                                           UpdateSweepCase{"CrLfLogNoBackupYet", true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

class CreateFaultSweep : public ::testing::TestWithParam<bool> {};

TEST_P(CreateFaultSweep, TheLogIsWholeOrAsItWas)
{
    const bool logExists = GetParam();
    TempDir dir;
    const std::string source = dir.File("page.html");
    const std::string profiles = dir.File("board.tvl");
    const std::string log = dir.File("log.html");
    const std::string previous = "an older file\r\n";
    const std::string baseLog = SampleBaseLog();
    const auto reset = [&] {
        Remove(log);
        WriteBytes(source, BoardPage(3, 1));
        WriteBytes(profiles, BoardProfileFile());
        if (logExists) {
            WriteBytes(log, previous);
        }
    };
    const auto check = [&](const CliOutcome& outcome, bool clean) {
        const auto logNow = ReadFile(log);
        const bool isNew = logNow && *logNow == baseLog;
        EXPECT_TRUE(isNew || (logExists ? logNow && *logNow == previous : !logNow))
            << (logNow ? ByteDiff(baseLog, *logNow) : "no log");
        if (outcome.status == 0) {
            EXPECT_TRUE(isNew) << "success claimed, no base log in place";
            EXPECT_EQ(outcome.out, "基本ログを作成しました。\n");
        }
        EXPECT_EQ(dir.Listing(),
                  logNow ? "board.tvl\nlog.html\npage.html\n" : "board.tvl\npage.html\n");
        if (clean) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
        }
    };
    Sweep({"create", source, log, "--profiles", profiles, "--force"}, reset, check);
}

INSTANTIATE_TEST_SUITE_P(Logs, CreateFaultSweep, ::testing::Bool(), [](const auto& param) {
    return param.param ? "OverAnOldFile" : "NewFile";
});

}  // namespace
}  // namespace tarvoli::testing
