// Runs updates in a child process (update_child) and ends it abruptly just before each call
// that touches a file, the steps of the commit among them. After every kill the log is its old
// or its new version and never missing, the backup the previous one or a whole copy, and the
// next run gives the new log and removes what the killed one left, and nothing else.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "system/win32/wide_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"
#include "tests/win32/update_child_status.h"

namespace tarvoli::testing {
namespace {

// A backup of this log, as an update takes one to replace: the base log it began as.
const std::string kPreviousBackup = BoardLog(0);

std::string WithBareLineFeeds(std::string text)
{
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 1);
    }
    return text;
}

// A log of the sample board, the page that brings it new posts, and the log that updating
// it in this process gives.
struct Versions {
    std::string page;
    std::string oldLog;
    std::string newLog;
    std::string wholeBackup;  // of the old log, as a text-mode copy
};

Versions MakeVersions(bool bareLineFeeds, int posts = 30)
{
    const TempDir scratch;
    const auto fs = MakeSystemFileSystem();
    const BoardProfile profile = SampleProfile();
    const std::string page = scratch.File("page.html");
    const std::string log = scratch.File("log.html");
    std::vector<int> older;
    for (int n = posts; n >= 1; --n) {
        older.push_back(n);
    }
    WriteBytes(page, CrLf(SamplePageOf(older)));
    EXPECT_EQ(CreateBaseLog(*fs, page, log, &profile, ExistingLog::Keep).ending,
              Ending::BaseLogCreated);
    EXPECT_EQ(UpdateLog(*fs, page, log, scratch.File("first.bak")).ending, Ending::WritingFinished);
    Versions versions;
    versions.oldLog = *ReadBytes(log);
    if (bareLineFeeds) {
        versions.oldLog = WithBareLineFeeds(versions.oldLog);
        WriteBytes(log, versions.oldLog);
    }
    versions.page = CrLf(SamplePageOf({posts + 4, posts + 3, posts + 2, posts + 1, posts}));
    WriteBytes(page, versions.page);
    EXPECT_EQ(UpdateLog(*fs, page, log, scratch.File("second.bak")).ending,
              Ending::WritingFinished);
    versions.newLog = *ReadBytes(log);
    versions.wholeBackup = *ReadBytes(scratch.File("second.bak"));
    return versions;
}

std::wstring Quoted(const std::string& text)
{
    return L"\"" + WideFromUtf8(text).value() + L"\"";
}

std::string ChildProgram()
{
    const std::string path = TARVOLI_UPDATE_CHILD;
    // Under Wine the Linux root is drive Z:.
    return path.starts_with("/") ? "Z:" + path : path;
}

// Runs update_child with `args` and gives its exit status.
DWORD RunChild(const std::vector<std::string>& args)
{
    std::wstring line = Quoted(ChildProgram());
    for (const auto& arg : args) {
        line += L" " + Quoted(arg);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Wine now and then fails a start under load; the kill sweep is about the child's run.
    bool started = false;
    DWORD error = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process) != 0;
        if (!started) {
            error = GetLastError();
            Sleep(200);
        }
    }
    if (!started) {
        ADD_FAILURE() << "cannot start " << ChildProgram() << " (error " << error << ")";
        return kNotRunnable;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = kNotRunnable;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

class Workspace {
public:
    explicit Workspace(const Versions& versions) : versions_(versions) {}

    void Reset() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            std::filesystem::remove(entry.path());
        }
        WriteBytes(page, versions_.page);
        WriteBytes(log, versions_.oldLog);
        WriteBytes(backup, kPreviousBackup);
    }

    DWORD Update(std::vector<std::string> options = {}) const
    {
        options.insert(options.end(), {page, log, backup});
        return RunChild(options);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            const auto name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // What is wrong after a run that was killed, and the clean run after it; empty when
    // nothing is.
    std::string CheckAfterKill() const
    {
        const auto afterKill = ReadBytes(log);
        if (!afterKill) {
            return "no log";
        }
        if (*afterKill != versions_.oldLog && *afterKill != versions_.newLog) {
            return "log is neither old nor new: " + ByteDiff(versions_.newLog, *afterKill);
        }
        const auto backupAfterKill = ReadBytes(backup);
        if (backupAfterKill != kPreviousBackup && backupAfterKill != versions_.wholeBackup) {
            return "backup is neither the previous one nor whole";
        }
        if (*afterKill == versions_.newLog && backupAfterKill != versions_.wholeBackup) {
            return "the new log is in place without a whole backup";
        }
        const std::regex leftover(R"((log\.html|log\.bak)\.tarvoli-[0-9]+-[0-9a-f]{8}\.tmp)");
        for (const auto& name : Names()) {
            if (name != "log.html" && name != "log.bak" && name != "page.html" &&
                !std::regex_match(name, leftover)) {
                return "unexpected file " + name;
            }
        }
        const DWORD again = Update();
        if (again != kWritten && !(again == kNothingNew && *afterKill == versions_.newLog)) {
            return "the run after the kill ended with " + std::to_string(again);
        }
        if (ReadBytes(log) != versions_.newLog) {
            return "the run after the kill did not give the new log";
        }
        if (ReadBytes(backup) != versions_.wholeBackup) {
            return "the run after the kill left no whole backup";
        }
        if (Names() != std::vector<std::string>{"log.bak", "log.html", "page.html"}) {
            return "leftovers remain after the next run";
        }
        return {};
    }

    const Versions& versions() const { return versions_; }

private:
    TempDir dir_;
    const Versions& versions_;

public:
    const std::string page = dir_.File("page.html");
    const std::string log = dir_.File("log.html");
    const std::string backup = dir_.File("log.bak");
};

std::vector<std::string> RecordCalls(const Workspace& ws)
{
    ws.Reset();
    const TempDir traceDir;
    const std::string trace = traceDir.File("calls.txt");
    EXPECT_EQ(ws.Update({"--trace", trace}), static_cast<DWORD>(kWritten));
    EXPECT_EQ(ReadBytes(ws.log), ws.versions().newLog);
    EXPECT_EQ(ReadBytes(ws.backup), ws.versions().wholeBackup);
    std::vector<std::string> calls;
    const std::string text = ReadBytes(trace).value_or("");
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        calls.push_back(text.substr(at, end - at));
    }
    return calls;
}

struct KillCase {
    const char* name;
    bool bareLineFeeds;  // the backup is then copied before the rewrite
    int posts;           // in the old log
};

void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommitKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(CommitKillTest, EveryCallOfAnUpdate)
{
    const Versions versions = MakeVersions(GetParam().bareLineFeeds, GetParam().posts);
    ASSERT_NE(versions.oldLog, versions.newLog);
    const Workspace ws(versions);
    const auto calls = RecordCalls(ws);
    // The backup and the log are each put in place by a rename.
    ASSERT_GE(std::count(calls.begin(), calls.end(), "MoveFileExW"), 2);
    int killed = 0;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        ws.Reset();
        const DWORD status = ws.Update({"--kill-at", std::to_string(n)});
        if (status != kKilled) {
            ADD_FAILURE() << "call " << n << " (" << calls[n - 1] << "): ended with " << status;
            continue;
        }
        ++killed;
        const std::string failure = ws.CheckAfterKill();
        EXPECT_EQ(failure, "") << "killed before call " << n << " (" << calls[n - 1] << ")";
    }
    std::cout << calls.size() << " calls, " << killed << " killed\n";
    EXPECT_EQ(killed, static_cast<int>(calls.size()));
    RecordProperty("kills", killed);
}

// Past 6000 posts the log is longer than one write (256 KiB), so that kills fall between
// the writes of the backup and of the new log too.
INSTANTIATE_TEST_SUITE_P(Logs, CommitKillTest,
                         ::testing::Values(KillCase{"CrLf", false, 30},
                                           KillCase{"BareLineFeeds", true, 30},
                                           KillCase{"LongerThanOneWrite", false, 6000}),
                         [](const auto& test) { return std::string(test.param.name); });

// Another program holds the log open, as an editor does: the log cannot be replaced, the
// run says so, and the log stays as it was, with the backup a whole copy of it.
TEST(CommitRefused, ALogHeldOpenElsewhereIsLeftAsItWas)
{
    const Versions versions = MakeVersions(false);
    const Workspace ws(versions);
    ws.Reset();
    const HANDLE editor = CreateFileW(WideFromUtf8(ws.log).value().c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ws.Update(), static_cast<DWORD>(kOtherEnding));
    CloseHandle(editor);
    EXPECT_EQ(ByteDiff(versions.oldLog, ReadBytes(ws.log).value_or("")), "");
    EXPECT_EQ(ReadBytes(ws.backup), versions.wholeBackup);
    EXPECT_EQ(ws.Names(), (std::vector<std::string>{"log.bak", "log.html", "page.html"}));
}

}  // namespace
}  // namespace tarvoli::testing
