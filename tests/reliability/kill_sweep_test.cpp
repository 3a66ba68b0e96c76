// Runs tarvoli-cli update on an 8 MiB log (TARVOLI_KILL_SWEEP_MIB for another size; the slow
// run takes 64) and kills it with SIGKILL: just before each call that changes a file (counted
// by a preloaded shim), and at random moments (TARVOLI_KILL_SEED repeats a run's moments).
// After every kill the log is its old version up to the call that commits it and its new one
// from there on, the backup the previous one or a whole copy, and a run without the kill gives
// the right log and removes what the killed run left. Then, on a smaller log, makes each of
// those calls fail instead, as the system would: a success has the new log and a whole backup,
// any other ending leaves the log as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <thread>

#include "logbuild/ending.h"
#include "logbuild/warning.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

constexpr int kRandomKills = 200;
constexpr int kNewPosts = 5;
// A backup of this log, as an update takes one to replace: the base log it began as.
const std::string kPreviousBackup = BoardLog(0);

struct Board {
    // An LF log's backup is its CR LF copy; a CR LF log's is the log itself.
    explicit Board(int posts, bool crLf = true)
        : oldLog(BoardLog(posts, crLf)),
          backup(BoardLog(posts)),
          newLog(BoardLog(posts + kNewPosts)),
          page(BoardPage(posts + kNewPosts, posts - 3))
    {
    }
    std::string oldLog;
    std::string backup;
    std::string newLog;
    std::string page;
};

std::size_t LogBytes()
{
    const char* mib = std::getenv("TARVOLI_KILL_SWEEP_MIB");
    return (mib != nullptr ? std::strtoul(mib, nullptr, 10) : 8u) << 20;
}

const std::size_t kLogBytes = LogBytes();

const Board& TheBoard()
{
    static const Board board(PostsFor(kLogBytes));
    return board;
}

const Board& TheLfBoard()
{
    static const Board board(PostsFor(kLogBytes), false);
    return board;
}

const Board& SmallBoard()
{
    static const Board board(PostsFor(4u << 20));
    return board;
}

// One folder with the three files, reset before each run.
class Workspace {
    TempDir dir_;  // first: the paths below are made from it

public:
    explicit Workspace(const Board& board = TheBoard()) : board_(board) {}
    const Board& board() const { return board_; }

    std::string page = dir_.File("page.html");
    std::string log = dir_.File("log.html");
    std::string backup = dir_.File("log.bak");
    std::string out = dir_.path().parent_path() / (dir_.path().filename().string() + ".out");
    std::string err = dir_.path().parent_path() / (dir_.path().filename().string() + ".err");
    // The calls a run began, as the shim traces them.
    std::string trace = dir_.path().parent_path() / (dir_.path().filename().string() + ".trace");

    ~Workspace()
    {
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        std::filesystem::remove(trace);
    }

    void Reset() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            std::filesystem::remove(entry.path());
        }
        WriteBytes(log, board_.oldLog);
        WriteBytes(backup, kPreviousBackup);
        WriteBytes(page, board_.page);
    }

    std::vector<std::string> Update() const { return {CliProgram(), "update", page, log, backup}; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    const Board& board_;
};

// What is wrong after a killed run of process `pid` and the clean run after it; empty when
// nothing is.
std::string CheckAfterKill(const Workspace& ws, pid_t pid)
{
    const Board& board = ws.board();
    const auto log = ReadBytes(ws.log);
    const auto backup = ReadBytes(ws.backup);
    if (!log || (*log != board.oldLog && *log != board.newLog)) {
        return "log is neither old nor new: " + (log ? ByteDiff(board.newLog, *log) : "missing");
    }
    if (!backup || (*backup != kPreviousBackup && *backup != board.backup)) {
        return "backup is neither the previous one nor whole";
    }
    // The killed run's new files, and the log's lock file, which its holder deletes as it lets
    // go and the next run takes over.
    const std::regex leftover("\\.(log\\.html|log\\.bak)\\.tarvoli-" + std::to_string(pid) +
                              "-[0-9a-f]{16}-[0-9]+|\\.log\\.html\\.tarvoli-lock");
    for (const auto& name : ws.Names()) {
        if (name != "log.html" && name != "log.bak" && name != "page.html" &&
            !std::regex_match(name, leftover)) {
            return "unexpected file " + name;
        }
    }
    const int status = WaitFor(Spawn(ws.Update(), {}, ws.out, ws.err));
    const auto out = ReadBytes(ws.out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the run after the kill failed: " + ReadBytes(ws.err).value_or("");
    }
    if (out != WrittenOutput(kNewPosts, ws.log, ws.backup) &&
        !(*log == board.newLog && out == "更新分はありません\n")) {
        return "the run after the kill said " + out.value_or("");
    }
    if (ReadBytes(ws.log) != board.newLog) {
        return "the run after the kill did not give the new log";
    }
    if (*log == board.oldLog && ReadBytes(ws.backup) != board.backup) {
        return "the run after the kill left no whole backup";
    }
    if (ws.Names() != std::vector<std::string>{"log.bak", "log.html", "page.html"}) {
        return "leftovers remain after the next run";
    }
    return {};
}

struct Trial {
    long killAt = 0;           // shim call number, or 0
    std::int64_t delayUs = 0;  // random moment, when killAt is 0
    // With a random moment: the call before which the run sleeps `pauseMs`, or 0.
    long pauseAt = 0;
    long pauseMs = 0;
};

struct Tally {
    std::mutex mutex;
    std::vector<std::string> failures;
    std::map<long, bool> newLogAfterKillAt;  // by shim call number
    // For each kill at a random moment: how many calls the run had begun, and whether it left
    // the new log.
    std::vector<std::pair<long, bool>> randomKills;
    int killed = 0;
    int finished = 0;
};

// The lines of a trace, one a call begun.
long CallsIn(const std::string& trace)
{
    std::ifstream in(trace);
    long lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
    }
    return lines;
}

void RunTrial(const Workspace& ws, const Trial& trial, Tally& tally)
{
    ws.Reset();
    pid_t pid = 0;
    if (trial.killAt > 0) {
        pid = Spawn(ws.Update(),
                    ShimEnvironment({"TARVOLI_SHIM_KILL_AT=" + std::to_string(trial.killAt)}),
                    ws.out, ws.err);
    } else {
        std::filesystem::remove(ws.trace);
        pid = Spawn(ws.Update(),
                    ShimEnvironment({"TARVOLI_SHIM_TRACE=" + ws.trace,
                                     "TARVOLI_SHIM_PAUSE_AT=" + std::to_string(trial.pauseAt),
                                     "TARVOLI_SHIM_PAUSE_MS=" + std::to_string(trial.pauseMs)}),
                    ws.out, ws.err);
        std::this_thread::sleep_for(std::chrono::microseconds(trial.delayUs));
        kill(pid, SIGKILL);
    }
    const int status = WaitFor(pid);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    const bool newLog = ReadBytes(ws.log) == ws.board().newLog;
    const long begun = trial.killAt > 0 ? trial.killAt : CallsIn(ws.trace);
    std::string failure;
    if (!killed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        failure = "the run ended with status " + std::to_string(status) + ": " +
                  ReadBytes(ws.err).value_or("");
    } else if (!killed && ReadBytes(ws.log) != ws.board().newLog) {
        failure = "success claimed without the new log";
    } else {
        failure = CheckAfterKill(ws, pid);
    }
    const std::lock_guard<std::mutex> hold(tally.mutex);
    (killed ? tally.killed : tally.finished)++;
    if (trial.killAt > 0) {
        tally.newLogAfterKillAt[trial.killAt] = newLog;
    } else if (killed) {
        tally.randomKills.emplace_back(begun, newLog);
    }
    if (!failure.empty()) {
        tally.failures.push_back((trial.killAt > 0
                                      ? "kill at call " + std::to_string(trial.killAt)
                                      : "kill after " + std::to_string(trial.delayUs) + " us") +
                                 ": " + failure);
    }
}

void RunAll(const std::vector<Trial>& trials, Tally& tally, const Board& board = TheBoard())
{
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            const Workspace ws(board);
            for (std::size_t i = next++; i < trials.size(); i = next++) {
                RunTrial(ws, trials[i], tally);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
}

// The calls of one clean run, as the shim counts them, and how long it took.
std::vector<std::string> RecordCalls(std::chrono::microseconds& took,
                                     const Board& board = TheBoard())
{
    const Workspace ws(board);
    ws.Reset();
    const std::string trace = ws.log + ".trace";
    const auto start = std::chrono::steady_clock::now();
    const int status = WaitFor(
        Spawn(ws.Update(), ShimEnvironment({"TARVOLI_SHIM_TRACE=" + trace}), ws.out, ws.err));
    took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(ws.err).value_or("");
    EXPECT_EQ(ReadBytes(ws.log), board.newLog);
    std::vector<std::string> calls;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        calls.push_back(line);
    }
    std::filesystem::remove(trace);
    return calls;
}

void Report(const char* what, const Tally& tally, std::size_t trials)
{
    std::cout << what << ": " << trials << " runs, " << tally.killed << " killed, "
              << tally.finished << " finished before the kill, " << tally.failures.size()
              << " failures\n";
    for (std::size_t i = 0; i < tally.failures.size() && i < 20; ++i) {
        ADD_FAILURE() << tally.failures[i];
    }
}

void KillAtEveryRecordedCall(const Board& board)
{
    std::chrono::microseconds took{};
    const auto calls = RecordCalls(took, board);
    ASSERT_GT(calls.size(), kLogBytes >> 20) << "expected a write for each MiB at least";
    std::map<std::string, int> kinds;
    for (const auto& call : calls) {
        ++kinds[call];
    }
    for (const auto& [kind, count] : kinds) {
        std::cout << kind << " " << count << "\n";
    }
    std::vector<Trial> trials;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        trials.push_back({static_cast<long>(n), 0});
    }
    Tally tally;
    RunAll(trials, tally, board);
    Report("kill at every recorded call", tally, trials.size());
    EXPECT_EQ(tally.killed, static_cast<int>(calls.size()));
    ::testing::Test::RecordProperty("kills", tally.killed);
    // Killed before call n, the log is old while the commit is still to come and new once it
    // has happened: exactly one call, a rename, turns the one into the other.
    long firstNew = 0;
    for (const auto& [n, isNew] : tally.newLogAfterKillAt) {
        if (isNew && firstNew == 0) {
            firstNew = n;
        }
        EXPECT_EQ(isNew, firstNew != 0)
            << "kill before call " << n << " (" << calls[static_cast<std::size_t>(n - 1)]
            << ") left the " << (isNew ? "new" : "old") << " log";
    }
    ASSERT_GT(firstNew, 1) << "no kill left the new log";
    const std::string commit = calls[static_cast<std::size_t>(firstNew - 2)];
    EXPECT_TRUE(commit == "rename" || commit == "renameat" || commit == "renameat2")
        << "the log changed at call " << firstNew - 1 << ", " << commit;
}

TEST(KillSweep, EveryRecordedCallOfAnUpdate)
{
    KillAtEveryRecordedCall(TheBoard());
}

// The backup's copy is written alongside the new log and put in place just before it.
TEST(KillSweep, EveryRecordedCallOfAnLfLogsUpdate)
{
    KillAtEveryRecordedCall(TheLfBoard());
}

// The kills land where they may; the shim's trace of each killed run tells where that was.
// A run that had not begun the commit must have left the old log, one that had begun the call
// after it the new one.
TEST(KillSweep, RandomMoments)
{
    std::chrono::microseconds took{};
    const auto calls = RecordCalls(took);
    // The commit is the rename after which a kill leaves the new log.
    long commit = 0;
    {
        const Workspace ws;
        Tally found;
        for (std::size_t n = 1; n <= calls.size() && commit == 0; ++n) {
            if (calls[n - 1].rfind("rename", 0) == 0) {
                RunTrial(ws, {static_cast<long>(n) + 1, 0}, found);
                commit =
                    found.newLogAfterKillAt[static_cast<long>(n) + 1] ? static_cast<long>(n) : 0;
            }
        }
        ASSERT_TRUE(found.failures.empty()) << found.failures.front();
    }
    ASSERT_GT(commit, 0) << "no kill after a rename left the new log";
    const char* given = std::getenv("TARVOLI_KILL_SEED");
    const auto seed = given != nullptr
                          ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10))
                          : std::random_device{}();
    std::cout << "seed " << seed << " (TARVOLI_KILL_SEED=" << seed << " repeats it), clean run "
              << took.count() << " us\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    // Every other run sleeps just after the commit for a fifth of a run's time, so that the
    // moments land on both sides of it however short the rest of the run is.
    const long pauseMs = std::max<long>(1, static_cast<long>(took.count() / 5000));
    std::vector<Trial> trials;
    for (int i = 0; i < kRandomKills; ++i) {
        const bool paused = i % 2 == 1;
        std::uniform_int_distribution<std::int64_t> moment(
            0, took.count() + (paused ? pauseMs * 1000 : 0));
        trials.push_back({0, moment(random), paused ? commit + 1 : 0, paused ? pauseMs : 0});
    }
    Tally tally;
    RunAll(trials, tally);
    Report("kill at random moments", tally, trials.size());
    ::testing::Test::RecordProperty("kills", tally.killed);
    int before = 0;
    int after = 0;
    for (const auto& [begun, isNew] : tally.randomKills) {
        if (begun < commit) {
            ++before;
            EXPECT_FALSE(isNew) << "killed with " << begun << " calls begun, before the commit "
                                << commit << ", yet the log is new";
        } else if (begun > commit) {
            ++after;
            EXPECT_TRUE(isNew) << "killed with " << begun << " calls begun, past the commit "
                               << commit << ", yet the log is old";
        } else {
            after += isNew;
            before += !isNew;
        }
    }
    std::cout << before << " kills before the commit, " << after << " after it, " << tally.finished
              << " runs finished first\n";
    // Where the kills land depends on the machine's load; only that some did is certain.
    EXPECT_GT(before + after, 0) << "no run was killed";
}

// An undo killed before each of its calls: the log is the updated one until one rename puts
// the backup in its place, the kept log is whole whenever it is there, the backup is never
// written, and a run without the kill then finishes the undo and removes what was left.
TEST(KillSweep, EveryRecordedCallOfAnUndo)
{
    const TempDir dir;
    const int posts = PostsFor(1u << 20);
    const std::string updated = BoardLog(posts + kNewPosts);
    const std::string before = BoardLog(posts);
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    const std::string undone = dir.File("log.undone");
    const std::string out = dir.File("out");
    const std::string err = dir.File("err");
    const std::string trace = dir.File("trace");
    const std::vector<std::string> undo{CliProgram(), "undo", log, backup};
    const auto reset = [&] {
        std::filesystem::remove(undone);
        WriteBytes(log, updated);
        WriteBytes(backup, before);
    };
    reset();
    int status = WaitFor(Spawn(undo, ShimEnvironment({"TARVOLI_SHIM_TRACE=" + trace}), out, err));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(err).value_or("");
    ASSERT_EQ(ReadBytes(log), before);
    std::vector<std::string> calls;
    {
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            calls.push_back(line);
        }
    }
    std::filesystem::remove(trace);
    ASSERT_FALSE(calls.empty());
    long firstUndone = 0;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        SCOPED_TRACE("kill before call " + std::to_string(n) + " (" + calls[n - 1] + ")");
        reset();
        status = WaitFor(
            Spawn(undo, ShimEnvironment({"TARVOLI_SHIM_KILL_AT=" + std::to_string(n)}), out, err));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const auto logNow = ReadBytes(log);
        ASSERT_TRUE(logNow == updated || logNow == before) << "the log is neither version";
        const bool isUndone = logNow == before;
        if (isUndone && firstUndone == 0) {
            firstUndone = static_cast<long>(n);
        }
        EXPECT_EQ(isUndone, firstUndone != 0) << "the log switched back";
        const auto undoneNow = ReadBytes(undone);
        EXPECT_TRUE(!undoneNow || undoneNow == updated) << "a part of the kept log";
        EXPECT_TRUE(!isUndone || undoneNow == updated) << "undone without the kept log";
        EXPECT_EQ(ReadBytes(backup), before);
        status = WaitFor(Spawn(undo, {}, out, err));
        if (isUndone) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << ReadBytes(err).value_or("");
        }
        EXPECT_EQ(ReadBytes(log), before);
        EXPECT_EQ(dir.Listing(), "err\nlog.bak\nlog.html\nlog.undone\nout\n")
            << "leftovers remain after the next run";
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    ASSERT_GT(firstUndone, 1) << "no kill left the undone log";
    const std::string commit = calls[static_cast<std::size_t>(firstUndone - 2)];
    EXPECT_TRUE(commit.rfind("rename", 0) == 0) << "the log changed at " << commit;
    std::cout << calls.size() << " calls, undone from call " << firstUndone << "\n";
}

// An update that keeps three backups, killed before each of its calls: the log switches at
// one rename, every generation is whole (as it was, or moved on by one), and a run without the
// kill then gives the new log with the old one as the newest backup.
TEST(KillSweep, EveryRecordedCallOfAnUpdateKeepingThree)
{
    const TempDir dir;
    const int posts = PostsFor(1u << 20);
    const std::string oldLog = BoardLog(posts);
    const std::string newLog = BoardLog(posts + kNewPosts);
    const std::array<std::string, 2> before{BoardLog(posts - 4), BoardLog(posts - 9)};
    const std::string page = dir.File("page.html");
    const std::string log = dir.File("log.html");
    const std::array<std::string, 3> backups{dir.File("log.bak"), dir.File("log.1.bak"),
                                             dir.File("log.2.bak")};
    const std::string out = dir.File("out");
    const std::string err = dir.File("err");
    const std::string trace = dir.File("trace");
    const std::vector<std::string> update{CliProgram(), "update", page, log, "--keep", "3"};
    const auto reset = [&] {
        std::filesystem::remove(backups[2]);
        WriteBytes(log, oldLog);
        WriteBytes(page, BoardPage(posts + kNewPosts, posts - 3));
        WriteBytes(backups[0], before[0]);
        WriteBytes(backups[1], before[1]);
    };
    reset();
    int status = WaitFor(Spawn(update, ShimEnvironment({"TARVOLI_SHIM_TRACE=" + trace}), out, err));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(err).value_or("");
    std::vector<std::string> calls;
    {
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            calls.push_back(line);
        }
    }
    std::filesystem::remove(trace);
    long firstNew = 0;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        SCOPED_TRACE("kill before call " + std::to_string(n) + " (" + calls[n - 1] + ")");
        reset();
        status = WaitFor(Spawn(
            update, ShimEnvironment({"TARVOLI_SHIM_KILL_AT=" + std::to_string(n)}), out, err));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const auto logNow = ReadBytes(log);
        ASSERT_TRUE(logNow == oldLog || logNow == newLog) << "the log is neither version";
        const bool isNew = logNow == newLog;
        if (isNew && firstNew == 0) {
            firstNew = static_cast<long>(n);
        }
        EXPECT_EQ(isNew, firstNew != 0) << "the log switched back";
        const auto newest = ReadBytes(backups[0]);
        EXPECT_TRUE(newest == before[0] || newest == oldLog) << "generation 0 is not whole";
        const auto one = ReadBytes(backups[1]);
        EXPECT_TRUE(one == before[1] || one == before[0]) << "generation 1 is not whole";
        const auto two = ReadBytes(backups[2]);
        EXPECT_TRUE(!two || two == before[1]) << "generation 2 is not whole";
        if (isNew) {
            EXPECT_EQ(one, before[0]) << "the new log is in place before the generations moved";
        }
        status = WaitFor(Spawn(update, {}, out, err));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(err).value_or("");
        EXPECT_EQ(ReadBytes(log), newLog);
        if (!isNew) {
            EXPECT_EQ(ReadBytes(backups[0]), oldLog);
        }
        EXPECT_EQ(dir.Listing(), "err\nlog.1.bak\nlog.2.bak\nlog.bak\nlog.html\nout\npage.html\n")
            << "leftovers remain after the next run";
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    ASSERT_GT(firstNew, 1) << "no kill left the new log";
    std::cout << calls.size() << " calls, the new log from call " << firstNew << "\n";
}

const std::vector<std::string> kThreeFiles{"log.bak", "log.html", "page.html"};

// What is wrong after a run in which the `call` numbered `n` failed with `error`, and the
// clean run after it; empty when nothing is.
std::string FailOneCall(const Workspace& ws, long n, const std::string& call, int error)
{
    const Board& board = ws.board();
    ws.Reset();
    const int status =
        WaitFor(Spawn(ws.Update(),
                      ShimEnvironment({"TARVOLI_SHIM_FAIL_AT=" + std::to_string(n),
                                       "TARVOLI_SHIM_FAIL_ERRNO=" + std::to_string(error)}),
                      ws.out, ws.err));
    if (!WIFEXITED(status)) {
        return "ended by signal " + std::to_string(WTERMSIG(status));
    }
    const auto log = ReadBytes(ws.log);
    const auto backup = ReadBytes(ws.backup);
    const std::string err = ReadBytes(ws.err).value_or("");
    if (WEXITSTATUS(status) == 0) {
        if (log != board.newLog ||
            ReadBytes(ws.out) != WrittenOutput(kNewPosts, ws.log, ws.backup)) {
            return "success claimed without the new log";
        }
        if (backup != board.backup) {
            return "success claimed without a whole backup";
        }
        if (!err.empty() && err != std::string(MessageOf(Warning::FolderNotFlushed)) + "\n") {
            return "success with " + err;
        }
    } else if (WEXITSTATUS(status) == 1 && IsEndingMessage(err, {ws.page, ws.log, ws.backup})) {
        if (log != board.oldLog) {
            return "failure claimed, the log is not the old one: " + err;
        }
        // The old log (CR LF) becomes the backup only with the new log in place. When the new
        // log's own flush fails, the swap is refused and the backup is copied instead, before
        // the log's plain commit fails too: the backup is then a whole copy of the log as it is.
        if (backup != kPreviousBackup && backup != board.backup) {
            return "a failed update left a backup that is neither the previous one nor the log: " +
                   err;
        }
    } else {
        return "ended with status " + std::to_string(WEXITSTATUS(status)) + ": " + err;
    }
    // A temporary file stays only when removing it was the call that failed; that process
    // is gone now, so the next run removes it.
    if (call != "unlink" && call != "unlinkat" && ws.Names() != kThreeFiles) {
        return "a temporary file was left behind";
    }
    const int again = WaitFor(Spawn(ws.Update(), {}, ws.out, ws.err));
    if (!WIFEXITED(again) || WEXITSTATUS(again) != 0 || ReadBytes(ws.log) != board.newLog) {
        return "the next run did not give the new log: " + ReadBytes(ws.err).value_or("");
    }
    if (ws.Names() != kThreeFiles) {
        return "leftovers remain after the next run";
    }
    return {};
}

void FailEachRecordedCallOnce(const Board& board)
{
    std::chrono::microseconds took{};
    const auto calls = RecordCalls(took, board);
    ASSERT_FALSE(calls.empty());
    struct Case {
        long n;
        int error;
    };
    std::vector<Case> cases;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        for (const int error : {EIO, ENOSPC}) {
            cases.push_back({static_cast<long>(n), error});
        }
    }
    std::mutex mutex;
    std::vector<std::string> failures;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u); ++w) {
        threads.emplace_back([&] {
            const Workspace ws(board);
            for (std::size_t i = next++; i < cases.size(); i = next++) {
                const Case& c = cases[i];
                const std::string failure =
                    FailOneCall(ws, c.n, calls[static_cast<std::size_t>(c.n - 1)], c.error);
                if (!failure.empty()) {
                    const std::lock_guard<std::mutex> hold(mutex);
                    failures.push_back("call " + std::to_string(c.n) + " (" +
                                       calls[static_cast<std::size_t>(c.n - 1)] +
                                       ") failing with " + std::strerror(c.error) + ": " + failure);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::cout << calls.size() << " calls, " << cases.size() << " runs with one failing, "
              << failures.size() << " failures\n";
    for (std::size_t i = 0; i < failures.size() && i < 20; ++i) {
        ADD_FAILURE() << failures[i];
    }
}

TEST(SystemCallFaults, EachRecordedCallFailingOnce)
{
    FailEachRecordedCallOnce(SmallBoard());
}

TEST(SystemCallFaults, EachRecordedCallOfAnLfLogsUpdateFailingOnce)
{
    static const Board lfBoard(PostsFor(4u << 20), false);
    FailEachRecordedCallOnce(lfBoard);
}

// Another program saves over the log by rename (an editor: it reads the log, changes one
// byte, writes a new file and renames it over the log) while the run pauses before call N,
// for every N. Either the run had committed by then: it succeeded, and the log is the new one
// with that edit; or it had not: it ends saying the log changed, and the log is the other
// program's file byte for byte. The edit is never lost, and the switch comes at one call.
std::string Edited(std::string log)
{
    const std::size_t at = log.find("<dt>No.1 ");
    if (at != std::string::npos) {
        log[at + 8] = '*';
    }
    return log;
}

// Where the other program's save fell: before the run read the log (which then carries the
// edit, and so does its backup), between that and the commit, or after the commit.
enum class SavedOver { BeforeTheRead, Refused, AfterTheCommit };

struct RenameOverOutcome {
    SavedOver when = SavedOver::Refused;
    std::string failure;
};

RenameOverOutcome SaveOverAt(const Workspace& ws, const std::string& wholeBackup, long call)
{
    ws.Reset();
    const std::string paused = ws.log + ".paused";
    const std::string resume = ws.log + ".resume";
    const pid_t pid =
        Spawn(ws.Update(),
              ShimEnvironment({"TARVOLI_SHIM_PAUSE_AT=" + std::to_string(call),
                               "TARVOLI_SHIM_PAUSE_MS=60000", "TARVOLI_SHIM_PAUSED=" + paused,
                               "TARVOLI_SHIM_RESUME=" + resume}),
              ws.out, ws.err);
    while (!Exists(paused)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string other = ws.log + ".other";
    WriteBytes(other, Edited(*ReadBytes(ws.log)));
    std::filesystem::rename(other, ws.log);
    std::filesystem::remove(paused);
    WriteBytes(resume, "");
    const int status = WaitFor(pid);
    std::filesystem::remove(resume);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto log = ReadBytes(ws.log);
    const auto backup = ReadBytes(ws.backup);
    RenameOverOutcome outcome;
    if (code == 0) {
        outcome.when =
            backup == Edited(wholeBackup) ? SavedOver::BeforeTheRead : SavedOver::AfterTheCommit;
        if (ReadBytes(ws.out) != WrittenOutput(kNewPosts, ws.log, ws.backup) ||
            log != Edited(ws.board().newLog)) {
            outcome.failure = "success without the new log and the edit";
        } else if (backup != wholeBackup && backup != Edited(wholeBackup)) {
            outcome.failure = "success without a whole backup";
        }
    } else if (const auto err = ReadBytes(ws.err);
               err != MessageOf(Ending::LogChanged, {{}, ws.log, 0, false}) + "\n" &&
               err != MessageOf(Ending::LogChanged, {{}, ws.log, 0, true}) + "\n") {
        outcome.failure =
            "status " + std::to_string(status) + ": " + ReadBytes(ws.err).value_or("");
    } else if (log != Edited(ws.board().oldLog)) {
        outcome.failure = "refused, but the other program's log is not in place";
    } else if (backup != kPreviousBackup && backup != wholeBackup) {
        outcome.failure = "refused, and the backup is neither the previous one nor whole";
    }
    if (outcome.failure.empty() &&
        ws.Names() != std::vector<std::string>{"log.bak", "log.html", "page.html"}) {
        outcome.failure = "files left beside the log";
    }
    return outcome;
}

TEST(RenameOverSweep, TheOtherProgramsSaveIsNeverLost)
{
    for (const bool crLf : {true, false}) {
        SCOPED_TRACE(crLf ? "CR LF log" : "LF log");
        const int posts = PostsFor(1u << 20);
        Board board(posts);
        board.oldLog = BoardLog(posts, crLf);
        std::chrono::microseconds took{};
        const auto calls = RecordCalls(took, board);
        ASSERT_FALSE(calls.empty());
        std::vector<RenameOverOutcome> outcomes(calls.size());
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; ++w) {
            workers.emplace_back([&] {
                const Workspace ws(board);
                for (std::size_t i = next++; i < calls.size(); i = next++) {
                    outcomes[i] = SaveOverAt(ws, BoardLog(posts), static_cast<long>(i + 1));
                }
            });
        }
        for (auto& worker : workers) {
            worker.join();
        }
        std::map<SavedOver, int> count;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(outcomes[i].failure, "")
                << "saved over before call " << i + 1 << " (" << calls[i] << ")";
            ++count[outcomes[i].when];
            // The three come in this order, each at consecutive calls.
            EXPECT_TRUE(i == 0 || outcomes[i - 1].when <= outcomes[i].when)
                << "saved over before call " << i + 1 << " (" << calls[i] << ")";
        }
        std::cout << (crLf ? "CR LF" : "LF") << " log: " << calls.size()
                  << " points: " << count[SavedOver::BeforeTheRead] << " before the read, "
                  << count[SavedOver::Refused] << " refused, " << count[SavedOver::AfterTheCommit]
                  << " after the commit\n";
        EXPECT_GT(count[SavedOver::Refused], 0);
        EXPECT_GT(count[SavedOver::AfterTheCommit], 0);
    }
}

}  // namespace
}  // namespace tarvoli::testing
