// The seam calls that keep runs apart and clean up after killed ones, on this system.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/case_label.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_board.h"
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

using Committed = ReplacementFile::Committed;

// The commit of a new file whose folder was renamed after the file was made.
struct MovedFolderCase {
    const char* name;
    bool asNew;
};

using ::tarvoli::testing::PrintTo;

class MovedFolder : public ::testing::TestWithParam<MovedFolderCase> {};

TEST_P(MovedFolder, TheCommitReachesTheFolderTheFileWasMadeIn)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    std::filesystem::create_directory(dir.path() / "logs");
    if (!GetParam().asNew) {
        WriteBytes(dir.File("logs/log.html"), "old\r\n");
    }
    auto replacement = fs->CreateReplacement(dir.File("logs/log.html"));
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->Write("new\r\n", 5));
    std::filesystem::rename(dir.path() / "logs", dir.path() / "moved");
    EXPECT_EQ(GetParam().asNew ? replacement->CommitAsNew() : replacement->Commit(),
              Committed::Done);
    replacement.reset();
    EXPECT_FILE_BYTES(dir.File("moved/log.html"), "new\r\n");
    EXPECT_EQ(dir.Listing(), "moved\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "moved"),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(Commits, MovedFolder,
                         ::testing::Values(MovedFolderCase{"Replacing", false},
                                           MovedFolderCase{"AsNew", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(CommitAsNew, NeverReplacesAFileThatIsThere)
{
    struct Case {
        const char* name;
        const char* before;  // null: no file there
        Committed committed;
        const char* after;
    };
    const Case cases[] = {
        {"no file", nullptr, Committed::Done, "new\r\n"},
        {"a file", "there\r\n", Committed::NameTaken, "there\r\n"},
        {"an empty file", "", Committed::NameTaken, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto fs = MakeSystemFileSystem();
        const std::string log = dir.File("log.html");
        auto replacement = fs->CreateReplacement(log);
        ASSERT_TRUE(replacement);
        // Put there after the new file was made, as another program might.
        if (c.before != nullptr) {
            WriteBytes(log, c.before);
        }
        ASSERT_TRUE(replacement->Write("new\r\n", 5));
        EXPECT_EQ(replacement->CommitAsNew(), c.committed) << c.name;
        replacement.reset();
        EXPECT_FILE_BYTES(log, c.after);
        EXPECT_EQ(dir.Listing(), "log.html\n") << c.name;
    }
}

TEST(UpdateLock, TwoHardLinksInTwoFoldersShareOneLock)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    std::filesystem::create_directory(dir.path() / "a");
    std::filesystem::create_directory(dir.path() / "b");
    WriteBytes(dir.File("a/log.html"), "old\r\n");
    std::filesystem::create_hard_link(dir.path() / "a/log.html", dir.path() / "b/log.html");
    auto held = fs->LockForUpdate(dir.File("a/log.html"), milliseconds(0));
    ASSERT_TRUE(held);
    const LockAttempt other = fs->LockForUpdate(dir.File("b/log.html"), milliseconds(50));
    EXPECT_EQ(other.status, LockAttempt::Status::Busy);
    held.lock.reset();
    EXPECT_TRUE(fs->LockForUpdate(dir.File("b/log.html"), milliseconds(0)));
}

// Runs `check` as a user without the right to bypass permissions ("nobody" in `groups`
// when this test runs as root); its result, or -1 when it could not be run so.
int AsOrdinaryUser(const std::function<int()>& check, const std::vector<gid_t>& groups = {})
{
    if (geteuid() != 0) {
        return groups.empty() ? check() : -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (setgroups(groups.size(), groups.data()) != 0 || setgid(kNobody) != 0 ||
            setuid(kNobody) != 0) {
            _exit(100);
        }
        _exit(check());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 100 ? WEXITSTATUS(status) : -1;
}

// A folder that others may enter, for the checks that run as another user.
void OpenToAll(const std::filesystem::path& folder)
{
    std::filesystem::permissions(folder, std::filesystem::perms::all);
}

TEST(UpdateLock, AFolderThatCannotBeReadEndsTheCommandBeforeAnythingChanges)
{
    // The user may write in the folder and enter it, but not read it (chmod 333).
    TempDir dir;
    OpenToAll(dir.path());
    const std::filesystem::path folder = dir.path() / "logs";
    std::filesystem::create_directory(folder);
    const std::string log = dir.File("logs/log.html");
    const std::string page = dir.File("page.html");
    WriteBytes(page, CrLf(SamplePageOf({3, 2, 1})));
    WriteBytes(log, SampleBaseLog());
    std::filesystem::permissions(log, std::filesystem::perms::all);
    std::filesystem::permissions(folder, static_cast<std::filesystem::perms>(0333));
    const BoardProfile profile = SampleProfile();
    const int result = AsOrdinaryUser([&] {
        const auto fs = MakeSystemFileSystem();
        if (fs->LockForUpdate(log, milliseconds(0)).status !=
            LockAttempt::Status::FolderUnreadable) {
            return 1;
        }
        Warnings warnings;
        if (UpdateLog(*fs, page, log, dir.File("logs/log.bak"), &warnings) !=
            Ending::FolderUnreadable) {
            return 2;
        }
        if (CreateBaseLog(*fs, page, dir.File("logs/new.html"), &profile, ExistingLog::Keep) !=
            Ending::FolderUnreadable) {
            return 3;
        }
        return 0;
    });
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(result, 0);
    EXPECT_FILE_BYTES(log, SampleBaseLog());
    EXPECT_EQ(dir.Listing(), "logs\npage.html\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"log.html"});
}

TEST(CreateReplacement, AMemberOfASharedLogsGroupKeepsTheGroup)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give the log to another owner and group";
    }
    constexpr gid_t kShared = 4242;  // no other user's group: only the log has it
    TempDir dir;
    OpenToAll(dir.path());
    const std::filesystem::path folder = dir.path() / "shared";
    std::filesystem::create_directory(folder);
    const std::string log = dir.File("shared/log.html");
    WriteBytes(log, "old\r\n");
    ASSERT_EQ(chown(folder.c_str(), 0, kShared), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0770), 0);
    ASSERT_EQ(chown(log.c_str(), 0, kShared), 0);
    ASSERT_EQ(chmod(log.c_str(), 0660), 0);
    const int result = AsOrdinaryUser(
        [&] {
            const auto fs = MakeSystemFileSystem();
            auto replacement = fs->CreateReplacement(log);
            return replacement && replacement->Write("new\r\n", 5) &&
                           replacement->Commit() == Committed::Done
                       ? 0
                       : 1;
        },
        {kShared});
    ASSERT_EQ(result, 0);
    struct stat st {};
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    EXPECT_FILE_BYTES(log, "new\r\n");
    EXPECT_EQ(st.st_gid, kShared);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}

// The backup of a private log is as private as the log, whichever way it is made.
struct PrivateLogCase {
    const char* name;
    bool crLfLog;  // CR LF: the old file becomes the backup; otherwise it is copied
};

class PrivateLog : public ::testing::TestWithParam<PrivateLogCase> {};

TEST_P(PrivateLog, TheBackupGetsTheLogsMode)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    const std::string page = dir.File("page.html");
    const std::string oldLog = GetParam().crLfLog ? SampleBaseLog() : ToLf(SampleBaseLog());
    WriteBytes(log, oldLog);
    WriteBytes(backup, "a backup anyone may read\r\n");
    WriteBytes(page, CrLf(SamplePageOf({2, 1})));
    ASSERT_EQ(chmod(log.c_str(), 0600), 0);
    ASSERT_EQ(chmod(backup.c_str(), 0644), 0);
    ASSERT_EQ(UpdateLog(*fs, page, log, backup), Ending::WritingFinished);
    struct stat st {};
    ASSERT_EQ(stat(backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(dir.Listing(), "log.bak\nlog.html\npage.html\n");
}

INSTANTIATE_TEST_SUITE_P(Logs, PrivateLog,
                         ::testing::Values(PrivateLogCase{"CrLfLog", true},
                                           PrivateLogCase{"LfLog", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// A folder mounted a second time elsewhere (mount --bind); only root can mount.
class BindMount {
public:
    BindMount(const std::filesystem::path& from, const std::filesystem::path& at) : at_(at)
    {
        std::filesystem::create_directory(at_);
        mounted_ = mount(from.c_str(), at_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount()
    {
        if (mounted_) {
            umount2(at_.c_str(), MNT_DETACH);
        }
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

TEST(CommitKeepingOld, ABackupOnABindMountOfTheSameFileSystemIsCopied)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "backups");
    const BindMount bound(dir.path() / "backups", dir.path() / "bound");
    if (!bound.Mounted()) {
        GTEST_SKIP() << "cannot bind a folder here (needs root)";
    }
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("bound/log.bak");
    const std::string page = dir.File("page.html");
    WriteBytes(log, SampleBaseLog());  // CR LF: the old file would be moved, not copied
    WriteBytes(page, CrLf(SamplePageOf({2, 1})));
    ASSERT_EQ(UpdateLog(*fs, page, log, backup), Ending::WritingFinished);
    EXPECT_FILE_BYTES(backup, SampleBaseLog());
    EXPECT_EQ(dir.Listing(), "backups\nbound\nlog.html\npage.html\n");
    const auto newLog = ReadBytes(log);
    ASSERT_TRUE(newLog);
    EXPECT_NE(*newLog, SampleBaseLog());
}

}  // namespace
}  // namespace tarvoli::testing
