// Real failing writes rather than simulated ones: a file size limit (ulimit -f), a full file
// system and an append-only backup. The command says it could not write, the log is as it was,
// nothing of ours is left, and once there is room again the next run works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "logbuild/ending.h"
#include "tests/support/case_label.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

constexpr int kPosts = 2'500;  // about 1 MB
// A backup of this log, as an update takes one to replace: the base log it began as.
const std::string kPreviousBackup = BoardLog(0);

struct Result {
    int status;
    std::string message;
};

Result RunCli(const std::vector<std::string>& args, const std::string& scratch, long limit = -1)
{
    std::vector<std::string> argv{CliProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = WaitFor(Spawn(argv, {}, scratch + ".out", scratch + ".err", limit));
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Result result{code, ReadBytes(code == 0 ? scratch + ".out" : scratch + ".err").value_or("")};
    std::filesystem::remove(scratch + ".out");
    std::filesystem::remove(scratch + ".err");
    return result;
}

// The message of `ending`, naming the file it is about, as standard error has it.
std::string MessageNaming(Ending ending, const std::string& file)
{
    return MessageOf(ending, EndingDetail{WrongInput::None, file, 0}) + "\n";
}

struct LimitCase {
    const char* name;
    bool crLfLog;   // CR LF: no copy is written for the backup, the new log hits the limit
    Ending ending;  // about the log, or else the backup
};

using ::tarvoli::testing::PrintTo;

class FileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, AWriteBeyondItEndsTheUpdate)
{
    TempDir dir;
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    const std::string page = dir.File("page.html");
    const std::string oldLog = BoardLog(kPosts, GetParam().crLfLog);
    WriteBytes(log, oldLog);
    WriteBytes(backup, kPreviousBackup);
    WriteBytes(page, BoardPage(kPosts + 3, kPosts - 1));
    const long limit = static_cast<long>(oldLog.size() / 2);

    const Result limited = RunCli({"update", page, log, backup}, dir.path().string(), limit);
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.message, MessageNaming(GetParam().ending, GetParam().crLfLog ? log : backup));
    EXPECT_EQ(ReadBytes(log), oldLog);
    EXPECT_EQ(ReadBytes(backup), kPreviousBackup);
    EXPECT_EQ(dir.Listing(), "log.bak\nlog.html\npage.html\n");

    const Result free = RunCli({"update", page, log, backup}, dir.path().string());
    EXPECT_EQ(free.status, 0) << free.message;
    EXPECT_EQ(ReadBytes(log), BoardLog(kPosts + 3));
    EXPECT_EQ(ReadBytes(backup), BoardLog(kPosts));
}

INSTANTIATE_TEST_SUITE_P(Logs, FileSizeLimit,
                         ::testing::Values(LimitCase{"CrLfLog", true, Ending::CannotWriteLog},
                                           LimitCase{"LfLog", false, Ending::CannotWriteBackup}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FileSizeLimitCreate, ABaseLogBeyondItIsNotMade)
{
    // Room for the message on standard error, not for the base log.
    TempDir dir;
    const std::string log = dir.File("log.html");
    WriteBytes(dir.File("page.html"), BoardPage(3, 1));
    WriteBytes(dir.File("board.tvl"), BoardProfileFile());
    const Result limited =
        RunCli({"create", dir.File("page.html"), log, "--profiles", dir.File("board.tvl")},
               dir.path().string(), 128);
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.message, MessageNaming(Ending::CannotWriteLog, log));
    EXPECT_EQ(dir.Listing(), "board.tvl\npage.html\n");
}

// A small file system of its own, mounted for the test; only root can mount one.
class SmallFileSystem {
public:
    SmallFileSystem(const std::filesystem::path& at, const char* size) : at_(at)
    {
        std::filesystem::create_directory(at_);
        const std::string options = std::string("size=") + size;
        mounted_ = mount("tarvoli-test", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_) {
            umount2(at_.c_str(), MNT_DETACH);
        }
    }
    bool Mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

// Fills the file system at `folder` but for about `room` bytes.
void FillUpTo(const std::string& filler, std::size_t room)
{
    const auto space = std::filesystem::space(std::filesystem::path(filler).parent_path());
    WriteBytes(filler, std::string(space.available > room ? space.available - room : 0, 'x'));
}

struct FullCase {
    const char* name;
    bool crLfLog;
    Ending ending;  // as in LimitCase
};

class FullFileSystem : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullFileSystem, TheUpdateEndsAndTheNextOneWorksOnceThereIsRoom)
{
    TempDir dir;
    const SmallFileSystem small(dir.path() / "small", "4m");
    if (!small.Mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    }
    const std::string log = dir.File("small/log.html");
    const std::string backup = dir.File("small/log.bak");
    const std::string page = dir.File("page.html");
    const std::string filler = dir.File("small/filler");
    const std::string oldLog = BoardLog(kPosts, GetParam().crLfLog);
    WriteBytes(log, oldLog);
    WriteBytes(backup, kPreviousBackup);
    WriteBytes(page, BoardPage(kPosts + 3, kPosts - 1));
    FillUpTo(filler, oldLog.size() / 2);

    const Result full = RunCli({"update", page, log, backup}, dir.File("run"));
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.message, MessageNaming(GetParam().ending, GetParam().crLfLog ? log : backup));
    EXPECT_EQ(ReadBytes(log), oldLog);
    EXPECT_EQ(ReadBytes(backup), kPreviousBackup);
    std::filesystem::remove(filler);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "small")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"log.bak", "log.html"}));

    const Result roomy = RunCli({"update", page, log, backup}, dir.File("run"));
    EXPECT_EQ(roomy.status, 0) << roomy.message;
    EXPECT_EQ(ReadBytes(log), BoardLog(kPosts + 3));
    EXPECT_EQ(ReadBytes(backup), BoardLog(kPosts));
}

INSTANTIATE_TEST_SUITE_P(Logs, FullFileSystem,
                         ::testing::Values(FullCase{"CrLfLog", true, Ending::CannotWriteLog},
                                           FullCase{"LfLog", false, Ending::CannotWriteBackup}),
                         [](const auto& param) { return std::string(param.param.name); });

// An append-only file (chattr +a) can be neither replaced nor renamed over, even by root.
bool SetAppendOnly(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

class AppendOnlyBackup : public ::testing::TestWithParam<LimitCase> {};

// Whether the old log was to become the backup by a rename or a copy, the ending blames the
// backup, not the log, and both stay as they were.
TEST_P(AppendOnlyBackup, EndsNamingTheBackup)
{
    TempDir dir;
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    const std::string page = dir.File("page.html");
    WriteBytes(log, BoardLog(kPosts, GetParam().crLfLog));
    WriteBytes(page, BoardPage(kPosts + 3, kPosts - 2));
    WriteBytes(backup, kPreviousBackup);
    if (!SetAppendOnly(backup, true)) {
        GTEST_SKIP() << "cannot make a file append-only here (needs root and a file system "
                        "with the flag)";
    }
    const Result result = RunCli({"update", page, log, backup}, dir.File("run"));
    ASSERT_TRUE(SetAppendOnly(backup, false));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message, MessageNaming(GetParam().ending, backup));
    EXPECT_EQ(ReadBytes(log), BoardLog(kPosts, GetParam().crLfLog));
    EXPECT_EQ(ReadBytes(backup), kPreviousBackup);
    EXPECT_EQ(dir.Listing(), "log.bak\nlog.html\npage.html\n");
}

INSTANTIATE_TEST_SUITE_P(Logs, AppendOnlyBackup,
                         ::testing::Values(LimitCase{"CrLfLog", true, Ending::CannotWriteBackup},
                                           LimitCase{"LfLog", false, Ending::CannotWriteBackup}),
                         CaseLabel());

}  // namespace
}  // namespace tarvoli::testing
