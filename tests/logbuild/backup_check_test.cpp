/*
 * Runs CheckBackupOf on an in-memory file system and compares its verdict on a candidate backup:
 * no file, of this log, of another log, or not a log. Each case puts a log and perhaps a backup in
 * place, opens the log and hands the open file over with the backup's path. Afterwards both paths
 * must hold what they held before.
 */
#include "logbuild/backup_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/case_label.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/sample_board.h"

namespace tarvoli {
namespace {

using namespace testing;

// The log with one of its header's settings lines changed: the same board read another way.
std::string WithIdLineNumber(std::string log, const std::string& number)
{
    // The marker with its line end is six bytes, so marker + 6 is the first byte of the next line.
    // One byte is replaced, so the log must have CR LF ends and a one-digit number there.
    const std::size_t marker = log.find("<dt>\r\n");
    log.replace(marker + 6, 1, number);
    return log;
}

struct CheckCase {
    const char* name;
    std::string log;
    // nullopt puts no file at the path; an empty string puts an empty file there, which is NotLog
    // and not NoFile.
    std::optional<std::string> backup;
    BackupCheck expected;
};

using ::tarvoli::testing::PrintTo;

class BackupCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BackupCheckTest, TellsThisLogsBackupFromAnyOtherFile)
{
    const CheckCase& c = GetParam();
    MemoryFileSystem fs;
    fs.Put("/logs/log.html", c.log);
    if (c.backup) {
        fs.Put("/logs/log.bak", *c.backup);
    }
    const auto log = fs.OpenRead("/logs/log.html");
    ASSERT_TRUE(log);
    EXPECT_EQ(CheckBackupOf(fs, *log, "/logs/log.bak"), c.expected);
    // The check reads and leaves both files as they were.
    EXPECT_EQ(fs.Get("/logs/log.html"), c.log);
    // Where the case has no backup, this also demands that the check created none.
    EXPECT_EQ(fs.Get("/logs/log.bak"), c.backup);
}

// A backup may lag behind the log but not run ahead of it: 5 posts beside a log of 8 pass, 8
// beside a log of 5 do not. Differing line ends do not matter.
INSTANTIATE_TEST_SUITE_P(
    Files, BackupCheckTest,
    ::testing::Values(
        CheckCase{"NothingThereYet", BoardLog(5), std::nullopt, BackupCheck::NoFile},
        CheckCase{"TheVersionBeforeTheLastUpdate", BoardLog(8), BoardLog(5),
                  BackupCheck::OfThisLog},
        CheckCase{"TheBaseLog", BoardLog(8), BoardLog(0), BackupCheck::OfThisLog},
        CheckCase{"TheLogItself", BoardLog(8), BoardLog(8), BackupCheck::OfThisLog},
        CheckCase{"CrLfBackupOfAnLfLog", BoardLog(8, false), BoardLog(5), BackupCheck::OfThisLog},
        CheckCase{"LfBackupOfACrLfLog", BoardLog(8), BoardLog(5, false), BackupCheck::OfThisLog},
        // More posts than the update keeps in mind were added since.
        CheckCase{"AnOldVersionFarBack", BoardLog(1300), BoardLog(20), BackupCheck::OfThisLog},
        CheckCase{"ANewerLogThanThisOne", BoardLog(5), BoardLog(8), BackupCheck::OfAnotherLog},
        CheckCase{"AnotherBoardsSettings", BoardLog(8), WithIdLineNumber(BoardLog(5), "4"),
                  BackupCheck::OfAnotherLog},
        CheckCase{"AnotherBoardsBaseLog", BoardLog(8), WithIdLineNumber(BoardLog(0), "4"),
                  BackupCheck::OfAnotherLog},
        CheckCase{"ATextFile", BoardLog(8), std::string("previous backup\r\n"),
                  BackupCheck::NotLog},
        CheckCase{"AnEmptyFile", BoardLog(8), std::string(), BackupCheck::NotLog},
        CheckCase{"APage", BoardLog(8), BoardPage(8, 1), BackupCheck::NotLog}),
    CaseLabel{});

}  // namespace
}  // namespace tarvoli
