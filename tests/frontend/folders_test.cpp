/*
 * Checks how a path is cut into its folder, how the program's own folder is found, and which
 * profile file and settings folder LocateFiles picks. The platform is scripted, so the program
 * path, user folder, separators and read-only folders are plain values set by each test, while the
 * files themselves are real ones in a temporary folder, seen through the system's file system.
 * Each test must set up both sides before it calls LocateFiles. Results are compared as text, so
 * the expected paths must match in spelling, not merely name the same place.
 */
#include "frontend/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "system/system_file_system.h"
#include "tests/support/app_files.h"
#include "tests/support/file_bytes.h"

namespace tarvoli {
namespace {

using ::tarvoli::testing::PrintTo;

// The separators are a set of characters, each of which cuts: "\\/" accepts a backslash or a
// slash. The folder comes back without its final separator, and a path that has none comes back
// whole.
struct FolderCase {
    const char* label;
    const char* separators;
    const char* path;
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

TEST(FindProgramFolder, KeepsTheFinalSeparator)
{
    // Unlike FolderOf, FindProgramFolder leaves the separator at the end, so a file name can be
    // appended directly.
    ScriptedPlatform platform;
    platform.folders.programPath = "/opt/\xE8\xA1\xA8/tarvoli";
    EXPECT_EQ(FindProgramFolder(platform.folders), "/opt/\xE8\xA1\xA8/");

    platform.folders.separators = "\\/";
    platform.folders.programPath = "C:\\Tools\\\xE3\x82\xBD\\tarvoli.exe";
    EXPECT_EQ(FindProgramFolder(platform.folders), "C:\\Tools\\\xE3\x82\xBD\\");

    // Without a separator there is nothing to cut, and the whole program path is the answer, as
    // with FolderOf.
    platform.folders.programPath = "tarvoli";
    EXPECT_EQ(FindProgramFolder(platform.folders), "tarvoli");
}

// Where "bbs.tvl" lies in a case, and where the two files are found.
enum class Place { None, Program, User, Data };

// The first fields describe what is on disk and what the platform says; portable, profileFile and
// settingsFolder are the expected answers. hasUserFolder means that the platform names such a
// folder, not that it exists.
struct LocateCase {
    const char* label;
    Place profileAt;      // where a "bbs.tvl" is put besides the data folder's
    bool dataHasProfile;  // the installed data folder holds one
    bool programReadOnly;
    bool hasUserFolder;
    bool portable;
    Place profileFile;
    Place settingsFolder;
};

class LocateFilesTest : public ::testing::TestWithParam<LocateCase> {
protected:
    // Gives the folder with its final separator, ready for a file name. None gives an empty
    // string, which is also the expected settings folder when the platform names no user folder.
    std::string Folder(Place place) const
    {
        switch (place) {
            case Place::Program:
                return root.File("bin/");
            case Place::User:
                return root.File("config/tarvoli/");
            case Place::Data:
                // The ".." stays in the text because the data folder is reached from the program's
                // folder and the result is compared unnormalized.
                return root.File("bin/../share/tarvoli/");
            case Place::None:
                break;
        }
        return {};
    }

    testing::TempDir root;
    ScriptedPlatform platform;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
};

TEST_P(LocateFilesTest, FindsBothFiles)
{
    const LocateCase& c = GetParam();
    // This folder is needed even in cases that put nothing in it: on Linux "bin/../share" can be
    // opened only if "bin" exists.
    std::filesystem::create_directories(root.File("bin"));
    std::filesystem::create_directories(root.File("share/tarvoli"));
    platform.folders.programPath = root.File("bin/tarvoli");
    // The folder is only named here. It appears on disk just in the cases that put a profile file
    // into it, which the last check of this test relies on.
    if (c.hasUserFolder) {
        platform.folders.userFolder = Folder(Place::User);
    }
    if (c.profileAt != Place::None) {
        std::filesystem::create_directories(Folder(c.profileAt));
        testing::WriteBytes(Folder(c.profileAt) + "bbs.tvl", "profiles");
    }
    if (c.dataHasProfile) {
        testing::WriteBytes(Folder(Place::Data) + "bbs.tvl", "installed");
    }
    // Being read-only is a scripted answer; no permission changes on disk.
    if (c.programReadOnly) {
        platform.folders.readOnlyFolders.insert(Folder(Place::Program));
    }

    const FileLocations found = LocateFiles(platform.folders, *fs);
    EXPECT_EQ(found.portable, c.portable);
    EXPECT_EQ(found.profileFile, Folder(c.profileFile) + "bbs.tvl");
    EXPECT_EQ(found.settingsFolder, Folder(c.settingsFolder));
    // Finding never makes a folder: the user's is made only when settings are saved.
    EXPECT_TRUE(platform.folders.madeFolders.empty());
    EXPECT_EQ(std::filesystem::exists(Folder(Place::User)), c.profileAt == Place::User);
}

// A profile file in a writable program folder makes the copy portable, and both results then lie
// there, even if an installed file exists too. Otherwise the user's own file comes first, then the
// data folder's, and settings go to the user folder. In "ReadOnlyProgramFolder" the file beside
// the program is therefore passed over: the profile comes from Data and the settings go to User.
INSTANTIATE_TEST_SUITE_P(
    Copies, LocateFilesTest,
    ::testing::Values(LocateCase{"Portable", Place::Program, false, false, true, true,
                                 Place::Program, Place::Program},
                      LocateCase{"PortableWithoutUsersFolder", Place::Program, true, false, false,
                                 true, Place::Program, Place::Program},
                      LocateCase{"Installed", Place::None, true, false, true, false, Place::Data,
                                 Place::User},
                      LocateCase{"ReadOnlyProgramFolder", Place::Program, true, true, true, false,
                                 Place::Data, Place::User},
                      LocateCase{"UsersFileShadowsInstalled", Place::User, true, false, true, false,
                                 Place::User, Place::User},
                      LocateCase{"UsersFileShadowsReadOnlyCopy", Place::User, false, true, true,
                                 false, Place::User, Place::User},
                      LocateCase{"InstalledWithoutUsersFolder", Place::None, true, false, false,
                                 false, Place::Data, Place::None},
                      // The default is still named, so that opening it fails with its own message.
                      LocateCase{"NoProfileFileAnywhere", Place::None, false, false, true, false,
                                 Place::Data, Place::User}),
    ::tarvoli::testing::CaseLabel());

// Where the installed data is the program's folder itself (Windows), "bbs.tvl" is there in
// every copy: a marker beside it makes the copy portable. A name ending in "/" is a folder.
struct MarkerCase {
    const char* label;
    std::vector<const char*> besideProgram;
    bool programReadOnly;
    bool portable;
};

class PortableMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(PortableMarkerTest, DecidesWhereTheSettingsGo)
{
    const MarkerCase& c = GetParam();
    testing::TempDir root;
    const std::string program = root.File("Tarvoli/");
    std::filesystem::create_directories(program);
    for (const char* name : c.besideProgram) {
        const std::string path = program + name;
        if (path.back() == '/') {
            std::filesystem::create_directories(path);
        } else {
            // The files are empty, so finding them can depend only on their names and on their
            // being files.
            testing::WriteBytes(path, "");
        }
    }
    ScriptedPlatform platform;
    platform.folders.programPath = program + "Tarvoli.exe";
    platform.folders.userFolder = root.File("Roaming/Tarvoli/");
    // An empty relative path makes the data folder the program's folder itself, so a profile file
    // there no longer tells a portable copy from an installed one.
    platform.folders.dataFolderFromProgram.clear();
    if (c.programReadOnly) {
        platform.folders.readOnlyFolders.insert(program);
    }
    const auto fs = MakeSystemFileSystem();

    const FileLocations found = LocateFiles(platform.folders, *fs);
    EXPECT_EQ(found.portable, c.portable);
    // The program's folder is the expected place in each case, even in the one where no profile
    // file was put there.
    EXPECT_EQ(found.profileFile, program + "bbs.tvl");
    // Only the settings folder depends on the marker: beside the program in a portable copy, in
    // the user's folder otherwise.
    EXPECT_EQ(found.settingsFolder, c.portable ? program : root.File("Roaming/Tarvoli/"));
}

// A portable copy needs three things at once: the profile file, "portable.txt" or "tarvoli.ini" as
// a file beside it, and a writable folder. The refused cases each lack one of them; in
// "MarkerNamedFolder" both marker names exist, but as folders.
INSTANTIATE_TEST_SUITE_P(
    Markers, PortableMarkerTest,
    ::testing::Values(
        MarkerCase{"Installed", {"bbs.tvl"}, false, false},
        MarkerCase{"PortableZip", {"bbs.tvl", "portable.txt"}, false, true},
        MarkerCase{"PortableWithItsSettings", {"bbs.tvl", "tarvoli.ini"}, false, true},
        MarkerCase{"MarkerWithoutProfileFile", {"portable.txt"}, false, false},
        MarkerCase{"MarkerInReadOnlyFolder", {"bbs.tvl", "portable.txt"}, true, false},
        MarkerCase{"MarkerNamedFolder", {"bbs.tvl", "portable.txt/", "tarvoli.ini/"}, false, false},
        MarkerCase{
            "OtherFilesAreNoMarker", {"bbs.tvl", "readme-ja.txt", "uninstall.exe"}, false, false}),
    ::tarvoli::testing::CaseLabel());

TEST(LocateFiles, AFolderNamedLikeTheProfileFileIsNotOne)
{
    testing::TempDir root;
    // A check for mere existence would take this folder for a profile file and call the copy
    // portable.
    std::filesystem::create_directories(root.File("bin/bbs.tvl"));
    ScriptedPlatform platform;
    platform.folders.programPath = root.File("bin/tarvoli");
    platform.folders.userFolder = root.File("config/tarvoli/");
    const auto fs = MakeSystemFileSystem();
    const FileLocations found = LocateFiles(platform.folders, *fs);
    EXPECT_FALSE(found.portable);
    EXPECT_EQ(found.settingsFolder, root.File("config/tarvoli/"));
}

}  // namespace
}  // namespace tarvoli
