// The seam calls that keep runs apart and clean up after killed ones, on this system.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/case_label.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_system_doubles.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

using std::chrono::milliseconds;
using ::tarvoli::testing::PrintTo;

// A process id that no process has now: a child's, after it ended.
pid_t GonePid()
{
    // The child leaves through _exit, so no exit handler or buffered output of the test process
    // runs a second time in it.
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(0);
    }
    // Reaping the child frees its id. An ended child that is not waited for stays in the process
    // table, and its id would still look alive.
    waitpid(pid, nullptr, 0);
    return pid;
}

// Both attempts come from one process, so the lock must shut out a second holder there too, not
// just another process. The last attempt shows that nothing but the first holder stood in the way.
TEST(UpdateLock, ASecondHolderWaitsForTheFirst)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("log.html");
    WriteBytes(log, "old\r\n");
    auto first = fs->LockForUpdate(log, milliseconds(0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(fs->LockForUpdate(log, milliseconds(50)));
    // The lock lives as long as the object behind `lock`; resetting it is the release, which is
    // why `first` is not const.
    first.lock.reset();
    EXPECT_TRUE(fs->LockForUpdate(log, milliseconds(0)));
}

// After the commit the log's name stands for the new file. A lock tied to nothing but the old file
// would let a second holder in at that moment, while the first is still at work.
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

// The lock is taken through the link and then asked for by the file's own path. The link is in
// another folder than the file, so a lock kept beside the name as given would not be noticed.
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

// The attempt counts as a success though there is no folder to hold a lock in. The second one
// succeeds while `first` is still in scope, so a true result here does not mean that others are
// kept out.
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
    // The order is that of the directory, which is unspecified. Callers rely on the count, or on
    // the one name when there is just one.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename() != "log.html") {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// Leftovers and near misses are put side by side, one cleanup runs, and the folder's whole listing
// is compared. A file goes when its name has the right form, no one holds it, and its id belongs
// to no process that could still be about to lock it.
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
    // Exactly one new name is needed here, because `kept` takes liveNames[0] below.
    ASSERT_EQ(liveNames.size(), 1u);
    // Two forms follow the id: a number, or a 16-character token and a number. With 4321 as the
    // gone id, ".log.html.tarvoli-4321-17" and ".log.html.tarvoli-4321-0123456789abcdef-3" must
    // both go.
    const std::vector<std::string> removed{
        ".log.html.tarvoli-" + gone + "-0",
        ".log.html.tarvoli-" + gone + "-17",
        ".log.html.tarvoli-" + gone + "-" + token + "-3",
        // A killed run that had this process's id (pid 1 in a container, or a reused id).
        ".log.html.tarvoli-" + self + "-0",
        ".log.html.tarvoli-" + self + "-" + token + "-0",
        // Pid 1 never ends: a file of its id that no one holds is a killed run's.
        ".log.html.tarvoli-1-0",
        ".log.html.tarvoli-1-" + token + "-2",
    };
    // After the live file and the parent's, the names each miss the form in one place: no number,
    // a letter after the number, a token of 15 characters instead of 16, another log's name, no
    // leading dot. The list is not const because a folder is added and the names are sorted later.
    std::vector<std::string> kept{
        liveNames[0],
        // A live process that started before the file was written, which may not have
        // locked it yet.
        ".log.html.tarvoli-" + std::to_string(getppid()) + "-0",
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
    // Index 0 is the live file, which `live` has already made and still holds, so the loop starts
    // at 1. "log.html" was written above and keeps its bytes.
    for (std::size_t i = 1; i < kept.size(); ++i) {
        if (kept[i] != "log.html") {
            WriteBytes(dir.File(kept[i]), "not a leftover of ours");
        }
    }
    // The name has the right form and a gone id, but it is a folder, so the cleanup must leave it.
    std::filesystem::create_directory(dir.path() / (".log.html.tarvoli-" + gone + "-1"));
    kept.push_back(".log.html.tarvoli-" + gone + "-1");

    fs->RemoveStaleReplacements(dir.File("log.html"));

    // The expected text is built in sorted order, one name to a line. Names with a leading dot
    // sort before "log.html", since '.' is less than 'l'.
    std::sort(kept.begin(), kept.end());
    std::string listing;
    for (const auto& name : kept) {
        listing += name + "\n";
    }
    EXPECT_EQ(dir.Listing(), listing);
}

// A process alive now that started after the leftover was last written cannot have made it.
TEST(RemoveStaleReplacements, AnIdTakenByAProcessThatStartedLater)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    WriteBytes(dir.File("log.html"), "log\r\n");
    // The child does nothing but stay alive, so that its id is in use during the cleanup. It
    // starts before either file is written.
    const pid_t later = fork();
    if (later == 0) {
        pause();
        _exit(0);
    }
    const std::string leftover = dir.File(".log.html.tarvoli-" + std::to_string(later) + "-0");
    const std::string recent = dir.File(".log.html.tarvoli-" + std::to_string(later) + "-1");
    // Both names carry the same live id and neither file is locked. Their times are what sets them
    // apart.
    WriteBytes(leftover, "killed run");
    WriteBytes(recent, "being written by the live process");
    // Access and modification time both go back 3600 seconds, well before the child started, so
    // the child cannot be the writer. `recent` keeps its time, which is after the start.
    const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, leftover.c_str(), anHourAgo, 0), 0);
    fs->RemoveStaleReplacements(dir.File("log.html"));
    // The child is ended after the cleanup and not before: with a gone id, `recent` would be a
    // leftover too and would be removed.
    kill(later, SIGKILL);
    waitpid(later, nullptr, 0);
    EXPECT_FALSE(Exists(leftover));
    EXPECT_TRUE(Exists(recent));
}

// The names taken are those with this process's id and the numbers 0 to 63. The next new file must
// still find a free name, replace the log, and leave the planted files to the cleanup.
TEST(CreateReplacement, ALeftoverWithOurOwnIdDoesNotBlockTheNextRun)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    WriteBytes(dir.File("log.html"), "old\r\n");
    // What a killed run with this process's id left: every name it could have used.
    {
        // Made just to learn how the new file's name begins. It is dropped at the end of the
        // block, and its file goes with it.
        const auto killed = fs->CreateReplacement(dir.File("log.html"));
        ASSERT_TRUE(killed);
        const std::string name = OthersBesideLog(dir).at(0);
        // The 9 is the length of ".tarvoli-", so a name like ".log.html.tarvoli-4321-0" is cut to
        // ".log.html.tarvoli-". Searching from the end keeps a log whose own name contains that
        // text from being cut too early.
        const std::string prefix = name.substr(0, name.rfind(".tarvoli-") + 9);
        for (int n = 0; n < 64; ++n) {
            WriteBytes(dir.File(prefix + std::to_string(getpid()) + "-" + std::to_string(n)),
                       "killed run");
        }
    }
    // Exactly 64: the planted files are there, and the file that `killed` made is gone with its
    // handle.
    ASSERT_EQ(OthersBesideLog(dir).size(), 64u);
    auto replacement = fs->CreateReplacement(dir.File("log.html"));
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->Write("new\r\n", 5));
    ASSERT_EQ(replacement->Commit(), ReplacementFile::Committed::Done);
    EXPECT_FILE_BYTES(dir.File("log.html"), "new\r\n");
    // The planted files carry the id of this very process, which is alive. They are removed
    // because no one holds them.
    fs->RemoveStaleReplacements(dir.File("log.html"));
    EXPECT_EQ(dir.Listing(), "log.html\n");
}

// The cleanup is given the link, but it has to look in the folder of the file that the link names,
// and for that file's name: the leftover is in "logs" and begins with ".log.html", not
// ".link.html".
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

// The commit must put the new file at the full name, even though the name used while writing
// cannot contain all of it.
TEST(CreateReplacement, AFileWithALongNameCanBeReplaced)
{
    // Its new file's name would pass 255 bytes if the whole name went into it.
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    // 250 bytes are a valid name by themselves. With a leading dot and the 9 bytes of ".tarvoli-"
    // the name would have 260, before any id or number is added.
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

// The cleanup has to recognise the shortened name as belonging to this log. The test takes that
// name from a real replacement rather than repeating the rule for shortening it.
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
    // Two files are in the folder, the log and the new file; the one that is not the log is the
    // new file.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename() != name) {
            leftover = entry.path().filename().string();
        }
    }
    ASSERT_FALSE(leftover.empty());
    // The part up to and including ".tarvoli-" stays as it was made. What follows is swapped for a
    // gone id and "-0", as a run that has ended would have left it.
    const std::string gone =
        leftover.substr(0, leftover.rfind(".tarvoli-") + 9) + std::to_string(GonePid()) + "-0";
    // The rename has to come before the handle is dropped, because dropping it removes the file
    // under the name it was made with.
    std::filesystem::rename(dir.path() / leftover, dir.path() / gone);
    // The handle must be gone before the cleanup, since a file that is still held counts as being
    // written and is kept.
    replacement.reset();
    fs->RemoveStaleReplacements(dir.File(name));
    EXPECT_EQ(dir.Listing(), name + "\n");
}

using Committed = ReplacementFile::Committed;

// The commit of a new file whose folder was renamed after the file was made.
struct MovedFolderCase {
    const char* name;
    // True: no log exists beforehand and CommitAsNew is called. False: an old log is there and
    // Commit replaces it.
    bool asNew;
};

class MovedFolder : public ::testing::TestWithParam<MovedFolderCase> {};

// The folder is renamed between making the new file and committing it. A commit that looked up
// "logs/log.html" again would find no such folder, so it has to work from the folder the file was
// made in.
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
    // Dropped before the folder is counted, so that whatever the handle still cleans up is done by
    // then.
    replacement.reset();
    EXPECT_FILE_BYTES(dir.File("moved/log.html"), "new\r\n");
    // The listing covers the top level, so this shows that no second "logs" folder was made. The
    // count below shows that "moved" has the log and no temporary file.
    EXPECT_EQ(dir.Listing(), "moved\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "moved"),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(Commits, MovedFolder,
                         ::testing::Values(MovedFolderCase{"Replacing", false},
                                           MovedFolderCase{"AsNew", true}),
                         CaseLabel());

// The new file is made while the name is free, and the name may be taken before the commit.
// CommitAsNew must then report NameTaken and leave what is there.
TEST(CommitAsNew, NeverReplacesAFileThatIsThere)
{
    struct Case {
        const char* name;
        const char* before;  // null: no file there
        Committed committed;
        const char* after;
    };
    // The empty file shows that it is the file's existence that counts and not its size: it too
    // must stay as it is, with no bytes.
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
        // After NameTaken the written file is still around under its temporary name. Dropping the
        // handle removes it, so the listing below is "log.html" alone in each case.
        replacement.reset();
        EXPECT_FILE_BYTES(log, c.after);
        EXPECT_EQ(dir.Listing(), "log.html\n") << c.name;
    }
}

// Two hard links are equal names of one file, and no path leads from one to the other. A lock that
// goes by folder or by resolved path would see two logs here, so it has to go by the file itself.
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
    // The status is checked and not just the failure, because an attempt can also end as
    // FolderUnreadable. Busy says that another holder was waited for, here for up to 50 ms.
    const LockAttempt other = fs->LockForUpdate(dir.File("b/log.html"), milliseconds(50));
    EXPECT_EQ(other.status, LockAttempt::Status::Busy);
    held.lock.reset();
    EXPECT_TRUE(fs->LockForUpdate(dir.File("b/log.html"), milliseconds(0)));
}

// Runs `check` as a user without the right to bypass permissions ("nobody" in `groups`
// when this test runs as root); its result, or -1 when it could not be run so.
int AsOrdinaryUser(const std::function<int()>& check, const std::vector<gid_t>& groups = {})
{
    // Without root the process is an ordinary user already and `check` runs in it directly. It
    // cannot give itself groups, though, so a call that asks for some returns -1.
    if (geteuid() != 0) {
        return groups.empty() ? check() : -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        // The order matters: after setuid the process has no right left to change its groups. An
        // empty `groups` is passed on as well, so the child does not keep root's supplementary
        // groups.
        if (setgroups(groups.size(), groups.data()) != 0 || setgid(kNobody) != 0 ||
            setuid(kNobody) != 0) {
            // 100 is reserved for a failed change of user, so `check` must not return it.
            _exit(100);
        }
        // The result passes through an exit status, which keeps the low 8 bits: 256 would arrive
        // as 0. A failed expectation in the child would not be counted by the parent, so checks
        // report by their number.
        _exit(check());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that was ended by a signal, or that gave 100, is reported as -1, so neither can be
    // taken for a passed check.
    return WIFEXITED(status) && WEXITSTATUS(status) != 100 ? WEXITSTATUS(status) : -1;
}

// A folder that others may enter, for the checks that run as another user.
void OpenToAll(const std::filesystem::path& folder)
{
    // Sets the mode afterwards instead of when the folder is made, so the umask takes nothing away
    // from it.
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
        if (UpdateLog(*fs, page, log, dir.File("logs/log.bak")).ending !=
            Ending::FolderUnreadable) {
            return 2;
        }
        if (CreateBaseLog(*fs, page, dir.File("logs/new.html"), &profile, ExistingLog::Keep)
                .ending != Ending::FolderUnreadable) {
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

// Why a file did not open, as far as this system tells, for a user without the right to
// bypass permissions: each case a file and its folder as that user finds them.
TEST(WhyUnopened, TellsWhatTheSystemKnows)
{
    struct Case {
        const char* name;
        const char* path;   // in the case's folder "f"
        unsigned fileMode;  // 0: no file
        unsigned folderMode;
        Unopened why;
    };
    const Case cases[] = {
        {"no such file", "f/log.html", 0, 0777, Unopened::NoSuchFile},
        {"no such folder", "f/gone/log.html", 0, 0777, Unopened::NoSuchFile},
        {"a new file in a read-only folder", "f/log.bak", 0, 0555, Unopened::ReadOnlyFolder},
        {"a file it may read only", "f/log.html", 0644, 0777, Unopened::NoWriteRight},
        {"a file in a read-only folder", "f/log.html", 0666, 0555, Unopened::ReadOnlyFolder},
        {"a file it may not read", "f/log.html", 0600, 0777, Unopened::NoPermission},
        {"a folder it may not enter", "f/log.html", 0666, 0700, Unopened::NoPermission},
        {"a file it may write", "f/log.html", 0666, 0777, Unopened::Unknown},
        {"a folder, not a file", "f", 0, 0777, Unopened::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        OpenToAll(dir.path());
        std::filesystem::create_directory(dir.path() / "f");
        const std::string path = dir.File(c.path);
        if (c.fileMode != 0) {
            WriteBytes(path, "old\r\n");
            ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        }
        ASSERT_EQ(chmod(dir.File("f").c_str(), c.folderMode), 0);
        const int why = AsOrdinaryUser(
            [&] { return static_cast<int>(MakeSystemFileSystem()->WhyUnopened(path)); });
        chmod(dir.File("f").c_str(), 0700);
        if (why < 0) {
            GTEST_SKIP() << "cannot run as a user without the right to bypass permissions";
        }
        EXPECT_EQ(why, static_cast<int>(c.why));
    }
}

// A file whose update lock another run holds is in use until that run lets go; a reader of
// the file, who cannot block an update, does not make it so.
TEST(WhyUnopened, AFileAnotherRunHoldsIsInUse)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("log.html");
    WriteBytes(log, "old\r\n");
    const int reader = open(log.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(reader, F_OFD_SETLK, &shared), 0);
    EXPECT_EQ(fs->WhyUnopened(log), Unopened::Unknown) << "a reader only";
    {
        auto held = fs->LockForUpdate(log, milliseconds(0));
        ASSERT_TRUE(held);
        EXPECT_EQ(fs->WhyUnopened(log), Unopened::InUse);
    }
    EXPECT_EQ(fs->WhyUnopened(log), Unopened::Unknown) << "let go";
    close(reader);
}

// The log is replaced by a group member who is not its owner. A file made by that user would
// normally get the user's own group, 65534 here, and the other members would lose their access to
// the log.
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
    // Folder and log belong to root and group 4242, with nothing for others (0770 and 0660). The
    // ordinary user gets in through the group passed to AsOrdinaryUser and in no other way.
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
    // Masking with 07777 drops the file type and leaves the permission bits. The owner is not
    // compared: an ordinary user cannot give a file to root.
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
    // A backup of this log that anyone may read.
    WriteBytes(backup, SampleBaseLog());
    WriteBytes(page, CrLf(SamplePageOf({2, 1})));
    ASSERT_EQ(chmod(log.c_str(), 0600), 0);
    ASSERT_EQ(chmod(backup.c_str(), 0644), 0);
    ASSERT_EQ(UpdateLog(*fs, page, log, backup).ending, Ending::WritingFinished);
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
                         CaseLabel());

// A folder mounted a second time elsewhere (mount --bind); only root can mount.
class BindMount {
public:
    // A failed mount is remembered and not reported. Callers must ask Mounted() before relying on
    // it, since `at` is then just an empty folder.
    BindMount(const std::filesystem::path& from, const std::filesystem::path& at) : at_(at)
    {
        std::filesystem::create_directory(at_);
        mounted_ = mount(from.c_str(), at_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount()
    {
        if (mounted_) {
            // MNT_DETACH takes the mount out of the tree at once, even if something in it is still
            // open, where a plain unmount would fail as busy.
            umount2(at_.c_str(), MNT_DETACH);
        }
    }
    // Not copyable, because each copy would unmount the same place in its destructor.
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
    ASSERT_EQ(UpdateLog(*fs, page, log, backup).ending, Ending::WritingFinished);
    EXPECT_FILE_BYTES(backup, SampleBaseLog());
    EXPECT_EQ(dir.Listing(), "backups\nbound\nlog.html\npage.html\n");
    const auto newLog = ReadBytes(log);
    ASSERT_TRUE(newLog);
    EXPECT_NE(*newLog, SampleBaseLog());
}

// Another program saving over `path` as editors do: it writes a new file and renames it over
// the old one, in a process of its own.
void SaveOverByRename(const std::string& path, const std::string& bytes)
{
    // The save comes from another process, so it does not pass through the objects this test
    // holds. The path then names a different file, although the name has not changed.
    const pid_t pid = fork();
    if (pid == 0) {
        // Beside the target, so that the rename stays within one folder and takes the old file's
        // place in one step.
        const std::string temp = path + ".editor-save";
        WriteBytes(temp, bytes);
        _exit(rename(temp.c_str(), path.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

FileState StateOfFile(FileSystem& fs, const std::string& path)
{
    // If the file cannot be opened or described, the failure is recorded with the path and the
    // default state is returned; the caller goes on.
    FileState state;
    const auto file = fs.OpenRead(path);
    EXPECT_TRUE(file && file->Describe(state)) << path;
    return state;
}

// The commits that replace only the file that was read, with and without keeping it as the
// backup, and with and without another program saving over it before the commit.
struct CheckedCommitCase {
    const char* name;
    // Chooses CommitKeepingOld with a backup path over plain Commit.
    bool keepingOld;
    // When true, the name stands for another file by the time of the commit, and the commit must
    // refuse with NameChanged.
    bool savedOver;
};

class CheckedCommit : public ::testing::TestWithParam<CheckedCommitCase> {};

// The state read at the start is handed to the commit, which compares it with what the name stands
// for by then. If they differ, neither the log nor the backup may change, or the editor's save
// would be lost.
TEST_P(CheckedCommit, ReplacesOnlyTheFileThatWasRead)
{
    const CheckedCommitCase& c = GetParam();
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    WriteBytes(log, "old log\r\n");
    WriteBytes(backup, "previous backup\r\n");
    // Taken before the new file is made, as a command does that reads the log first and then
    // writes its successor.
    const FileState read = StateOfFile(*fs, log);
    auto replacement = fs->CreateReplacement(log);
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->Write("new log\r\n", 9));
    if (c.savedOver) {
        SaveOverByRename(log, "the editor's save\r\n");
    }
    if (c.keepingOld) {
        EXPECT_EQ(replacement->CommitKeepingOld(backup, read),
                  c.savedOver ? ReplacementFile::Kept::NameChanged : ReplacementFile::Kept::Done);
    } else {
        EXPECT_EQ(replacement->Commit(read),
                  c.savedOver ? Committed::NameChanged : Committed::Done);
    }
    if (c.savedOver) {
        // The refused file still has its temporary name. It must be gone before the listing at the
        // end, which allows just the log and the backup.
        replacement.reset();
        EXPECT_FILE_BYTES(log, "the editor's save\r\n");
        EXPECT_FILE_BYTES(backup, "previous backup\r\n");
    } else {
        EXPECT_FILE_BYTES(log, "new log\r\n");
        EXPECT_FILE_BYTES(backup, c.keepingOld ? "old log\r\n" : "previous backup\r\n");
        // What the core compares a file opened there again with.
        FileState committed;
        // Describe must still work after the commit, and give the state that a fresh open of the
        // log sees. It needs the handle, so the reset comes after it.
        ASSERT_TRUE(replacement->Describe(committed));
        EXPECT_EQ(committed, StateOfFile(*fs, log));
        replacement.reset();
    }
    EXPECT_EQ(dir.Listing(), "log.bak\nlog.html\n");
}

INSTANTIATE_TEST_SUITE_P(Commits, CheckedCommit,
                         ::testing::Values(CheckedCommitCase{"Commit", false, false},
                                           CheckedCommitCase{"CommitSavedOver", false, true},
                                           CheckedCommitCase{"KeepingOld", true, false},
                                           CheckedCommitCase{"KeepingOldSavedOver", true, true}),
                         CaseLabel());

// The new file written so far can be read back through the replacement itself.
TEST(CreateReplacement, ReadsBackWhatWasWritten)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    auto replacement = fs->CreateCopy(dir.File("log.bak"), dir.File("log.html"));
    EXPECT_FALSE(replacement) << "a copy of no file";
    WriteBytes(dir.File("log.html"), "log\r\n");
    replacement = fs->CreateCopy(dir.File("log.bak"), dir.File("log.html"));
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->Write("backup\r\n", 8));
    // Writing left the position at 8, the end of the file; without going back to 0 there would be
    // nothing to read.
    ASSERT_TRUE(replacement->Seek(0));
    char bytes[16] = {};
    // The buffer has room for 16 bytes, so a result of 8 also shows that the file ends where the
    // writing did.
    EXPECT_EQ(replacement->Read(bytes, sizeof bytes), 8);
    EXPECT_EQ(std::string(bytes, 8), "backup\r\n");
}

// A link at the backup's name is replaced by the backup; the file it named stays as it was.
// Whether the backup is a copy or the old log itself, a link at its name is replaced.
TEST(BackupLink, IsReplacedAsAName)
{
    for (const bool keepingOld : {false, true}) {
        SCOPED_TRACE(keepingOld ? "the old log kept as the backup" : "a copied backup");
        TempDir dir;
        const auto fs = MakeSystemFileSystem();
        const std::string log = dir.File("log.html");
        const std::string backup = dir.File("log.bak");
        WriteBytes(log, "old log\r\n");
        WriteBytes(dir.File("other.html"), "another file\r\n");
        // The link's target exists, so a backup written through the link would show in
        // "other.html".
        std::filesystem::create_symlink("other.html", backup);
        if (keepingOld) {
            auto replacement = fs->CreateReplacement(log);
            ASSERT_TRUE(replacement);
            ASSERT_TRUE(replacement->Write("new log\r\n", 9));
            ASSERT_TRUE(IsDone(replacement->CommitKeepingOld(backup)));
            EXPECT_FILE_BYTES(backup, "old log\r\n");
        } else {
            auto copy = fs->CreateCopy(backup, log);
            ASSERT_TRUE(copy);
            // CreateCopy does not bring the log's bytes along: the log has 9, and the backup must
            // end as just the 6 written here.
            ASSERT_TRUE(copy->Write("copy\r\n", 6));
            ASSERT_TRUE(IsDone(copy->Commit()));
            EXPECT_FILE_BYTES(backup, "copy\r\n");
        }
        // Asked of the name itself. The byte check above follows links and would also pass if the
        // backup had gone into the linked file.
        EXPECT_FALSE(std::filesystem::is_symlink(backup));
        EXPECT_FILE_BYTES(dir.File("other.html"), "another file\r\n");
    }
}

// The link's target does not exist. Creating through it would make "elsewhere.html", a file the
// caller never named, so both calls must refuse.
TEST(CreateReplacement, ALinkThatNamesNoFileIsNotCreatedThrough)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    std::filesystem::create_symlink("elsewhere.html", dir.path() / "log.html");
    EXPECT_FALSE(fs->CreateReplacement(dir.File("log.html")));
    WriteBytes(dir.File("page.html"), "page\r\n");
    // Here the link is at the place of the copy. It is refused, unlike a link there that names an
    // existing file, which BackupLink shows being replaced.
    EXPECT_FALSE(fs->CreateCopy(dir.File("log.html"), dir.File("page.html")));
    EXPECT_EQ(dir.Listing(), "log.html\npage.html\n");
}

int ProtectedSymlinks()
{
    // If the setting cannot be opened, the reading does nothing and the value stays -1. The caller
    // tests for less than 1, so an unknown setting is treated like one that is off.
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int value = -1;
    setting >> value;
    return value;
}

// A folder that every user may write in, as /tmp: root's, mode 1777, and in it links that
// another user planted to root's own files.
class StickyFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also skips the test's body, so the tests can count on the planted links.
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root, to plant links as another user";
        }
        OpenToAll(dir.path());
        std::filesystem::create_directory(dir.path() / "shared");
        // Set with chmod because the sticky and write bits must be there whatever the umask is.
        ASSERT_EQ(chmod(dir.File("shared").c_str(), 01777), 0);
        WriteBytes(secret, "root's own file\r\n");
        ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
        WriteBytes(log, "root's log\r\n");
        // The links are made by the other user because the kernel's rule for sticky folders looks
        // at who owns a link. Links made by root would be followed.
        const int planted = AsOrdinaryUser([&] {
            return symlink(secret.c_str(), dir.File("shared/log.bak").c_str()) == 0 &&
                           symlink(secret.c_str(), dir.File("shared/log.html").c_str()) == 0
                       ? 0
                       : 1;
        });
        ASSERT_EQ(planted, 0);
    }

    // Members are initialised in this order, and `secret` and `log` take their paths from `dir`,
    // so it has to stay first.
    TempDir dir;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    std::string secret = dir.File("secret");
    std::string log = dir.File("log.html");
};

TEST_F(StickyFolder, APlantedBackupLinkIsNeverWrittenThrough)
{
    const std::string backup = dir.File("shared/log.bak");
    auto copy = fs->CreateCopy(backup, log);
    // Two outcomes are accepted: the copy is refused, or it takes the link's place as a file of
    // its own. In both, the checks after this block must hold for root's file.
    if (copy) {
        ASSERT_TRUE(copy->Write("root's log\r\n", 12));
        ASSERT_TRUE(IsDone(copy->Commit()));
        EXPECT_FALSE(std::filesystem::is_symlink(backup));
        EXPECT_FILE_BYTES(backup, "root's log\r\n");
    }
    EXPECT_FILE_BYTES(secret, "root's own file\r\n");
    struct stat st {};
    ASSERT_EQ(stat(secret.c_str(), &st), 0);
    // Root's file must keep its mode as well as its bytes: the new file gets the log's mode, and
    // setting that through the link would show here.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(StickyFolder, APlantedLogLinkIsRefusedAsTheKernelRefusesIt)
{
    // Whether the kernel's guard is on or off: the program keeps the same rule.
    EXPECT_FALSE(fs->CreateReplacement(dir.File("shared/log.html")));
    EXPECT_FALSE(fs->OpenRead(dir.File("shared/log.html")));
    EXPECT_FILE_BYTES(secret, "root's own file\r\n");
}

// A user who may read the log and its folder, but not write them, holds every lock that
// reading allows (a shared and an exclusive flock on the log, a read lock on the whole of it,
// an flock on the folder, and the update's own lock as far as it is let), for as long as it
// likes: the update goes on all the same.
TEST(UpdateLock, AReaderOfTheLogOrItsFolderCannotBlockAnUpdate)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to hold the reader's locks as another user";
    }
    TempDir dir;
    OpenToAll(dir.path());
    const std::string page = dir.File("page.html");
    const std::string log = dir.File("logs/log.html");
    const std::string backup = dir.File("logs/log.bak");
    std::filesystem::create_directory(dir.path() / "logs");
    ASSERT_EQ(chmod(dir.File("logs").c_str(), 0755), 0);
    WriteBytes(page, BoardPage(14, 8));
    WriteBytes(log, BoardLog(10));
    WriteBytes(backup, BoardLog(0));
    ASSERT_EQ(chmod(log.c_str(), 0644), 0);
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t reader = fork();
    if (reader == 0) {
        constexpr uid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(100);
        }
        const int file = open(log.c_str(), O_RDONLY);
        const int again = open(log.c_str(), O_RDONLY);
        const int folder = open(dir.File("logs").c_str(), O_RDONLY | O_DIRECTORY);
        struct flock whole {};
        whole.l_type = F_RDLCK;
        whole.l_whence = SEEK_SET;
        const auto fs = MakeSystemFileSystem();
        const LockAttempt own = fs->LockForUpdate(log, milliseconds(0));
        const bool held =
            file >= 0 && again >= 0 && folder >= 0 && flock(folder, LOCK_EX | LOCK_NB) == 0 &&
            flock(file, LOCK_SH | LOCK_NB) == 0 && fcntl(again, F_OFD_SETLK, &whole) == 0 && own;
        const char byte = held ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1) {
            _exit(101);
        }
        char end = 0;
        _exit(read(done[0], &end, 1) == 1 ? 0 : 102);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const auto fs = MakeSystemFileSystem();
    LockAttempt attempt = fs->LockForUpdate(log, milliseconds(200));
    const bool heldToo = static_cast<bool>(attempt);
    attempt.lock.reset();
    ShortLockWait shortWait(*fs, milliseconds(200));
    const Ending ending = UpdateLog(shortWait, page, log, backup).ending;
    ASSERT_EQ(write(done[1], "x", 1), 1);
    int status = 0;
    waitpid(reader, &status, 0);
    for (const int fd : {ready[0], ready[1], done[0], done[1]}) {
        close(fd);
    }
    ASSERT_EQ(byte, 'y') << "the reader could not take its locks";
    EXPECT_TRUE(heldToo);
    EXPECT_EQ(ending, Ending::WritingFinished);
    EXPECT_FILE_BYTES(log, BoardLog(14));
    EXPECT_FILE_BYTES(backup, BoardLog(10));
    EXPECT_EQ(dir.Listing(), "logs\npage.html\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// An update on a log that another program edits in place while the update runs: one byte
// changed, the size kept, and its time stamps put back as a file system with a clock of
// one second (ext2 with 128-byte inodes) would leave them. The update sees the write itself.
struct InPlaceEditCase {
    const char* name;
    bool coarseClock;  // on a loop-mounted ext2 image with 1-second time stamps
    bool crLf;
};

class InPlaceEdit : public ::testing::TestWithParam<InPlaceEditCase> {
protected:
    void TearDown() override
    {
        if (mounted_) {
            umount2(mountPoint_.c_str(), MNT_DETACH);
        }
    }

    // The folder the log is kept in; empty when it cannot be made (with the reason in `skip`).
    std::string Folder(std::string& skip)
    {
        if (!GetParam().coarseClock) {
            return dir_.path().string();
        }
        if (geteuid() != 0) {
            skip = "needs root, to mount a file system with 1-second time stamps";
            return {};
        }
        const std::string image = dir_.File("ext2.img");
        mountPoint_ = dir_.File("ext2");
        std::filesystem::create_directory(mountPoint_);
        const std::string make = "truncate -s 8M '" + image + "' && mkfs.ext2 -q -F -I 128 '" +
                                 image + "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" +
                                 mountPoint_ + "' 2>/dev/null";
        if (std::system(make.c_str()) != 0) {
            skip = "cannot make and loop-mount an ext2 image here";
            return {};
        }
        mounted_ = true;
        return mountPoint_;
    }

    TempDir dir_;
    std::string mountPoint_;
    bool mounted_ = false;
};

// Changes one byte of `path` in place and gives it back its time stamps.
void EditInPlaceUnstamped(const std::string& path, std::size_t at)
{
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "#", 1, static_cast<off_t>(at)), 1);
    ASSERT_EQ(close(fd), 0);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_P(InPlaceEdit, EndsSayingTheLogChangedAndLeavesItAsTheEditorLeftIt)
{
    std::string skip;
    const std::string folder = Folder(skip);
    if (folder.empty()) {
        GTEST_SKIP() << skip;
    }
    const std::string page = folder + "/page.html";
    const std::string log = folder + "/log.html";
    const std::string backup = folder + "/log.bak";
    WriteBytes(page, BoardPage(14, 8));
    const std::string old = BoardLog(10, GetParam().crLf);
    WriteBytes(log, old);
    WriteBytes(backup, BoardLog(0));
    std::string edited = old;
    const std::size_t at = old.rfind("<dt>") + 1;
    edited[at] = '#';
    const auto system = MakeSystemFileSystem();
    FaultyFileSystem fs(*system);
    bool done = false;
    fs.Watch([&](const FileOperation& operation) {
        // Once the update has read the log, before anything is put in place.
        if (!done && (operation.kind == "create" || operation.kind == "copy")) {
            done = true;
            EditInPlaceUnstamped(log, at);
        }
    });
    EXPECT_EQ(UpdateLog(fs, page, log, backup).ending, Ending::LogChanged);
    EXPECT_TRUE(done);
    EXPECT_FILE_BYTES(log, edited);
    if (GetParam().crLf) {
        EXPECT_FILE_BYTES(backup, BoardLog(0));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"log.bak", "log.html", "page.html"};
    std::vector<std::string> kept;
    std::copy_if(names.begin(), names.end(), std::back_inserter(kept),
                 [](const std::string& name) { return name != "lost+found"; });
    EXPECT_EQ(kept, expected);
}

TEST_P(InPlaceEdit, WithoutAnEditTheUpdateIsWhole)
{
    std::string skip;
    const std::string folder = Folder(skip);
    if (folder.empty()) {
        GTEST_SKIP() << skip;
    }
    const std::string page = folder + "/page.html";
    const std::string log = folder + "/log.html";
    const std::string backup = folder + "/log.bak";
    WriteBytes(page, BoardPage(14, 8));
    WriteBytes(log, BoardLog(10, GetParam().crLf));
    WriteBytes(backup, BoardLog(0));
    const auto fs = MakeSystemFileSystem();
    EXPECT_EQ(UpdateLog(*fs, page, log, backup).ending, Ending::WritingFinished);
    // An LF log comes back with CR LF, as the backup always is.
    EXPECT_FILE_BYTES(log, BoardLog(14));
    EXPECT_FILE_BYTES(backup, BoardLog(10));
}

INSTANTIATE_TEST_SUITE_P(Logs, InPlaceEdit,
                         ::testing::Values(InPlaceEditCase{"CrLf", false, true},
                                           InPlaceEditCase{"Lf", false, false},
                                           InPlaceEditCase{"CrLfOnACoarseClock", true, true},
                                           InPlaceEditCase{"LfOnACoarseClock", true, false}),
                         CaseLabel());

// Another user makes the lock file of root's log in the sticky folder first, and holds it:
// root's run does not take it for a run's lock, and still keeps a second run out.
TEST_F(StickyFolder, ALockFilePlantedByAnotherUserDoesNotBlock)
{
    const std::string rootLog = dir.File("shared/root.html");
    WriteBytes(rootLog, "root's log\r\n");
    const std::string planted = dir.File("shared/.root.html.tarvoli-lock");
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        constexpr uid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(100);
        }
        const int fd = open(planted.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        const char byte =
            fd >= 0 && fchmod(fd, 0666) == 0 && fcntl(fd, F_OFD_SETLK, &whole) == 0 ? 'y' : 'n';
        char end = 0;
        _exit(write(ready[1], &byte, 1) == 1 && read(done[0], &end, 1) == 1 ? 0 : 101);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    LockAttempt held = fs->LockForUpdate(rootLog, milliseconds(200));
    const LockAttempt second = fs->LockForUpdate(rootLog, milliseconds(50));
    const bool plantedGone =
        !std::filesystem::exists(planted) ||
        std::filesystem::status(planted).permissions() != std::filesystem::perms(0666);
    held.lock.reset();
    ASSERT_EQ(write(done[1], "x", 1), 1);
    int status = 0;
    waitpid(holder, &status, 0);
    for (const int fd : {ready[0], ready[1], done[0], done[1]}) {
        close(fd);
    }
    ASSERT_EQ(byte, 'y') << "the other user could not plant its lock file";
    EXPECT_EQ(held.status, LockAttempt::Status::Held);
    EXPECT_EQ(second.status, LockAttempt::Status::Busy);
    EXPECT_TRUE(plantedGone);
    EXPECT_FILE_BYTES(rootLog, "root's log\r\n");
}

// fs.protected_symlinks off for the test's span, where the test may set it (root, a writable
// /proc/sys), and put back as it was however the test ends.
class KernelLinkGuardOff {
public:
    KernelLinkGuardOff() : was_(ProtectedSymlinks()) { off_ = was_ == 0 || Set(0); }
    ~KernelLinkGuardOff()
    {
        if (was_ > 0) {
            Set(was_);
        }
    }
    KernelLinkGuardOff(const KernelLinkGuardOff&) = delete;
    KernelLinkGuardOff& operator=(const KernelLinkGuardOff&) = delete;

    bool Off() const { return off_ && ProtectedSymlinks() == 0; }

private:
    static bool Set(int value)
    {
        std::ofstream setting("/proc/sys/fs/protected_symlinks");
        setting << value << '\n';
        setting.flush();
        return static_cast<bool>(setting);
    }

    int was_;
    bool off_ = false;
};

// Links that another user planted in a sticky folder, where the kernel would follow them:
// the program refuses them as the kernel does when its guard is on, for the log, the backup
// and every output, and root's own files stay as they were.
struct PlantedLinkCase {
    const char* name;
    const char* link;  // the planted link the command is given, in the folder
    // The command line, given the link's path and the folder.
    std::function<std::vector<std::string>(const std::string& link, const TempDir& dir)> args;
};

class UnguardedStickyFolder : public StickyFolder,
                              public ::testing::WithParamInterface<PlantedLinkCase> {
protected:
    void SetUp() override
    {
        StickyFolder::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (!guard_.Off()) {
            GTEST_SKIP() << "cannot turn fs.protected_symlinks off here";
        }
        // Root's own file is a log too, which an update through the link would replace.
        WriteBytes(secret, BoardLog(10));
        WriteBytes(log, BoardLog(10));
        WriteBytes(dir.File("page.html"), BoardPage(14, 8));
        WriteBytes(dir.File("board.tvl"), BoardProfileFile());
    }

    KernelLinkGuardOff guard_;
};

TEST_P(UnguardedStickyFolder, APlantedLinkIsRefused)
{
    const std::string link = dir.File(GetParam().link);
    const std::string before = *ReadBytes(log);
    const CliOutcome outcome = RunCli(*fs, GetParam().args(link, dir));
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_FILE_BYTES(secret, BoardLog(10));
    struct stat st {};
    ASSERT_EQ(stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FILE_BYTES(log, before);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnguardedStickyFolder,
    ::testing::Values(PlantedLinkCase{"Log", "shared/log.html",
                                      [](const std::string& link, const TempDir& dir) {
                                          return std::vector<std::string>{
                                              "update", dir.File("page.html"), link,
                                              dir.File("log.bak")};
                                      }},
                      PlantedLinkCase{"Backup", "shared/log.bak",
                                      [](const std::string& link, const TempDir& dir) {
                                          return std::vector<std::string>{
                                              "update", dir.File("page.html"), dir.File("log.html"),
                                              link};
                                      }},
                      PlantedLinkCase{"CreatedLog", "shared/log.html",
                                      [](const std::string& link, const TempDir& dir) {
                                          return std::vector<std::string>{
                                              "create",     dir.File("page.html"), link,
                                              "--profiles", dir.File("board.tvl"), "--force"};
                                      }},
                      PlantedLinkCase{"SuggestedProfileFile", "shared/log.html",
                                      [](const std::string& link, const TempDir& dir) {
                                          return std::vector<std::string>{
                                              "suggest", dir.File("page.html"), "--output", link,
                                              "--force"};
                                      }}),
    CaseLabel());

// The same folder, a link there of root's own, to root's log: followed, and the file it names
// is the one updated.
TEST_F(StickyFolder, ALinkOfTheFollowersOwnIsFollowedWithoutTheKernelsGuard)
{
    const KernelLinkGuardOff guard;
    if (!guard.Off()) {
        GTEST_SKIP() << "cannot turn fs.protected_symlinks off here";
    }
    const std::string link = dir.File("shared/own.html");
    WriteBytes(log, BoardLog(10));
    ASSERT_EQ(symlink(log.c_str(), link.c_str()), 0);
    WriteBytes(dir.File("page.html"), BoardPage(14, 8));
    EXPECT_EQ(UpdateLog(*fs, dir.File("page.html"), link, dir.File("log.bak")).ending,
              Ending::WritingFinished);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FILE_BYTES(log, BoardLog(14));
    EXPECT_FILE_BYTES(dir.File("log.bak"), BoardLog(10));
    EXPECT_FILE_BYTES(secret, "root's own file\r\n");
}

// The access ACL and the user attributes of a file, as the kernel keeps them.
struct Attributes {
    // The raw bytes of the attribute, empty when the file has none.
    std::string acl;
    std::string user;
    mode_t mode = 0;
};

Attributes AttributesOf(const std::string& path)
{
    Attributes attributes;
    char value[256];
    // 256 bytes are enough for the ACL used here, which has 44. A failed call gives -1 and so an
    // empty string, the same as an attribute that is not there.
    ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
    attributes.acl = n > 0 ? std::string(value, static_cast<std::size_t>(n)) : "";
    n = getxattr(path.c_str(), "user.tarvoli-test", value, sizeof value);
    attributes.user = n > 0 ? std::string(value, static_cast<std::size_t>(n)) : "";
    struct stat st {};
    stat(path.c_str(), &st);
    attributes.mode = st.st_mode & 07777;
    return attributes;
}

// user::rw- user:4243:r-- group::--- mask::r-- other::---, in the kernel's form.
std::string PrivateAcl()
{
    // An entry is 8 bytes, low byte first: 2 for the tag, 2 for the permissions, 4 for the id.
    // Tags and permissions fit in one byte, so bytes 1 and 3 stay zero. The id 4243 is 0x1093 and
    // becomes 93 10 00 00.
    const auto entry = [](unsigned tag, unsigned perm, std::uint32_t id) {
        std::string bytes(8, '\0');
        bytes[0] = static_cast<char>(tag);
        bytes[2] = static_cast<char>(perm);
        for (int i = 0; i < 4; ++i) {
            bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>((id >> (8 * i)) & 0xff);
        }
        return bytes;
    };
    // Stands in the id field of the entries that name no particular user or group.
    constexpr std::uint32_t kNoId = 0xffffffff;
    // The length 4 is needed because the header contains zero bytes, at the first of which the
    // string would otherwise end. The entries follow in rising order of their tags, as the kernel
    // requires. In total 4 + 5 * 8 = 44 bytes.
    return std::string("\x02\0\0\0", 4) + entry(0x01, 6, kNoId) + entry(0x02, 4, 4243) +
           entry(0x04, 0, kNoId) + entry(0x10, 4, kNoId) + entry(0x20, 0, kNoId);
}

struct KeptAccessCase {
    const char* name;
    bool copy;  // a backup that is a copy of the log, rather than the log's replacement
};

// A private log, and the new file for it or for its copy.
class KeptAccess : public ::testing::TestWithParam<KeptAccessCase> {
protected:
    void SetUp() override
    {
        WriteBytes(log, "private log\r\n");
        ASSERT_EQ(chmod(log.c_str(), 0600), 0);
    }
    // The file that the commit writes and the tests look at. For the replacement it is the log
    // itself, for the copy the backup.
    std::string Target() const { return GetParam().copy ? dir.File("log.bak") : log; }
    std::unique_ptr<ReplacementFile> NewFile()
    {
        // Both ways take the access from `log`, so the same expectations apply to either target.
        return GetParam().copy ? fs->CreateCopy(Target(), log) : fs->CreateReplacement(log);
    }

    TempDir dir;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    std::string log = dir.File("log.html");
    std::string acl = PrivateAcl();
};

// The ACL, the user attribute and the mode must all reach the new file, and AccessCarried must
// already say so before the commit.
TEST_P(KeptAccess, TheNewFileHasTheAclAndTheUserAttributes)
{
    if (setxattr(log.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        setxattr(log.c_str(), "user.tarvoli-test", "kept", 4, 0) != 0) {
        // Just an unsupported attribute may lead to a skip; another error fails the test. As ||
        // stops at the first failure, errno is that of the call that failed.
        ASSERT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << errno;
        GTEST_SKIP() << "this file system has no ACLs or no user attributes";
    }
    const Attributes before = AttributesOf(log);
    // Setting the ACL changed the mode from 0600: the owner's entry gives 6, the mask 4 and the
    // others' entry 0.
    ASSERT_EQ(before.mode, 0640u) << "the ACL's mask is the mode's group bits";
    // A backup that exists already, with mode 0644 and no ACL of its own, must not pass its access
    // on to the new one.
    if (GetParam().copy) {
        WriteBytes(Target(), "a backup anyone may read\r\n");
        ASSERT_EQ(chmod(Target().c_str(), 0644), 0);
    }
    auto replacement = NewFile();
    ASSERT_TRUE(replacement);
    EXPECT_EQ(replacement->AccessCarried(), ReplacementFile::Access::Kept);
    ASSERT_TRUE(replacement->Write("new\r\n", 5));
    ASSERT_TRUE(IsDone(replacement->Commit()));
    const Attributes after = AttributesOf(Target());
    EXPECT_EQ(after.acl, before.acl);
    EXPECT_EQ(after.user, "kept");
    EXPECT_EQ(after.mode, 0640u);
}

// A file without an ACL gets none from its folder's default ACL either.
TEST_P(KeptAccess, AFileWithoutAnAclGetsNone)
{
    // A default ACL applies to files made in the folder from now on. The log was made in SetUp and
    // has none, while a new file would inherit one unless it is taken off again.
    if (setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
        ASSERT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << errno;
        GTEST_SKIP() << "this file system has no ACLs";
    }
    auto replacement = NewFile();
    ASSERT_TRUE(replacement);
    // Committed with nothing written, since access alone is examined here.
    ASSERT_TRUE(IsDone(replacement->Commit()));
    const Attributes after = AttributesOf(Target());
    EXPECT_EQ(after.acl, "");
    // The mode is checked too, because an inherited ACL could have changed the group bits through
    // its mask.
    EXPECT_EQ(after.mode, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Files, KeptAccess,
                         ::testing::Values(KeptAccessCase{"Replacement", false},
                                           KeptAccessCase{"Copy", true}),
                         CaseLabel());

}  // namespace
}  // namespace tarvoli::testing
