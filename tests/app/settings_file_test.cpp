/*
 * Checks that tarvoli.ini is read into two folder slots and an optional set of fields, and written
 * back, byte for byte. The tests share one fixture with a temp folder and the system's file
 * system: load tests put raw bytes there and read them through its Load, while save tests compare
 * the file's bytes and often load them again. A value is known by its line number alone, folders
 * first, then fields, then recent logs in groups of three, so an empty value ahead of a filled one
 * must still be written as an empty line.
 */
#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <optional>

#include "system/system_file_system.h"
#include "tests/support/app_files.h"
#include "tests/support/file_bytes.h"

namespace tarvoli {
namespace {

using ::tarvoli::testing::PrintTo;

using testing::Bytes;
using testing::CrLf;
using testing::TempDir;
using testing::WithSeparator;
using testing::WriteBytes;

class SettingsFileTest : public ::testing::Test {
protected:
    std::string SettingsPath() const { return folder.File("tarvoli.ini"); }
    // The slots start as "stale", so a slot that LoadSettings leaves alone fails the comparison
    // instead of passing as empty by luck. A null `fields` means that the caller does not look at
    // the optional result.
    RememberedFolders Load(std::optional<RememberedFields>* fields = nullptr)
    {
        RememberedFolders folders;
        folders.slots = {"stale", "stale"};
        const std::optional<RememberedFields> read =
            LoadSettings(*fs, WithSeparator(folder), folders);
        // This runs for nullopt too, so a value from an earlier Load cannot linger in the caller's
        // optional.
        if (fields) {
            *fields = read;
        }
        return folders;
    }

    TempDir folder;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
};

TEST_F(SettingsFileTest, WithoutAFileNothingIsRemembered)
{
    // The optional starts filled, so the EXPECT_FALSE below shows that Load emptied it.
    std::optional<RememberedFields> fields =
        RememberedFields{"stale", "stale", "stale", "stale", "stale", "", "", {}};
    const RememberedFolders folders = Load(&fields);
    EXPECT_EQ(folders.slots[0], "");
    EXPECT_EQ(folders.slots[1], "");
    EXPECT_FALSE(fields);
}

struct LoadCase {
    const char* label;
    std::string file;
    std::string slot0;
    std::string slot1;
};

// SettingsFileTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class LoadSettingsTest : public SettingsFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, ReadsTwoWholeLines)
{
    const LoadCase& c = GetParam();
    WriteBytes(SettingsPath(), c.file);
    const RememberedFolders folders = Load();
    EXPECT_EQ(folders.slots[0], c.slot0);
    EXPECT_EQ(folders.slots[1], c.slot1);
}

// Line255 and Line300 lie on both sides of 256 bytes, and both must leave "/b" in the second slot.
// In ShiftJisBytesKept the folder ends in 0x5C, the code of an ASCII backslash but here the second
// half of a two-byte character, and it must come back whole.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadSettingsTest,
    ::testing::Values(
        LoadCase{"Empty", "", "", ""},
        LoadCase{"OneLine", "/home/u/pages\r\n", "/home/u/pages", ""},
        LoadCase{"TwoLines", "/a\r\n/b\r\n", "/a", "/b"},
        LoadCase{"BareLineFeeds", "/a\n/b\n", "/a", "/b"},
        LoadCase{"EmptyFirstLine", "\r\n/b\r\n", "", "/b"},
        LoadCase{"LaterLinesIgnored", "/a\r\n/b\r\n/c\r\n", "/a", "/b"},
        // A folder typed by hand on a last line without a line end keeps every byte.
        LoadCase{"LastLineWithoutLineEnd", "/a\r\n/logs", "/a", "/logs"},
        LoadCase{"OnlyLineWithoutLineEnd", "/logs", "/logs", ""},
        // Long lines stay whole and do not spill into the next slot.
        LoadCase{"Line255", std::string(255, 'x') + "\r\n/b\r\n", std::string(255, 'x'), "/b"},
        LoadCase{"Line300", std::string(300, 'y') + "\r\n/b\r\n", std::string(300, 'y'), "/b"},
        LoadCase{"LongLastLine", "/a\r\n" + std::string(600, 'z'), "/a", std::string(600, 'z')},
        LoadCase{"ShiftJisBytesKept", "C:\\\x83\x5C\r\n/b\r\n", "C:\\\x83\x5C", "/b"}),
    ::tarvoli::testing::CaseLabel());

// Lines 3 to 5 are the fields; a file of two lines has none.
struct FieldsCase {
    const char* label;
    std::string file;
    // nullopt and a value full of empty strings are different answers: TwoLines expects the first,
    // while EmptyFields, with three blank lines after the folders, expects the second.
    std::optional<RememberedFields> fields;
};

class LoadFieldsTest : public SettingsFileTest, public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(LoadFieldsTest, ReadsTheLinesAfterTheFolders)
{
    const FieldsCase& c = GetParam();
    WriteBytes(SettingsPath(), c.file);
    std::optional<RememberedFields> fields;
    const RememberedFolders folders = Load(&fields);
    EXPECT_EQ(folders.slots[0], "/a");
    EXPECT_EQ(fields, c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFieldsTest,
    ::testing::Values(
        FieldsCase{"TwoLines", "/a\r\n/b\r\n", std::nullopt},
        FieldsCase{"Five", "/a\r\n/b\r\n/a/p.html\r\n/b/l.html\r\nx.bak\r\n",
                   RememberedFields{"/a/p.html", "/b/l.html", "x.bak", "", "", "", "", {}}},
        FieldsCase{"EmptyFields", "/a\r\n/b\r\n\r\n\r\n\r\n",
                   RememberedFields{"", "", "", "", "", "", "", {}}},
        FieldsCase{"ThreeLines", "/a\r\n/b\r\n/a/p.html\r\n",
                   RememberedFields{"/a/p.html", "", "", "", "", "", "", {}}},
        FieldsCase{"FourWithoutLineEnd", "/a\r\n/b\r\n/a/p.html\r\n/b/l.html",
                   RememberedFields{"/a/p.html", "/b/l.html", "", "", "", "", "", {}}},
        FieldsCase{"Seven", "/a\r\n/b\r\n1\r\n2\r\n3\r\n2\r\n4\r\n",
                   RememberedFields{"1", "2", "3", "2", "4", "", "", {}}},
        FieldsCase{"SixWithoutLineEnd", "/a\r\n/b\r\n1\r\n2\r\n3\r\n2",
                   RememberedFields{"1", "2", "3", "2", "", "", "", {}}},
        FieldsCase{"Eight", "/a\r\n/b\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n",
                   RememberedFields{"1", "2", "3", "4", "5", "6", "", {}}}),
    ::tarvoli::testing::CaseLabel());

TEST_F(SettingsFileTest, SaveWritesTheFieldsAfterTheFolders)
{
    RememberedFolders folders;
    folders.slots = {"/a", ""};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders,
                             RememberedFields{"/a/p.html", "", "log.bak", "", "", "", "", {}}));
    EXPECT_EQ(Bytes(SettingsPath()), "/a\r\n\r\n/a/p.html\r\n\r\nlog.bak\r\n");
    std::optional<RememberedFields> fields;
    EXPECT_EQ(Load(&fields).slots, folders.slots);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(fields, (RememberedFields{"/a/p.html", "", "log.bak", "", "", "", "", {}}));
}

// Lines 6 and 7 only when one of them says something: a file of five lines stays five.
TEST_F(SettingsFileTest, SaveWritesTheBackupsLogAndCountAfterTheFields)
{
    RememberedFolders folders;
    folders.slots = {"/a", "/b"};
    const RememberedFields fields{"/a/p.html", "/b/l.html", "x.old", "/b/l.html", "3", "", "", {}};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders, fields));
    EXPECT_EQ(Bytes(SettingsPath()),
              "/a\r\n/b\r\n/a/p.html\r\n/b/l.html\r\nx.old\r\n/b/l.html\r\n3\r\n");
    std::optional<RememberedFields> read;
    Load(&read);
    EXPECT_EQ(read, fields);
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders,
                             RememberedFields{"", "", "", "", "2", "", "", {}}));
    EXPECT_EQ(Bytes(SettingsPath()), "/a\r\n/b\r\n\r\n\r\n\r\n\r\n2\r\n");
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders,
                             RememberedFields{"", "", "", "/b/l.html", "", "", "", {}}));
    EXPECT_EQ(Bytes(SettingsPath()), "/a\r\n/b\r\n\r\n\r\n\r\n/b/l.html\r\n\r\n");
}

// Line 9, the window's place, and the recent logs after it, three lines each: read back as
// written, the newest first; lines 6 to 8 written empty before them.
TEST_F(SettingsFileTest, TheWindowsPlaceAndTheRecentLogsComeAfterTheProfileFile)
{
    RememberedFolders folders;
    folders.slots = {"/a", "/b"};
    RememberedFields fields{"", "/b/l.html", "l.bak", "", "", "", "", {}};
    fields.windowPlace = "10 20 600 300";
    // The first log has no third value, and its blank line must be written, or the second log
    // would be read one line too early.
    fields.recentLogs = {{"/b/l.html", "/a", ""}, {"/c/m.html", "/c/pages", "/c/bbs-m.tvl"}};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders, fields));
    EXPECT_EQ(Bytes(SettingsPath()),
              "/a\r\n/b\r\n\r\n/b/l.html\r\nl.bak\r\n\r\n\r\n\r\n10 20 600 300\r\n"
              "/b/l.html\r\n/a\r\n\r\n/c/m.html\r\n/c/pages\r\n/c/bbs-m.tvl\r\n");
    std::optional<RememberedFields> read;
    Load(&read);
    EXPECT_EQ(read, fields);

    // A recent log cut short keeps what it has; more than the most kept are not read.
    std::string file = "/a\r\n/b\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    // Ten records and a cut one are written, and the last one kept is "/l7", the eighth from
    // "/l0": the limit is 8, and reading stops there, long before "/cut".
    for (std::size_t i = 0; i < kMostRecentLogs + 2; ++i) {
        file += "/l" + std::to_string(i) + "\r\n/p\r\n\r\n";
    }
    WriteBytes(SettingsPath(), file + "/cut\r\n/p");
    Load(&read);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->recentLogs.size(), kMostRecentLogs);
    EXPECT_EQ(read->recentLogs.back(), (RecentLog{"/l7", "/p", ""}));
    // Below the limit the cut record is read: "/cut", then "/p" without a line end, and an empty
    // third value.
    WriteBytes(SettingsPath(), "/a\r\n/b\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n/cut\r\n/p");
    Load(&read);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->recentLogs, (std::vector<RecentLog>{{"/cut", "/p", ""}}));
}

// Line 8, the profile file in use, comes after lines 6 and 7, written empty before it.
TEST_F(SettingsFileTest, SaveWritesTheProfileFileAfterTheBackupsCount)
{
    RememberedFolders folders;
    folders.slots = {"/a", "/b"};
    const RememberedFields fields{"", "/b/l.html", "l.bak", "", "", "/c/bbs-x.tvl", "", {}};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders, fields));
    EXPECT_EQ(Bytes(SettingsPath()),
              "/a\r\n/b\r\n\r\n/b/l.html\r\nl.bak\r\n\r\n\r\n/c/bbs-x.tvl\r\n");
    std::optional<RememberedFields> read;
    Load(&read);
    EXPECT_EQ(read, fields);
}

TEST_F(SettingsFileTest, SaveWritesTwoLinesWithCrLf)
{
    RememberedFolders folders;
    folders.slots = {"/home/u/pages", ""};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders));
    EXPECT_EQ(Bytes(SettingsPath()), "/home/u/pages\r\n\r\n");

    // The new text is shorter, 10 bytes after 17, so bytes left over from the first save would
    // show.
    folders.slots = {"c:\\", "c:\\"};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders));
    EXPECT_EQ(Bytes(SettingsPath()), "c:\\\r\nc:\\\r\n");
}

TEST_F(SettingsFileTest, LongFoldersSurviveTheRoundTrip)
{
    RememberedFolders saved;
    // The folders are 401 and 305 bytes long, the second with a three-byte UTF-8 character in it.
    saved.slots = {"/" + std::string(400, 'a'), "/\xE8\xA1\xA8/" + std::string(300, 'b')};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), saved));
    EXPECT_EQ(Load().slots, saved.slots);
}

TEST_F(SettingsFileTest, SaveIntoAMissingFolderFailsAndWritesNothing)
{
    RememberedFolders folders;
    folders.slots = {"/a", "/b"};
    // The save does not make the folder: a caller has to have it made before, or gets false.
    const std::string missing = folder.File("missing") + "/";
    EXPECT_FALSE(SaveSettings(*fs, missing, folders));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

TEST_F(SettingsFileTest, ACrLfWrittenFileReadsBackAsWritten)
{
    WriteBytes(SettingsPath(), CrLf("/x\n/y\n"));
    RememberedFolders folders = Load();
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders));
    EXPECT_EQ(Bytes(SettingsPath()), "/x\r\n/y\r\n");
}

}  // namespace
}  // namespace tarvoli
