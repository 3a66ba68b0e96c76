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
    first.lock.reset();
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
    ASSERT_EQ(replacement->Commit(), ReplacementFile::Committed::Done);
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

// Names of files beside `dir`'s "log.html" that are not "log.html" itself.
std::vector<std::string> OthersBesideLog(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename() != "log.html") {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

TEST(RemoveStaleReplacements, OnlyOurLeftoversOfGoneRuns)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string gone = std::to_string(GonePid());
    const std::string self = std::to_string(getpid());
    const std::string token = "0123456789abcdef";
    WriteBytes(dir.File("log.html"), "log\r\n");
    // Being written by this process now: locked, whatever its name says.
    const auto live = fs->CreateReplacement(dir.File("log.html"));
    ASSERT_TRUE(live);
    const std::vector<std::string> liveNames = OthersBesideLog(dir);
    ASSERT_EQ(liveNames.size(), 1u);
    const std::vector<std::string> removed{
        ".log.html.tarvoli-" + gone + "-0",
        ".log.html.tarvoli-" + gone + "-17",
        ".log.html.tarvoli-" + gone + "-" + token + "-3",
        // A killed run that had this process's id (pid 1 in a container, or a reused id).
        ".log.html.tarvoli-" + self + "-0",
        ".log.html.tarvoli-" + self + "-" + token + "-0",
    };
    std::vector<std::string> kept{
        liveNames[0],
        ".log.html.tarvoli-1-0",  // a live process, which may not have locked it yet
        ".log.html.tarvoli-" + gone,
        ".log.html.tarvoli-" + gone + "-0x",
        ".log.html.tarvoli-" + gone + "-" + token.substr(1) + "-0",
        ".other.html.tarvoli-" + gone + "-0",
        "log.html",
        "log.html.tarvoli-" + gone + "-0",
    };
    for (const auto& name : removed) {
        WriteBytes(dir.File(name), "killed run");
    }
    for (std::size_t i = 1; i < kept.size(); ++i) {
        if (kept[i] != "log.html") {
            WriteBytes(dir.File(kept[i]), "not a leftover of ours");
        }
    }
    std::filesystem::create_directory(dir.path() / (".log.html.tarvoli-" + gone + "-1"));
    kept.push_back(".log.html.tarvoli-" + gone + "-1");

    fs->RemoveStaleReplacements(dir.File("log.html"));

    std::sort(kept.begin(), kept.end());
    std::string listing;
    for (const auto& name : kept) {
        listing += name + "\n";
    }
    EXPECT_EQ(dir.Listing(), listing);
}

TEST(CreateReplacement, ALeftoverWithOurOwnIdDoesNotBlockTheNextRun)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    WriteBytes(dir.File("log.html"), "old\r\n");
    // What a killed run with this process's id left: every name it could have used.
    {
        const auto killed = fs->CreateReplacement(dir.File("log.html"));
        ASSERT_TRUE(killed);
        const std::string name = OthersBesideLog(dir).at(0);
        const std::string prefix = name.substr(0, name.rfind(".tarvoli-") + 9);
        for (int n = 0; n < 64; ++n) {
            WriteBytes(dir.File(prefix + std::to_string(getpid()) + "-" + std::to_string(n)),
                       "killed run");
        }
    }
    ASSERT_EQ(OthersBesideLog(dir).size(), 64u);
    auto replacement = fs->CreateReplacement(dir.File("log.html"));
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->Write("new\r\n", 5));
    ASSERT_EQ(replacement->Commit(), ReplacementFile::Committed::Done);
    EXPECT_FILE_BYTES(dir.File("log.html"), "new\r\n");
    fs->RemoveStaleReplacements(dir.File("log.html"));
    EXPECT_EQ(dir.Listing(), "log.html\n");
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
    ASSERT_EQ(replacement->Commit(), ReplacementFile::Committed::Done);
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
