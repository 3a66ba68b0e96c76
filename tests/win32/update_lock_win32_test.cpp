// The seam calls that keep runs apart and clean up after killed ones, on Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>

#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using std::chrono::milliseconds;
using testing::Exists;
using testing::TempDir;
using testing::WriteBytes;

// Whether another thread (a mutex is its holder's thread's) gets the lock within `wait`.
bool OtherThreadGets(FileSystem& fs, const std::string& path, milliseconds wait)
{
    // The result is a temporary, so a lock that was won is given up again inside the thread.
    // Joining before the return makes `got` readable here.
    bool got = false;
    std::thread other([&] { got = static_cast<bool>(fs.LockForUpdate(path, wait)); });
    other.join();
    return got;
}

// A process id that no process has now: a child's, after it ended.
DWORD GonePid()
{
    // CreateProcessW may write into its command line, so this has to be an array and not a
    // literal.
    wchar_t command[] = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
        return 0;
    // The id counts as gone only after the process has ended and the handles to it are closed, as
    // an open handle keeps the process object and its id in use. A failed start returns 0, which
    // the caller checks.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}

TEST(UpdateLockWin32, ASecondHolderWaitsForTheFirst)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("log.html");
    WriteBytes(log, "old\r\n");
    auto first = fs->LockForUpdate(log, milliseconds(0));
    ASSERT_TRUE(first);
    // Another name of the same folder (letter case) is the same lock.
    std::string upper = log;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Held by this thread throughout, the lock makes the other one run out its 50 ms.
    EXPECT_FALSE(OtherThreadGets(*fs, upper, milliseconds(50)));
    // After the release a wait of zero must be enough.
    first.lock.reset();
    EXPECT_TRUE(OtherThreadGets(*fs, log, milliseconds(0)));
}

TEST(UpdateLockWin32, HoldsWhileTheLogIsReplaced)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("log.html");
    WriteBytes(log, "old\r\n");
    // Stays in scope to the end of the test, so the lock is still held after the commit.
    const auto held = fs->LockForUpdate(log, milliseconds(0));
    ASSERT_TRUE(held);
    auto replacement = fs->CreateReplacement(log);
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->Write("new\r\n", 5));
    ASSERT_EQ(replacement->Commit(), ReplacementFile::Committed::Done);
    // The log's name now leads to a new file, and the lock must not have gone with the old one.
    EXPECT_FALSE(OtherThreadGets(*fs, log, milliseconds(0)));
}

TEST(RemoveStaleReplacementsWin32, OnlyOurLeftoversOfGoneProcesses)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const DWORD gonePid = GonePid();
    ASSERT_NE(gonePid, 0u);
    const std::string gone = std::to_string(gonePid);
    const std::string self = std::to_string(GetCurrentProcessId());
    WriteBytes(dir.File("log.html"), "log\r\n");
    // The name is built from the log's name, the writer's process id, a number and the ending.
    const std::string stale = dir.File("log.html.tvl" + gone + "-123.tmp");
    WriteBytes(stale, "killed run");
    // Each of these departs from the stale name in a single part: the process id, the number or
    // the log's name.
    const std::string kept[] = {
        dir.File("log.html.tvl" + self + "-123.tmp"),  // this run's
        dir.File("log.html.tvl" + gone + "-12x.tmp"),  // not our naming
        dir.File("other.html.tvl" + gone + "-123.tmp"),
    };
    for (const auto& path : kept)
        WriteBytes(path, "kept");
    fs->RemoveStaleReplacements(dir.File("log.html"));
    EXPECT_FALSE(Exists(stale));
    for (const auto& path : kept)
        EXPECT_TRUE(Exists(path)) << path;
    // The log itself shares the prefix and must survive too.
    EXPECT_TRUE(Exists(dir.File("log.html")));
}

}  // namespace
}  // namespace tarvoli
