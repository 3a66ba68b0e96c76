/*
 * Checks that a path is cut at its last separator, and that the program's own folder is found the
 * same way but keeps that separator. The separators are handed in or set on a scripted platform,
 * so the rules of Linux and Windows are both tested wherever the tests run. Names outside ASCII
 * are written as UTF-8 bytes.
 */
#include "app/folders.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "platform/scripted/scripted_platform.h"

namespace tarvoli {
namespace {

using ::tarvoli::testing::PrintTo;

struct FolderCase {
    const char* label;
    // A set of single characters, each of which can end the folder: with "\\/" the last of either
    // kind counts.
    const char* separators;
    const char* path;
    // Without the final separator, so a file at the root gives "". A path with no separator comes
    // back whole.
    const char* folder;
};

class FolderOfTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfTest, CutsBeforeTheLastSeparator)
{
    const FolderCase& c = GetParam();
    EXPECT_EQ(FolderOf(c.path, c.separators), c.folder);
}

// "ソ" and "表" end in 0x5C in Shift-JIS; as characters they never hold a separator.
INSTANTIATE_TEST_SUITE_P(
    Paths, FolderOfTest,
    ::testing::Values(
        FolderCase{"LinuxFile", "/", "/home/u/logs/board.html", "/home/u/logs"},
        FolderCase{"LinuxRoot", "/", "/board.html", ""},
        FolderCase{"NoSeparator", "/", "board.html", "board.html"},
        FolderCase{"EmptyPath", "/", "", ""},
        FolderCase{"BackslashIsANameOnLinux", "/", "/logs/a\\b.html", "/logs"},
        FolderCase{"WindowsFile", "\\/", "C:\\logs\\board.html", "C:\\logs"},
        FolderCase{"WindowsDriveRoot", "\\/", "C:\\board.html", "C:"},
        FolderCase{"WindowsForwardSlash", "\\/", "C:\\logs/sub/board.html", "C:\\logs/sub"},
        FolderCase{"WideNameLinux", "/", "/logs/\xE3\x82\xBD\xE8\xA1\xA8.html", "/logs"},
        FolderCase{"WideNameWindows", "\\/", "C:\\logs\\\xE3\x82\xBD\xE8\xA1\xA8.html", "C:\\logs"},
        FolderCase{"WideFolder", "\\/", "C:\\\xE8\xA1\xA8\\a.html", "C:\\\xE8\xA1\xA8"},
        // A truncated character does not hide the separator that follows it.
        FolderCase{"BrokenCharacter", "/", "/a\xE3/b.html", "/a\xE3"}),
    ::tarvoli::testing::CaseLabel());

// The separator stays so that a file name can be put straight after the folder.
TEST(FindProgramFolder, KeepsTheFinalSeparator)
{
    ScriptedPlatform platform;
    platform.programPath = "/opt/\xE8\xA1\xA8/tarvoli";
    EXPECT_EQ(FindProgramFolder(platform), "/opt/\xE8\xA1\xA8/");

    platform.separators = "\\/";
    platform.programPath = "C:\\Tools\\\xE3\x82\xBD\\tarvoli.exe";
    EXPECT_EQ(FindProgramFolder(platform), "C:\\Tools\\\xE3\x82\xBD\\");

    // With no separator there is nothing to cut, so the result is the program's name and does not
    // end in a separator.
    platform.programPath = "tarvoli";
    EXPECT_EQ(FindProgramFolder(platform), "tarvoli");
}

}  // namespace
}  // namespace tarvoli
