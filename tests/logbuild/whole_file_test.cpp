/*
 * Checks that WriteWholeFile leaves either the complete new content or the untouched old content
 * at a path, and that its status says which. The first test runs a table of cases on an in-memory
 * file system, with a writer callback that can itself change the file at the path or give up. The
 * second makes one replacement on the real disk through SweepFaults, where succeeded tells from
 * the outcome whether expectNew or expectOld applies. Both also look for a second file left beside
 * the first.
 */
#include "logbuild/whole_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "system/system_file_system.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using namespace testing;
using Status = WholeFileOutcome::Status;

constexpr const char* kPath = "out.txt";

// Gives nothing when the file cannot be opened or described. An empty state puts no condition on
// the replacement, so a failure here would turn an as-found case into a plain replace.
std::optional<FileState> StateOf(FileSystem& fs, const std::string& path)
{
    const auto file = fs.OpenRead(path);
    FileState state;
    if (!file || !file->Describe(state)) {
        return std::nullopt;
    }
    return state;
}

// Which file may lose its name, and what the file at the path holds before and after.
TEST(WholeFile, TakesTheNameOnlyAsItMayAndOtherwiseLeavesTheFileAsItWas)
{
    struct Case {
        const char* label;
        const char* before;  // null: no file at the path
        ExistingFile existing;
        bool onlyAsFound;       // replace only the file as it was before the write
        const char* meanwhile;  // null: nobody changes the file while the new one is written
        bool writerGivesUp;
        Status status;
        const char* after;  // null: still no file
    };
    const Case cases[] = {
        {"KeepOnAFreeName", nullptr, ExistingFile::Keep, false, nullptr, false, Status::Written,
         "new"},
        {"KeepOnATakenName", "old", ExistingFile::Keep, false, nullptr, false, Status::NameTaken,
         "old"},
        {"KeepOnANameTakenMeanwhile", nullptr, ExistingFile::Keep, false, "theirs", false,
         Status::NameTaken, "theirs"},
        {"ReplaceAFile", "old", ExistingFile::Replace, false, nullptr, false, Status::Written,
         "new"},
        {"ReplaceOnAFreeName", nullptr, ExistingFile::Replace, false, nullptr, false,
         Status::Written, "new"},
        {"ReplaceTheFileAsFound", "old", ExistingFile::Replace, true, nullptr, false,
         Status::Written, "new"},
        {"ReplaceAFileChangedMeanwhile", "old", ExistingFile::Replace, true, "theirs, longer",
         false, Status::NameChanged, "theirs, longer"},
        {"WriterGivesUpOnAFreeName", nullptr, ExistingFile::Replace, false, nullptr, true,
         Status::Abandoned, nullptr},
        {"WriterGivesUpOverAFile", "old", ExistingFile::Replace, false, nullptr, true,
         Status::Abandoned, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryFileSystem fs;
        if (c.before != nullptr) {
            fs.Put(kPath, c.before);
        }
        // Read before the write starts, because the callback below may change the file.
        const std::optional<FileState> found =
            c.onlyAsFound ? StateOf(fs, kPath) : std::optional<FileState>();
        const WholeFileOutcome outcome =
            WriteWholeFile(fs, kPath, c.existing, found, [&](TextWriter& out) {
                out.Write("new");
                // Changing the file inside the writer puts the change after the write began and
                // before the new file takes the name. A check made only at the start would miss
                // it: KeepOnANameTakenMeanwhile starts with a free name and must still end as
                // NameTaken.
                if (c.meanwhile != nullptr) {
                    fs.Put(kPath, c.meanwhile);
                }
                return !c.writerGivesUp;
            });
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_FALSE(outcome.folderNotFlushed);
        EXPECT_EQ(fs.Get(kPath),
                  c.after == nullptr ? std::nullopt : std::optional<std::string>(c.after));
        EXPECT_EQ(fs.FileCount(), c.after == nullptr ? 0u : 1u) << "a new file left beside it";
    }
}

// Every fault of the seam leaves the new file whole or the old one as it was, and says which.
TEST(WholeFile, EveryFailedCallLeavesTheOldFileOrTheNewOneWhole)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    auto real = MakeSystemFileSystem();
    FaultScenario<WholeFileOutcome> scenario;
    // Puts the old bytes back, so that a run cannot pass on what an earlier one wrote.
    scenario.reset = [&] { WriteBytes(path, "old file"); };
    scenario.run = [&](FileSystem& fs) {
        return WriteWholeFile(fs, path, ExistingFile::Replace, std::nullopt, [](TextWriter& out) {
            out.Write("the new file, whole");
            return true;
        });
    };
    // A folder that was not flushed still counts as success, since the new file is in place by
    // then; expectNew checks the flag.
    scenario.succeeded = [](const WholeFileOutcome& outcome) {
        return outcome.status == Status::Written;
    };
    scenario.expectNew = [&](const WholeFileOutcome& outcome, const InjectedFault& fault) {
        EXPECT_FILE_BYTES(path, "the new file, whole");
        EXPECT_EQ(dir.Listing(), "out.txt\n");
        EXPECT_EQ(outcome.folderNotFlushed, fault.kind == InjectedFault::Kind::FolderNotFlushed);
    };
    scenario.expectOld = [&](const WholeFileOutcome& outcome, const InjectedFault& fault) {
        EXPECT_FILE_BYTES(path, "old file");
        EXPECT_EQ(dir.Listing(), "out.txt\n");
        // A fault in the create call has its own status; one in another call that keeps the old
        // file gives NotWritten.
        EXPECT_EQ(outcome.status,
                  fault.call.kind == "create" ? Status::NotCreated : Status::NotWritten);
    };
    // A sweep without runs would reach neither expectation and pass unnoticed.
    EXPECT_GT(SweepFaults(*real, scenario).runs, 0u);
}

}  // namespace
}  // namespace tarvoli
