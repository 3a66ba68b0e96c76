// The rename is the commit point: when the folder cannot be flushed to the disk after it
// (EIO or ENOSPC from the folder's fsync), the command has still done its job. It says so,
// with a warning on standard error, and exits with 0.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "logbuild/ending.h"
#include "logbuild/warning.h"
#include "tests/support/case_label.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

constexpr int kPosts = 40;

struct FlushCase {
    const char* name;
    bool create;   // create a base log rather than update one
    bool crLfLog;  // update: CR LF, the old file becomes the backup; otherwise it is copied
    int folderSyncs;
};

using ::tarvoli::testing::PrintTo;

class FolderNotFlushed : public ::testing::TestWithParam<FlushCase> {
protected:
    void SetUp() override
    {
        WriteBytes(profiles_, BoardProfileFile());
        WriteBytes(page_, GetParam().create ? BoardPage(3, 1) : BoardPage(kPosts + 3, kPosts - 1));
    }

    void Reset() const
    {
        std::filesystem::remove(log_);
        std::filesystem::remove(backup_);
        if (!GetParam().create) {
            WriteBytes(log_, BoardLog(kPosts, GetParam().crLfLog));
        }
    }

    std::vector<std::string> Command() const
    {
        if (GetParam().create) {
            return {CliProgram(), "create", page_, log_, "--profiles", profiles_};
        }
        return {CliProgram(), "update", page_, log_, backup_};
    }

    // Runs the command with the shim's `settings`: its exit status (-1 for a signal).
    int Run(const std::vector<std::string>& settings) const
    {
        const int status = WaitFor(Spawn(Command(), ShimEnvironment(settings), out_, err_));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The numbers of the calls that flush a folder: an fsync right after a rename, or after
    // the unlink of the file that an exchange of two names moved aside.
    std::vector<long> FolderSyncs() const
    {
        Reset();
        const std::string trace = dir_.File("trace");
        EXPECT_EQ(Run({"TARVOLI_SHIM_TRACE=" + trace}), 0) << ReadBytes(err_).value_or("");
        std::vector<long> syncs;
        std::ifstream in(trace);
        std::string previous;
        std::string beforeThat;
        long n = 0;
        for (std::string line; std::getline(in, line); beforeThat = previous, previous = line) {
            ++n;
            const bool afterRename =
                previous.rfind("rename", 0) == 0 ||
                (previous.rfind("unlink", 0) == 0 && beforeThat.rfind("rename", 0) == 0);
            if (line == "fsync" && afterRename) {
                syncs.push_back(n);
            }
        }
        return syncs;
    }

    std::string NewLog() const
    {
        return GetParam().create ? SampleBaseLog() : BoardLog(kPosts + 3);
    }

    TempDir dir_;
    std::string log_ = dir_.File("log.html");
    std::string backup_ = dir_.File("log.bak");
    std::string page_ = dir_.File("page.html");
    std::string profiles_ = dir_.File("board.tvl");
    std::string out_ = dir_.File("out");
    std::string err_ = dir_.File("err");
};

TEST_P(FolderNotFlushed, AfterTheRenameIsASuccessWithAWarning)
{
    const std::vector<long> syncs = FolderSyncs();
    ASSERT_EQ(syncs.size(), static_cast<std::size_t>(GetParam().folderSyncs));
    const Ending success = GetParam().create ? Ending::BaseLogCreated : Ending::WritingFinished;
    for (const long n : syncs) {
        for (const int error : {EIO, ENOSPC}) {
            Reset();
            const int status = Run({"TARVOLI_SHIM_FAIL_AT=" + std::to_string(n),
                                    "TARVOLI_SHIM_FAIL_ERRNO=" + std::to_string(error)});
            const std::string what =
                "call " + std::to_string(n) + ", errno " + std::to_string(error);
            EXPECT_EQ(status, 0) << what << ": " << ReadBytes(err_).value_or("");
            EXPECT_EQ(ReadBytes(out_), GetParam().create ? std::string(MessageOf(success)) + "\n"
                                                         : WrittenOutput(3, log_, backup_))
                << what;
            EXPECT_EQ(ReadBytes(err_), std::string(MessageOf(Warning::FolderNotFlushed)) + "\n")
                << what;
            EXPECT_TRUE(ReadBytes(log_) == NewLog()) << what << ": not the new log";
            // The backup is the old log, or its text-mode copy (CR LF) when it had bare LFs.
            if (!GetParam().create) {
                EXPECT_TRUE(ReadBytes(backup_) == BoardLog(kPosts)) << what << ": not the backup";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, FolderNotFlushed,
                         ::testing::Values(FlushCase{"UpdateCrLfLog", false, true, 1},
                                           FlushCase{"UpdateLfLog", false, false, 2},
                                           FlushCase{"Create", true, true, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tarvoli::testing
