#include "logbuild/backup_path.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvoli {
namespace {

struct BesideCase {
    const char* label;
    const char* separators;
    std::string log;
    std::string name;
    bool nameIsAbsolute;
    std::string backup;
};

class BackupPathTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(BackupPathTest, TakesARelativeNameFromTheLogsFolder)
{
    const BesideCase& c = GetParam();
    EXPECT_EQ(BackupPathBeside(c.log, c.name, c.separators, c.nameIsAbsolute), c.backup);
}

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

TEST(UpdateMessageTest, OnlyABackupThatCannotBeOpenedIsNamed)
{
    EXPECT_EQ(UpdateMessageOf(Ending::CannotOpenBackup, "/logs/log.bak"),
              "バックアップファイルが開けません。\n/logs/log.bak");
    for (const Ending other : {Ending::WritingFinished, Ending::CannotReopenBackup,
                               Ending::CannotWriteBackup, Ending::FillInProperly}) {
        EXPECT_EQ(UpdateMessageOf(other, "/logs/log.bak"), MessageOf(other));
    }
}

}  // namespace
}  // namespace tarvoli
