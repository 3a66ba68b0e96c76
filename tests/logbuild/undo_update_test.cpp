/*
 * Exercises the undo of a log update on an in-memory file system. Each table row gives a log, an
 * optional backup and the expected ending; the dry check runs first, then the undo itself on the
 * same files, and the bytes left under the three names are compared with the row. Two plain tests
 * cover names that are empty or equal, and the wording of the messages with their file names.
 */
#include "logbuild/undo_update.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/case_label.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/sample_board.h"

namespace tarvoli {
namespace {

using namespace testing;

const std::string kLog = "/logs/board.html";
const std::string kBackup = "/logs/board.bak";
const std::string kUndone = "/logs/board.undone";

// `log` with the byte at the first `at` changed.
std::string Changed(std::string log, const std::string& at)
{
    // The last byte of the match is overwritten, so the length stays the same: "id=2" becomes
    // "id=*". `at` must occur in `log` and must not end in '*', or the row would not test the
    // intended change.
    log[log.find(at) + at.size() - 1] = '*';
    return log;
}

struct UndoCase {
    const char* name;
    std::string log;
    std::optional<std::string> backup;
    UndoEnding expected;
    // Compared only when `expected` is Undone; the refused rows carry 0. A log of 8 over a backup
    // of 5 gives 3.
    std::int64_t postsTakenAway;
};

using ::tarvoli::testing::PrintTo;

class UndoUpdateTest : public ::testing::TestWithParam<UndoCase> {};

// Undone: the backup is the log, byte for byte, and the log it replaced is kept. Otherwise
// nothing is written.
TEST_P(UndoUpdateTest, PutsTheBackupBackOnlyOverTheLogItMade)
{
    const UndoCase& c = GetParam();
    MemoryFileSystem fs;
    fs.Put(kLog, c.log);
    if (c.backup) {
        fs.Put(kBackup, *c.backup);
    }
    // Runs before the undo on the same files, so it must leave them alone: had it put the backup
    // back already, log and backup would be equal and the undo would end as in NoPostsAdded.
    const UndoOutcome checked = CheckUndo(fs, kLog, kBackup, kUndone);
    const bool undoable = c.expected == UndoEnding::Undone;
    // Only success differs between the two calls, CanUndo here and Undone below; a refusal has the
    // same ending in both.
    EXPECT_EQ(checked.ending, undoable ? UndoEnding::CanUndo : c.expected);
    const UndoOutcome outcome = UndoUpdate(fs, kLog, kBackup, kUndone);
    EXPECT_EQ(outcome.ending, c.expected) << MessageOf(outcome.ending);
    // Holds for every ending: an undo keeps its backup, and where the row has none, none may
    // appear.
    EXPECT_EQ(fs.Get(kBackup), c.backup);
    if (undoable) {
        EXPECT_EQ(outcome.postsTakenAway, c.postsTakenAway);
        EXPECT_EQ(checked.postsTakenAway, c.postsTakenAway);
        EXPECT_EQ(fs.Get(kLog), c.backup);
        EXPECT_EQ(fs.Get(kUndone), c.log);
    } else {
        EXPECT_EQ(fs.Get(kLog), c.log);
        EXPECT_EQ(fs.Get(kUndone), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, UndoUpdateTest,
    ::testing::Values(
        UndoCase{"TheLastUpdate", BoardLog(8), BoardLog(5), UndoEnding::Undone, 3},
        UndoCase{"TheFirstUpdate", BoardLog(4), BoardLog(0), UndoEnding::Undone, 4},
        // The update read an LF log; its backup is the CR LF copy it made.
        UndoCase{"AnUpdateOfAnLfLog", BoardLog(8), BoardLog(5, false), UndoEnding::Undone, 3},
        UndoCase{"AnOlderPostChangedSince", Changed(BoardLog(8), "id=2"), BoardLog(5),
                 UndoEnding::LogChangedSince, 0},
        UndoCase{"TheHeaderChangedSince", Changed(BoardLog(8), "<title>Sample"), BoardLog(5),
                 UndoEnding::LogChangedSince, 0},
        UndoCase{"WrittenAfterTheFooter", BoardLog(8) + "x", BoardLog(5),
                 UndoEnding::LogChangedSince, 0},
        UndoCase{"NoPostsAdded", BoardLog(5), BoardLog(5), UndoEnding::LogChangedSince, 0},
        UndoCase{"ABackupNewerThanTheLog", BoardLog(5), BoardLog(8), UndoEnding::BackupOfAnotherLog,
                 0},
        UndoCase{"NotALogAsBackup", BoardLog(5), std::string("previous backup\r\n"),
                 UndoEnding::BackupOfAnotherLog, 0},
        UndoCase{"NoBackup", BoardLog(5), std::nullopt, UndoEnding::NoBackup, 0},
        UndoCase{"APageAsLog", BoardPage(8, 1), BoardLog(5), UndoEnding::WrongLog, 0}),
    CaseLabel{});

TEST(UndoUpdateTest, RefusesNamesThatCannotBeKeptApart)
{
    MemoryFileSystem fs;
    fs.Put(kLog, BoardLog(8));
    fs.Put(kBackup, BoardLog(5));
    // In turn: the log as its own backup, the undone log over the backup, an empty log name, an
    // empty backup name. All four share one file system, so the checks after the loop catch a
    // write by any of them.
    for (const auto& [log, backup, undone] :
         {std::tuple{kLog, kLog, kUndone}, std::tuple{kLog, kBackup, kBackup},
          std::tuple{std::string(), kBackup, kUndone}, std::tuple{kLog, std::string(), kUndone}}) {
        EXPECT_EQ(UndoUpdate(fs, log, backup, undone).ending, UndoEnding::FillInProperly);
    }
    EXPECT_EQ(fs.Get(kLog), BoardLog(8));
    EXPECT_EQ(fs.Get(kBackup), BoardLog(5));
}

TEST(UndoUpdateTest, NamesItsFiles)
{
    const UndoOutcome done{UndoEnding::Undone, 3};
    EXPECT_EQ(MessageOf(done, kLog, kBackup, kUndone),
              "元に戻しました。\n3 件の記事を取り除きました。\nログファイル: " + kLog +
                  "\n戻したバックアップ: " + kBackup + "\n元に戻す前のログ: " + kUndone);
    // This ending names the backup alone, whereas Undone lists all three files.
    EXPECT_EQ(MessageOf({UndoEnding::BackupOfAnotherLog}, kLog, kBackup, kUndone),
              std::string(MessageOf(UndoEnding::BackupOfAnotherLog)) + "\n" + kBackup);
    EXPECT_EQ(MessageOf({UndoEnding::CannotReadLog}, kLog, kBackup, kUndone),
              "ログファイルが読み込めません。\n" + kLog + "\n処理を中断しました。");
}

}  // namespace
}  // namespace tarvoli
