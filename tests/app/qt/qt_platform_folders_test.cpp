// Where the files are found, through the Qt backend on the real system: the user's folder
// from the environment, the data folder beside the installed tree, folders made for real.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "frontend/folders.h"
#include "platform/qt/qt_platform.h"
#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

// Sets one variable for a test and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = ::getenv(name)) {
            // Copied at once, because the text that getenv points to may change when Set writes
            // the variable.
            old_ = old;
        }
        Set(value);
    }
    // A variable that was not set before is removed again, since `old_` is then empty.
    ~ScopedVariable() { Set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        // No value means unset, which is not the same as set to an empty string.
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Not copied, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

enum class Where { Program, Config, HomeConfig, Data };

struct QtLocateCase {
    const char* label;
    bool besideProgram;  // "bbs.tvl" beside the program
    bool inConfig;       // and one in the user's folder
    bool readOnlyProgram;
    // Also decides which folder counts as the user's: Config when set, HomeConfig when null.
    const char* xdgConfigHome;  // under the test's folder; null: unset
    bool portable;
    Where profileFile;
    Where settingsFolder;
};

void PrintTo(const QtLocateCase& c, std::ostream* os)
{
    *os << c.label;
}

class QtLocateFilesTest : public ::testing::TestWithParam<QtLocateCase> {
protected:
    // Each path ends in a separator, so a file name can be added directly and the results can be
    // compared as text.
    std::string Folder(Where where) const
    {
        switch (where) {
            case Where::Program:
                return root.File("usr/bin/");
            case Where::Config:
                return root.File("xdg/tarvoli/");
            case Where::HomeConfig:
                return root.File("home/.config/tarvoli/");
            case Where::Data:
                // The ".." is kept on purpose: the test compares strings, and the data folder is
                // expected as a path from the program's folder, not simplified.
                return root.File("usr/bin/../share/tarvoli/");
        }
        return {};
    }

    testing::TempDir root;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
};

// Immutable: not even root can make a file in it. False where the file system or the
// user's rights do not allow it.
bool SetImmutable(const std::string& folder, bool on)
{
    // O_DIRECTORY makes open fail on anything but a folder. Reading is enough here, as the flags
    // are changed through ioctl and not by writing.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    // The present flags are read first and written back with one bit changed, so the folder's
    // other flags survive.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Tries to make a file instead of reading the mode bits, which do not hold root back. `folder`
// must end in a separator, or the probe would land beside it.
bool CanCreateFileIn(const std::string& folder)
{
    const std::string probe = folder + "probe";
    const bool made = static_cast<bool>(std::ofstream(probe));
    // Removing a file that was never made only returns false, so both outcomes take the same path.
    std::filesystem::remove(probe);
    return made;
}

TEST_P(QtLocateFilesTest, FindsBothFilesAndMakesTheUsersFolderWhenAsked)
{
    const QtLocateCase& c = GetParam();
    std::filesystem::create_directories(root.File("usr/bin"));
    std::filesystem::create_directories(root.File("usr/share/tarvoli"));
    std::filesystem::create_directories(root.File("home"));
    // The installed copy is there in each case, so a case that expects another file also shows
    // that this one gives way to it.
    testing::WriteBytes(Folder(Where::Data) + "bbs.tvl", "installed");
    if (c.besideProgram) {
        testing::WriteBytes(Folder(Where::Program) + "bbs.tvl", "portable");
    }
    // The same choice the code under test has to make from the environment.
    const Where user = c.xdgConfigHome ? Where::Config : Where::HomeConfig;
    if (c.inConfig) {
        std::filesystem::create_directories(Folder(user));
        testing::WriteBytes(Folder(user) + "bbs.tvl", "user's");
    }
    // The variables must be set before the platform is asked for its folders. They are put back
    // when the test returns, also after a skip or a failed ASSERT.
    ScopedVariable home("HOME", root.File("home"));
    ScopedVariable xdg(
        "XDG_CONFIG_HOME",
        c.xdgConfigHome ? std::optional<std::string>(root.File(c.xdgConfigHome)) : std::nullopt);
    // Undoes the write protection on each way out of the test, before the fixture's temporary
    // folder is removed. The flag has to go first, because the mode of an immutable folder cannot
    // be changed.
    struct Restore {
        std::string folder;
        ~Restore()
        {
            SetImmutable(folder, false);
            ::chmod(folder.c_str(), 0755);
        }
    } restore{root.File("usr/bin")};
    // For an ordinary user the mode alone makes the probe fail, and the test goes on. For root the
    // probe still succeeds, so the folder is made immutable and probed again; only if that does
    // not help either is the case skipped.
    if (c.readOnlyProgram) {
        ::chmod(restore.folder.c_str(), 0555);
        // Root writes in any folder that is not immutable.
        if (CanCreateFileIn(Folder(Where::Program)) &&
            !(SetImmutable(restore.folder, true) && !CanCreateFileIn(Folder(Where::Program)))) {
            GTEST_SKIP() << "no folder can be made read-only here: the scripted table holds the "
                            "case";
        }
    }

    qt::QtPlatform platform(QStringLiteral("true"),
                            QString::fromStdString(root.File("usr/bin/tarvoli")));
    // Runs on the real file system, with the program's path naming a file that need not exist:
    // only its folder matters.
    const FileLocations found = LocateFiles(platform.Folders(), *fs);
    EXPECT_EQ(found.portable, c.portable);
    EXPECT_EQ(found.profileFile, Folder(c.profileFile) + "bbs.tvl");
    EXPECT_EQ(found.settingsFolder, Folder(c.settingsFolder));
    // Finding the files must not create anything: the user's folder exists at this point only if
    // the setup made it.
    EXPECT_EQ(std::filesystem::exists(Folder(user)), c.inConfig);

    // The checks below look into this folder, so they make sense only if it was made or was
    // already there.
    ASSERT_TRUE(MakeSettingsFolder(platform.Folders(), found));
    EXPECT_TRUE(std::filesystem::is_directory(found.settingsFolder));
    EXPECT_TRUE(CanCreateFileIn(found.settingsFolder));
    // In the other cases the folder was made by the setup with its own mode, so only a folder made
    // by MakeSettingsFolder is checked.
    if (!c.portable && !c.inConfig) {
        // Made here, for the user alone.
        struct stat info {};
        ASSERT_EQ(::stat(found.settingsFolder.c_str(), &info), 0);
        // The mask drops the file type that st_mode also carries and leaves the permission bits.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

// A profile beside the program is not enough for a portable copy: "ReadOnlyProgramFolder" has one,
// yet the installed file and the user's folder are used because nothing can be written there.
// Without that protection the same setup is "Portable".
INSTANTIATE_TEST_SUITE_P(
    Copies, QtLocateFilesTest,
    ::testing::Values(
        QtLocateCase{"Portable", true, false, false, "xdg", true, Where::Program, Where::Program},
        QtLocateCase{"Installed", false, false, false, "xdg", false, Where::Data, Where::Config},
        QtLocateCase{"ReadOnlyProgramFolder", true, false, true, "xdg", false, Where::Data,
                     Where::Config},
        QtLocateCase{"UsersFileShadowsInstalled", false, true, false, "xdg", false, Where::Config,
                     Where::Config},
        QtLocateCase{"WithoutXdgConfigHomeUnderHome", false, true, false, nullptr, false,
                     Where::HomeConfig, Where::HomeConfig}),
    [](const ::testing::TestParamInfo<QtLocateCase>& param) { return param.param.label; });

// A relative value is not used, as the base directory rules say.
TEST(QtUserFolder, RelativeConfigHomeFallsBackToHome)
{
    testing::TempDir root;
    ScopedVariable home("HOME", root.File("h"));
    // "relative/config" would depend on the working folder, so the result must be the one for an
    // unset variable.
    ScopedVariable xdg("XDG_CONFIG_HOME", std::string("relative/config"));
    qt::QtPlatform platform;
    EXPECT_EQ(platform.Folders().UserFolder(), root.File("h/.config/tarvoli/"));
}

// With neither variable there is no base to build on, and the answer is an empty string, not a
// path relative to the working folder.
TEST(QtUserFolder, NoneWithoutHomeOrConfigHome)
{
    ScopedVariable home("HOME", std::nullopt);
    ScopedVariable xdg("XDG_CONFIG_HOME", std::nullopt);
    qt::QtPlatform platform;
    EXPECT_EQ(platform.Folders().UserFolder(), "");
}

// The pickers' first folder, as xdg-user-dir finds it; "~" stands for the home folder and
// "{}" for the test's root. Folders in `made` exist.
struct DocumentsCase {
    const char* label;
    // Only "{}" is filled in before writing; "$HOME" reaches the file as it stands, for the code
    // under test to resolve.
    const char* userDirs;  // user-dirs.dirs in the config folder; null: none
    const char* variable;  // XDG_DOCUMENTS_DIR; null: unset
    std::vector<std::string> made;
    // Ends in a separator even where the configured value has none.
    std::string expected;
};

class QtDocumentsFolderTest : public ::testing::TestWithParam<DocumentsCase> {};

TEST_P(QtDocumentsFolderTest, FollowsUserDirsElseHome)
{
    const DocumentsCase& c = GetParam();
    testing::TempDir root;
    const auto expand = [&](std::string text) {
        // Each round searches from the start again, which ends because the root's path itself
        // holds no "{}".
        for (auto at = text.find("{}"); at != std::string::npos; at = text.find("{}")) {
            text.replace(at, 2, root.path().string());
        }
        // Only a leading "~" is replaced: "~/Docs" becomes the "h" folder under the root followed
        // by "/Docs".
        if (text.starts_with("~")) {
            text = root.File("h") + text.substr(1);
        }
        return text;
    };
    // Made in each case because the settings file goes here: with XDG_CONFIG_HOME unset, ".config"
    // under the home folder is the config folder.
    std::filesystem::create_directories(root.File("h/.config"));
    for (const std::string& folder : c.made) {
        std::filesystem::create_directories(expand(folder));
    }
    if (c.userDirs) {
        testing::WriteBytes(root.File("h/.config/user-dirs.dirs"), expand(c.userDirs));
    }
    ScopedVariable home("HOME", root.File("h"));
    ScopedVariable xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedVariable documents(
        "XDG_DOCUMENTS_DIR",
        c.variable ? std::optional<std::string>(expand(c.variable)) : std::nullopt);
    qt::QtPlatform platform;
    EXPECT_EQ(platform.Folders().DocumentsFolder(), expand(c.expected));
}

// The home folder is the answer whenever no usable setting names an existing folder. "NoFile" has
// "~/Documents" on disk and still gives "~/", so the name is not guessed, and "NotMadeYet" names a
// folder that is missing. In "LastLineWins" the second line is indented, so leading blanks must
// not hide a setting.
INSTANTIATE_TEST_SUITE_P(
    Setups, QtDocumentsFolderTest,
    ::testing::Values(
        DocumentsCase{"NoFile", nullptr, nullptr, {"~/Documents"}, "~/"},
        DocumentsCase{"HomeRelative",
                      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/\xE6\x96\x87\xE6\x9B\xB8\"\n",
                      nullptr,
                      {"~/\xE6\x96\x87\xE6\x9B\xB8"},
                      "~/\xE6\x96\x87\xE6\x9B\xB8/"},
        DocumentsCase{
            "Absolute", "XDG_DOCUMENTS_DIR=\"{}/docs/\"\n", nullptr, {"{}/docs"}, "{}/docs/"},
        DocumentsCase{"NotMadeYet", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", nullptr, {}, "~/"},
        DocumentsCase{"HomeItself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", nullptr, {}, "~/"},
        DocumentsCase{"RelativeValueIgnored",
                      "XDG_DOCUMENTS_DIR=\"Documents\"\n",
                      nullptr,
                      {"~/Documents"},
                      "~/"},
        DocumentsCase{"Variable", nullptr, "{}/mine", {"{}/mine"}, "{}/mine/"},
        DocumentsCase{"FileOverridesVariable",
                      "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
                      "{}/mine",
                      {"{}/mine", "~/Docs"},
                      "~/Docs/"},
        DocumentsCase{"LastLineWins",
                      "XDG_DOCUMENTS_DIR=\"$HOME/A\"\n  XDG_DOCUMENTS_DIR=\"$HOME/B\"\n",
                      nullptr,
                      {"~/A", "~/B"},
                      "~/B/"}),
    [](const ::testing::TestParamInfo<DocumentsCase>& param) { return param.param.label; });

}  // namespace
}  // namespace tarvoli
