/*
 * Checks the pure path arithmetic that places a backup, or the log an undo replaces, beside the
 * log. No file is touched: paths go in as strings together with the set of separator characters,
 * so Windows and POSIX rules are both tested on either platform. The default-name cases settle the
 * file name alone, and the default-path and undone-path cases then check it joined to the log's
 * folder.
 */
#include "logbuild/backup_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvoli {
namespace {

struct BesideCase {
    const char* label;
    // Each character of this string is a separator by itself; "\\/" accepts a backslash or a
    // slash, whichever comes last in the path.
    const char* separators;
    std::string log;
    std::string name;
    // Whether the name is absolute is told by the caller and not worked out from the separators;
    // when true the name is expected back unchanged.
    bool nameIsAbsolute;
    std::string backup;
};

class BackupPathTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(BackupPathTest, TakesARelativeNameFromTheLogsFolder)
{
    const BesideCase& c = GetParam();
    EXPECT_EQ(BackupPathBeside(c.log, c.name, c.separators, c.nameIsAbsolute), c.backup);
}

// GoogleTest builds the test's name from this, so labels must be unique and made of letters and
// digits.
std::string LabelOf(const ::testing::TestParamInfo<BesideCase>& info)
{
    return info.param.label;
}

// "表" is 0x95 0x5C in Shift-JIS: with "/" alone its second byte is no separator.
INSTANTIATE_TEST_SUITE_P(
    Paths, BackupPathTest,
    ::testing::Values(
        BesideCase{"Beside", "/", "/logs/log.html", "log.bak", false, "/logs/log.bak"},
        BesideCase{"IntoASubfolder", "/", "/logs/log.html", "old/log.bak", false,
                   "/logs/old/log.bak"},
        BesideCase{"AbsoluteStays", "/", "/logs/log.html", "/b/x.bak", true, "/b/x.bak"},
        BesideCase{"LogWithoutFolder", "/", "log.html", "log.bak", false, "log.bak"},
        BesideCase{"RelativeLog", "/", "logs/log.html", "log.bak", false, "logs/log.bak"},
        BesideCase{"LogInTheRoot", "/", "/log.html", "log.bak", false, "/log.bak"},
        BesideCase{"EmptyStaysEmpty", "/", "/logs/log.html", "", false, ""},
        BesideCase{"ShiftJisLog", "/", "/\x95\x5C/log.html", "log.bak", false, "/\x95\x5C/log.bak"},
        BesideCase{"WindowsLastOfEither", "\\/", "C:\\a/b\\log.html", "log.bak", false,
                   "C:\\a/b\\log.bak"},
        BesideCase{"WindowsDriveRoot", "\\/", "C:\\log.html", "x.bak", false, "C:\\x.bak"},
        BesideCase{"WindowsShare", "\\/", "\\\\srv\\s\\log.html", "log.bak", false,
                   "\\\\srv\\s\\log.bak"}),
    LabelOf);

// Each log of a folder gets a backup of its own, never its own name.
TEST(DefaultBackupNameTest, FollowsTheLogsFileName)
{
    struct Case {
        const char* separators;
        std::string log;
        std::string name;
    };
    // The last extension is replaced, but ".bak" itself is appended to: "x.bak" gives "x.bak.bak",
    // since replacing would name the log as its own backup. A leading dot starts no extension, a
    // dot in a folder name does not count, and a path without a file name falls back to "log.bak".
    const std::vector<Case> cases = {
        {"/", "/logs/log.html", "log.bak"},
        {"/", "/logs/board.html", "board.bak"},
        {"/", "/logs/board.htm", "board.bak"},
        {"/", "/logs/a.b.html", "a.b.bak"},
        {"/", "/logs/board", "board.bak"},
        {"/", "/logs/.board", ".board.bak"},
        {"/", "/logs/x.bak", "x.bak.bak"},
        {"/", "/v1.2/board", "board.bak"},
        {"/", "board.html", "board.bak"},
        {"/", "/logs/", "log.bak"},
        {"/", "", "log.bak"},
        {"/", "/\x95\x5C/\x95\x5C.html", "\x95\x5C.bak"},
        {"\\/", "C:\\logs\\board.html", "board.bak"},
        {"\\/", "C:\\logs/board.html", "board.bak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultBackupName(c.log, c.separators), c.name) << c.log;
    }
}

TEST(DefaultBackupPathTest, PutsTheDefaultNameBesideTheLog)
{
    struct Case {
        std::string_view separators;
        std::string_view log;
        std::string_view backup;
    };
    // The folder is kept with the separators it was written with, and a log without a folder
    // yields a bare name.
    const Case cases[] = {
        {"/", "/logs/board.html", "/logs/board.bak"},
        {"/", "board.html", "board.bak"},
        {"/", "/logs/x.bak", "/logs/x.bak.bak"},
        {"\\/", "C:\\logs\\board.html", "C:\\logs\\board.bak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultBackupPath(c.log, c.separators), c.backup) << c.log;
    }
}

// The log an undo replaces is kept beside it, by the backup's naming rule.
TEST(UndonePathTest, NamesTheReplacedLogAfterTheLog)
{
    struct Case {
        std::string_view separators;
        std::string_view log;
        std::string_view undone;
    };
    // The same guard as for backups applies to this extension: a log already called "x.undone"
    // gets a second ".undone", so the kept file cannot take the log's own path.
    const Case cases[] = {
        {"/", "/logs/board.html", "/logs/board.undone"},
        {"/", "board.html", "board.undone"},
        {"/", "/logs/board", "/logs/board.undone"},
        {"/", "/logs/x.undone", "/logs/x.undone.undone"},
        {"\\/", "C:\\logs\\board.html", "C:\\logs\\board.undone"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UndonePath(c.log, c.separators), c.undone) << c.log;
    }
}

}  // namespace
}  // namespace tarvoli
