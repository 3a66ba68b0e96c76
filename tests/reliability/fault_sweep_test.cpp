// Records every call an update and a create make through the file seam, then fails each
// call in turn in each way the seam can fail it (SweepFaults): once, from there on, a write
// cut short, a commit unable to flush its folder. After every run the outcome is whole either way:
// a success has the new log in place, byte for byte, with a whole backup; any other ending leaves
// the log byte for byte as it was. No new file is left behind, and a run without faults
// then gives the right log.
#include "tests/support/fault_sweep.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>

#include "logbuild/undo_update.h"
#include "logbuild/warning.h"
#include "system/system_file_system.h"
#include "tests/support/case_label.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

// A few hundred KB: more than one block of every buffer, so the calls are of the same kinds
// as on a large log (checked below), in far fewer points.
const int kLogPosts = PostsFor(300u << 10);
constexpr int kNewPosts = 6;

const std::string kNotFlushed = std::string(MessageOf(Warning::FolderNotFlushed)) + "\n";

// The kinds of call a run makes, each with the name of its file.
std::set<std::string> KindsOf(const std::vector<FileOperation>& calls)
{
    std::set<std::string> kinds;
    for (const FileOperation& op : calls) {
        kinds.insert(op.kind + " " + std::filesystem::path(op.path).filename().string());
    }
    return kinds;
}

// One sweep: `reset` puts the files as they were, the command runs over each fault of the
// seam, and `check` looks at the outcome of a faulty run and of the clean run after it.
// `large` resets to the same command on a larger log, when given, whose calls the sweep's
// must match in kind.
template <typename Check>
void Sweep(const std::vector<std::string>& args, const std::function<void()>& reset, Check check,
           const std::function<void()>& large = {})
{
    const auto system = MakeSystemFileSystem();
    std::set<std::string> largeKinds;
    if (large) {
        large();
        FaultyFileSystem largeRecorder(*system);
        ASSERT_EQ(RunCli(largeRecorder, args).status, 0);
        largeKinds = KindsOf(largeRecorder.Operations());
    }
    // The files an ending may name: every path the command was given.
    const std::vector<std::string> files(args.begin() + 1, args.end());
    FaultScenario<CliOutcome> scenario;
    scenario.reset = reset;
    scenario.run = [&](FileSystem& fs) { return RunCli(fs, args); };
    scenario.succeeded = [](const CliOutcome& outcome) { return outcome.status == 0; };
    // A folder left unflushed after a commit is told on a success; a failed call may be one
    // of those flushes too.
    scenario.expectNew = [&](const CliOutcome& outcome, const InjectedFault& fault) {
        if (fault.kind == InjectedFault::Kind::FolderNotFlushed) {
            EXPECT_EQ(outcome.err, kNotFlushed);
        } else {
            EXPECT_TRUE(outcome.err == "" || outcome.err == kNotFlushed) << outcome.err;
        }
        check(outcome, false);
    };
    scenario.expectOld = [&](const CliOutcome& outcome, const InjectedFault&) {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(IsEndingMessage(outcome.err, files)) << outcome.err;
        check(outcome, false);
    };
    scenario.afterEach = [&](const InjectedFault&) { check(RunCli(*system, args), true); };
    const SweepResult swept = SweepFaults(*system, scenario);
    if (large) {
        EXPECT_EQ(KindsOf(swept.calls), largeKinds) << "the sweep's log is too small";
    }
    std::cout << swept.calls.size() << " seam calls, " << swept.runs
              << " faulty runs, each followed by a clean one\n";
    ::testing::Test::RecordProperty("fault_points", static_cast<int>(swept.calls.size()));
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

using ::tarvoli::testing::PrintTo;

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
    // A backup of this log, as an update takes one to replace: the base log it began as.
    const std::string previousBackup = BoardLog(0);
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
        const auto logNow = ReadBytes(log);
        ASSERT_TRUE(logNow);
        const auto backupNow = ReadBytes(backup);
        const std::optional<std::string> untouched =
            GetParam().backupExists ? std::optional(previousBackup) : std::nullopt;
        if (outcome.status == 0) {
            EXPECT_EQ(*logNow, newLog) << "success claimed: " << ByteDiff(newLog, *logNow);
            EXPECT_EQ(backupNow, wholeBackup) << "success claimed without a whole backup";
            EXPECT_TRUE(outcome.out == WrittenOutput(kNewPosts, log, backup) ||
                        (clean && outcome.out == "更新分はありません\n"))
                << outcome.out;
        } else {
            EXPECT_EQ(*logNow, oldLog) << outcome.err << ByteDiff(oldLog, *logNow);
            // Where the old log becomes the backup, a failed update never makes one. A copy
            // (LfLog) is put in place before the log is: a failure after it keeps the copy.
            if (GetParam().crLfLog) {
                EXPECT_EQ(backupNow, untouched) << "a failed update replaced the backup";
            } else {
                EXPECT_TRUE(backupNow == untouched || backupNow == wholeBackup)
                    << (backupNow ? ByteDiff(wholeBackup, *backupNow) : "no backup");
            }
        }
        EXPECT_EQ(dir.Listing(), backupNow ? listing : "log.html\npage.html\n");
        EXPECT_EQ(ReadBytes(page), pageBytes);
        if (clean) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
        }
    };
    const auto large = [&] {
        Remove(log);
        Remove(backup);
        WriteBytes(log, BoardLog(kLogPosts * 10, GetParam().crLfLog));
        WriteBytes(page, BoardPage(kLogPosts * 10 + kNewPosts, kLogPosts * 10 - 2));
        if (GetParam().backupExists) {
            WriteBytes(backup, previousBackup);
        }
    };
    Sweep({"update", page, log, backup}, reset, check, large);
}

INSTANTIATE_TEST_SUITE_P(Logs, UpdateFaultSweep,
                         ::testing::Values(UpdateSweepCase{"CrLfLog", true, true},
                                           UpdateSweepCase{"LfLog", false, true},
                                           UpdateSweepCase{"CrLfLogNoBackupYet", true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

class GenerationsFaultSweep : public ::testing::TestWithParam<bool> {};

// An update that keeps three backups: a success has the old log as the newest backup and
// each older one a generation further on; any other ending leaves the log as it was, and
// every generation whole: as it was, or moved on by one.
TEST_P(GenerationsFaultSweep, EveryGenerationIsWholeAtAnyFailedCall)
{
    const bool crLfLog = GetParam();
    TempDir dir;
    const std::string page = dir.File("page.html");
    const std::string log = dir.File("log.html");
    const std::array<std::string, 3> backups{dir.File("log.bak"), dir.File("log.1.bak"),
                                             dir.File("log.2.bak")};
    const std::string oldLog = BoardLog(kLogPosts, crLfLog);
    const std::string newLog = BoardLog(kLogPosts + kNewPosts);
    // Generations 0 and 1 as the last two updates left them; generation 2 is still to come.
    const std::array<std::string, 2> before{BoardLog(kLogPosts - 4), BoardLog(kLogPosts - 9)};
    const std::string pageBytes = BoardPage(kLogPosts + kNewPosts, kLogPosts - 2);
    const auto reset = [&] {
        Remove(log);
        for (const std::string& backup : backups) {
            Remove(backup);
        }
        WriteBytes(log, oldLog);
        WriteBytes(page, pageBytes);
        WriteBytes(backups[0], before[0]);
        WriteBytes(backups[1], before[1]);
    };
    const std::vector<std::string> args{"update", page, log, "--keep", "3"};
    const auto system = MakeSystemFileSystem();
    FaultScenario<CliOutcome> scenario;
    scenario.reset = reset;
    scenario.run = [&](FileSystem& fs) { return RunCli(fs, args); };
    scenario.succeeded = [](const CliOutcome& outcome) { return outcome.status == 0; };
    scenario.expectNew = [&](const CliOutcome& outcome, const InjectedFault&) {
        EXPECT_EQ(outcome.out, WrittenOutput(kNewPosts, log, backups[0]));
        EXPECT_EQ(ReadBytes(log), newLog);
        EXPECT_EQ(ReadBytes(backups[0]), BoardLog(kLogPosts));
        EXPECT_EQ(ReadBytes(backups[1]), before[0]);
        EXPECT_EQ(ReadBytes(backups[2]), before[1]);
    };
    scenario.expectOld = [&](const CliOutcome& outcome, const InjectedFault&) {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(IsEndingMessage(outcome.err, {page, log, backups[0]})) << outcome.err;
        EXPECT_EQ(ReadBytes(log), oldLog);
        // Moved on oldest first: a generation is as it was or holds the next newer one's.
        const auto newest = ReadBytes(backups[0]);
        EXPECT_TRUE(newest == before[0] || newest == BoardLog(kLogPosts));
        const auto one = ReadBytes(backups[1]);
        EXPECT_TRUE(one == before[1] || one == before[0]);
        const auto two = ReadBytes(backups[2]);
        EXPECT_TRUE(!two || two == before[1]);
    };
    scenario.afterEach = [&](const InjectedFault&) {
        EXPECT_EQ(dir.Listing(), ReadBytes(backups[2])
                                     ? "log.1.bak\nlog.2.bak\nlog.bak\nlog.html\npage.html\n"
                                     : "log.1.bak\nlog.bak\nlog.html\npage.html\n");
    };
    const SweepResult swept = SweepFaults(*system, scenario);
    std::cout << swept.calls.size() << " seam calls, " << swept.runs << " faulty runs\n";
}

INSTANTIATE_TEST_SUITE_P(Logs, GenerationsFaultSweep, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "CrLfLog" : "LfLog"; });

// Whether `err` is an undo's ending other than success, as the command line tells it.
bool IsUndoFailure(const std::string& err, const std::string& log, const std::string& backup,
                   const std::string& undone)
{
    for (int e = static_cast<int>(UndoEnding::FillInProperly);
         e <= static_cast<int>(UndoEnding::LogChanged); ++e) {
        if (err == MessageOf({static_cast<UndoEnding>(e)}, log, backup, undone) + "\n") {
            return true;
        }
    }
    return false;
}

class UndoFaultSweep : public ::testing::TestWithParam<bool> {};

// An undo puts the backup in the log's place and keeps the log as "log.undone", or leaves
// the log as it was: a failure may leave a whole copy of the log there, never a part.
TEST_P(UndoFaultSweep, TheLogIsTheBackupOrAsItWas)
{
    const bool undoneExists = GetParam();
    TempDir dir;
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    const std::string undone = dir.File("log.undone");
    const std::string updated = BoardLog(kLogPosts + kNewPosts);
    const std::string before = BoardLog(kLogPosts);
    const std::string olderUndone = "an older undone log\r\n";
    const auto reset = [&] {
        for (const std::string* path : {&log, &backup, &undone}) {
            Remove(*path);
        }
        WriteBytes(log, updated);
        WriteBytes(backup, before);
        if (undoneExists) {
            WriteBytes(undone, olderUndone);
        }
    };
    const auto system = MakeSystemFileSystem();
    const std::vector<std::string> args{"undo", log, backup};
    FaultScenario<CliOutcome> scenario;
    scenario.reset = reset;
    scenario.run = [&](FileSystem& fs) { return RunCli(fs, args); };
    scenario.succeeded = [](const CliOutcome& outcome) { return outcome.status == 0; };
    scenario.expectNew = [&](const CliOutcome& outcome, const InjectedFault&) {
        EXPECT_EQ(ReadBytes(log), before);
        EXPECT_EQ(ReadBytes(undone), updated);
        EXPECT_EQ(outcome.out,
                  MessageOf({UndoEnding::Undone, kNewPosts}, log, backup, undone) + "\n");
        EXPECT_TRUE(outcome.err == "" || outcome.err == kNotFlushed) << outcome.err;
    };
    scenario.expectOld = [&](const CliOutcome& outcome, const InjectedFault&) {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(IsUndoFailure(outcome.err, log, backup, undone)) << outcome.err;
        const auto logNow = ReadBytes(log);
        EXPECT_EQ(logNow, updated) << (logNow ? ByteDiff(updated, *logNow) : "no log");
        const auto undoneNow = ReadBytes(undone);
        EXPECT_TRUE(undoneNow == updated ||
                    undoneNow == (undoneExists ? std::optional(olderUndone) : std::nullopt))
            << "the kept log is neither whole nor as it was";
    };
    scenario.afterEach = [&](const InjectedFault&) {
        EXPECT_EQ(ReadBytes(backup), before) << "the backup was written";
        const bool undoneThere = ReadBytes(undone).has_value();
        EXPECT_EQ(dir.Listing(),
                  undoneThere ? "log.bak\nlog.html\nlog.undone\n" : "log.bak\nlog.html\n");
        if (ReadBytes(log) == updated) {
            const CliOutcome again = RunCli(*system, args);
            EXPECT_EQ(again.status, 0) << again.err;
            EXPECT_EQ(ReadBytes(log), before);
        }
    };
    const SweepResult swept = SweepFaults(*system, scenario);
    std::cout << swept.calls.size() << " seam calls, " << swept.runs << " faulty runs\n";
    ::testing::Test::RecordProperty("fault_points", static_cast<int>(swept.calls.size()));
}

INSTANTIATE_TEST_SUITE_P(Logs, UndoFaultSweep, ::testing::Bool(), [](const auto& param) {
    return param.param ? "OverAnOlderUndone" : "FirstUndo";
});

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
        const auto logNow = ReadBytes(log);
        if (outcome.status == 0) {
            EXPECT_EQ(logNow, baseLog) << "success claimed, no base log in place";
            EXPECT_EQ(outcome.out, "基本ログを作成しました。\n");
        } else {
            EXPECT_EQ(logNow, logExists ? std::optional(previous) : std::nullopt)
                << outcome.err << (logNow ? ByteDiff(previous, *logNow) : "no log");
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
