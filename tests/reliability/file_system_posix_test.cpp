// The seam calls that keep runs apart and clean up after killed ones, on this system.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

using std::chrono::milliseconds;

// A process id that no process has now: a child's, after it ended.
pid_t GonePid()
{
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(UpdateLock, ASecondHolderWaitsForTheFirst)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("log.html");
    WriteBytes(log, "old\r\n");
    auto first = fs->LockForUpdate(log, milliseconds(0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(fs->LockForUpdate(log, milliseconds(50)));
    first.reset();
    EXPECT_TRUE(fs->LockForUpdate(log, milliseconds(0)));
}

TEST(UpdateLock, HoldsWhileTheLogIsReplaced)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("log.html");
    WriteBytes(log, "old\r\n");
    const auto held = fs->LockForUpdate(log, milliseconds(0));
    ASSERT_TRUE(held);
    auto replacement = fs->CreateReplacement(log);
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->Write("new\r\n", 5));
    ASSERT_TRUE(replacement->Commit());
    EXPECT_FALSE(fs->LockForUpdate(log, milliseconds(0)));
}

TEST(UpdateLock, ALinkAndItsFileShareOneLock)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    std::filesystem::create_directory(dir.path() / "logs");
    const std::string log = dir.File("logs/log.html");
    WriteBytes(log, "old\r\n");
    std::filesystem::create_symlink(log, dir.path() / "link.html");
    const auto held = fs->LockForUpdate(dir.File("link.html"), milliseconds(0));
    ASSERT_TRUE(held);
    EXPECT_FALSE(fs->LockForUpdate(log, milliseconds(0)));
}

TEST(UpdateLock, AMissingFolderDoesNotBlock)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("missing/log.html");
    const auto first = fs->LockForUpdate(log, milliseconds(0));
    EXPECT_TRUE(first);
    EXPECT_TRUE(fs->LockForUpdate(log, milliseconds(0)));
}

TEST(RemoveStaleReplacements, OnlyOurLeftoversOfGoneProcesses)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string gone = std::to_string(GonePid());
    const std::string self = std::to_string(getpid());
    WriteBytes(dir.File("log.html"), "log\r\n");
    WriteBytes(dir.File(".log.html.tarvoli-" + gone + "-0"), "killed run");
    WriteBytes(dir.File(".log.html.tarvoli-" + gone + "-17"), "killed run");
    WriteBytes(dir.File(".log.html.tarvoli-" + self + "-0"), "this run");
    WriteBytes(dir.File(".log.html.tarvoli-1-0"), "a live process");
    WriteBytes(dir.File(".log.html.tarvoli-" + gone + "-0x"), "not our naming");
    WriteBytes(dir.File(".log.html.tarvoli-" + gone), "not our naming");
    WriteBytes(dir.File(".other.html.tarvoli-" + gone + "-0"), "another file's");
    WriteBytes(dir.File("log.html.tarvoli-" + gone + "-0"), "not our naming");
    std::filesystem::create_directory(dir.path() / (".log.html.tarvoli-" + gone + "-1"));

    fs->RemoveStaleReplacements(dir.File("log.html"));

    EXPECT_FALSE(Exists(dir.File(".log.html.tarvoli-" + gone + "-0")));
    EXPECT_FALSE(Exists(dir.File(".log.html.tarvoli-" + gone + "-17")));
    std::vector<std::string> kept{".log.html.tarvoli-1-0",
                                  ".log.html.tarvoli-" + gone,
                                  ".log.html.tarvoli-" + gone + "-0x",
                                  ".log.html.tarvoli-" + gone + "-1",
                                  ".log.html.tarvoli-" + self + "-0",
                                  ".other.html.tarvoli-" + gone + "-0",
                                  "log.html",
                                  "log.html.tarvoli-" + gone + "-0"};
    std::sort(kept.begin(), kept.end());
    std::string listing;
    for (const auto& name : kept) {
        listing += name + "\n";
    }
    EXPECT_EQ(dir.Listing(), listing);
}

TEST(RemoveStaleReplacements, BesideTheFileALinkNames)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    std::filesystem::create_directory(dir.path() / "logs");
    WriteBytes(dir.File("logs/log.html"), "log\r\n");
    std::filesystem::create_symlink("logs/log.html", dir.path() / "link.html");
    const std::string leftover =
        dir.File("logs/.log.html.tarvoli-" + std::to_string(GonePid()) + "-0");
    WriteBytes(leftover, "killed run");
    fs->RemoveStaleReplacements(dir.File("link.html"));
    EXPECT_FALSE(Exists(leftover));
    EXPECT_TRUE(Exists(dir.File("logs/log.html")));
}

TEST(CreateReplacement, AFileWithALongNameCanBeReplaced)
{
    // Its new file's name would pass 255 bytes if the whole name went into it.
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string name(250, 'n');
    const std::string log = dir.File(name);
    WriteBytes(log, "old\r\n");
    auto replacement = fs->CreateReplacement(log);
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->Write("new\r\n", 5));
    ASSERT_TRUE(replacement->Commit());
    EXPECT_FILE_BYTES(log, "new\r\n");
    EXPECT_EQ(dir.Listing(), name + "\n");
}

TEST(RemoveStaleReplacements, LeftoversOfAFileWithALongName)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string name(250, 'n');
    WriteBytes(dir.File(name), "log\r\n");
    // What a killed run leaves: made the way the run made it, then left.
    auto replacement = fs->CreateReplacement(dir.File(name));
    ASSERT_TRUE(replacement);
    std::string leftover;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename() != name) {
            leftover = entry.path().filename().string();
        }
    }
    ASSERT_FALSE(leftover.empty());
    const std::string gone =
        leftover.substr(0, leftover.rfind(".tarvoli-") + 9) + std::to_string(GonePid()) + "-0";
    std::filesystem::rename(dir.path() / leftover, dir.path() / gone);
    replacement.reset();
    fs->RemoveStaleReplacements(dir.File(name));
    EXPECT_EQ(dir.Listing(), name + "\n");
}

}  // namespace
}  // namespace tarvoli::testing
