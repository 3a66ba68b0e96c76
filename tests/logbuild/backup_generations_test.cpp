/*
 * Pins how numbered backup generations are named and how they shift when a new backup is due. The
 * naming test checks BackupGenerationPath alone; the rotation test then uses that function to lay
 * out the files and to look them up after RotateBackups, so a naming error would show in both.
 */
#include "logbuild/backup_generations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/case_label.h"
#include "tests/support/memory_file_system.h"

namespace tarvoli {
namespace {

using namespace testing;

// A dot counts as the start of an extension only inside the file name and not as its first
// character: "/old.d/backup" and "/logs/.bak" get the number at their end. Age 0 is the plain
// backup path.
TEST(BackupGenerationPathTest, NumbersBeforeTheLastExtension)
{
    struct Case {
        std::string backup;
        std::int32_t age;
        std::string path;
    };
    for (const Case& c : std::vector<Case>{
             {"/logs/board.bak", 0, "/logs/board.bak"},
             {"/logs/board.bak", 1, "/logs/board.1.bak"},
             {"/logs/board.bak", 12, "/logs/board.12.bak"},
             {"/logs/x.old", 2, "/logs/x.2.old"},
             {"/logs/a.b.bak", 1, "/logs/a.b.1.bak"},
             {"/logs/backup", 1, "/logs/backup.1"},
             {"/logs/.bak", 1, "/logs/.bak.1"},
             {"/old.d/backup", 1, "/old.d/backup.1"},
             {"C:\\old.d\\backup", 1, "C:\\old.d\\backup.1"},
             {"board.bak", 1, "board.1.bak"},
         }) {
        EXPECT_EQ(BackupGenerationPath(c.backup, c.age), c.path) << c.backup << " " << c.age;
    }
}

struct RotationCase {
    const char* name;
    std::int32_t keep;
    // The index is the age, and nullopt means that generation has no file.
    std::vector<std::optional<std::string>> before;  // generations 0, 1, ... as they are
    std::vector<std::optional<std::string>> after;
};

class RotateBackupsTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotateBackupsTest, EachOlderGenerationTakesTheNewerOne)
{
    const RotationCase& c = GetParam();
    MemoryFileSystem fs;
    const std::string backup = "/logs/board.bak";
    for (std::size_t age = 0; age < c.before.size(); ++age) {
        if (c.before[age]) {
            fs.Put(BackupGenerationPath(backup, static_cast<std::int32_t>(age)), *c.before[age]);
        }
    }
    EXPECT_EQ(RotateBackups(fs, backup, c.keep), Rotation::Done);
    // Only the ages listed in the case are looked at, so a generation that must be absent needs
    // its own nullopt entry.
    for (std::size_t age = 0; age < c.after.size(); ++age) {
        EXPECT_EQ(fs.Get(BackupGenerationPath(backup, static_cast<std::int32_t>(age))),
                  c.after[age])
            << "generation " << age;
    }
}

// With three kept, a, b, c becomes a, a, b: b moves to age 2, a is copied to age 1 and c is lost.
// Age 0 stays in place. With two kept, c at age 2 lies outside the range and is untouched. A
// missing age 0 leaves age 1 as it is.
INSTANTIATE_TEST_SUITE_P(
    Generations, RotateBackupsTest,
    ::testing::Values(
        RotationCase{"KeepOneTouchesNothing", 1, {"a", "b"}, {"a", "b"}},
        RotationCase{"KeepTwo", 2, {"a", "b", "c"}, {"a", "a", "c"}},
        RotationCase{"KeepThree", 3, {"a", "b", "c"}, {"a", "a", "b"}},
        RotationCase{"TheFirstRotation", 3, {"a"}, {"a", "a", std::nullopt}},
        RotationCase{"NoBackupYet", 3, {}, {std::nullopt, std::nullopt, std::nullopt}},
        RotationCase{"AGapStaysAGap", 3, {std::nullopt, "b"}, {std::nullopt, "b", "b"}}),
    CaseLabel{});

}  // namespace
}  // namespace tarvoli
