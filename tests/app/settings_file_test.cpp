/*
 * Checks how the two remembered folders are loaded from and saved to a settings file, using real
 * files in a temporary folder. The tests put raw bytes on disk or save through the file system
 * object, then compare slots or exact file bytes, so line ends and encodings count. Loading fills
 * a struct the caller already owns, and the shared fixture relies on that to notice a slot that
 * was not set.
 */
#include "app/settings_file.h"

#include <gtest/gtest.h>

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
    RememberedFolders Load()
    {
        RememberedFolders folders;
        // Neither slot starts with a value a test expects, so a load that left one untouched fails
        // the comparison instead of passing on an empty string.
        folders.slots = {"stale", "stale"};
        LoadSettings(*fs, WithSeparator(folder), folders);
        return folders;
    }

    TempDir folder;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
};

TEST_F(SettingsFileTest, WithoutAFileBothSlotsAreTheDefaultFolder)
{
    // A missing file is not the same as an empty one: here both slots become c:\, while the Empty
    // case below yields two empty slots.
    const RememberedFolders folders = Load();
    EXPECT_EQ(folders.slots[0], "c:\\");
    EXPECT_EQ(folders.slots[1], "c:\\");
}

struct LoadCase {
    const char* label;
    std::string file;
    std::string slot0;
    std::string slot1;
};

class LoadSettingsTest : public SettingsFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, ReadsTwoWholeLines)
{
    const LoadCase& c = GetParam();
    WriteBytes(SettingsPath(), c.file);
    const RememberedFolders folders = Load();
    EXPECT_EQ(folders.slots[0], c.slot0);
    EXPECT_EQ(folders.slots[1], c.slot1);
}

// ShiftJisBytesKept ends its first line in 0x83 0x5C, one Shift-JIS character whose second byte
// equals a backslash; trimming a trailing backslash would damage it.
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

TEST_F(SettingsFileTest, SaveWritesTwoLinesWithCrLf)
{
    RememberedFolders folders;
    folders.slots = {"/home/u/pages", ""};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders));
    // The empty second slot still gets its line end, since a slot is known by its line's position.
    EXPECT_EQ(Bytes(SettingsPath()), "/home/u/pages\r\n\r\n");

    // This save is shorter, 10 bytes after 17, so remains of the first would show if the old
    // content were not replaced.
    folders.slots = {"c:\\", "c:\\"};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), folders));
    EXPECT_EQ(Bytes(SettingsPath()), "c:\\\r\nc:\\\r\n");
}

TEST_F(SettingsFileTest, LongFoldersSurviveTheRoundTrip)
{
    RememberedFolders saved;
    saved.slots = {"/" + std::string(400, 'a'), "/\xE8\xA1\xA8/" + std::string(300, 'b')};
    ASSERT_TRUE(SaveSettings(*fs, WithSeparator(folder), saved));
    EXPECT_EQ(Load().slots, saved.slots);
}

TEST_F(SettingsFileTest, SaveIntoAMissingFolderFailsAndWritesNothing)
{
    RememberedFolders folders;
    folders.slots = {"/a", "/b"};
    // The folder argument ends in a separator, as WithSeparator gives it elsewhere.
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
