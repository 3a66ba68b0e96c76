// Where the files are found, through the Win32 backend on the real system: the user's
// folder from %APPDATA%, the data beside the program, folders made for real.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "frontend/folders.h"
#include "platform/win32/win32_platform.h"
#include "system/system_file_system.h"
#include "system/win32/wide_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

// Sets %APPDATA% for a test and puts back what was there.
class ScopedAppData {
public:
    explicit ScopedAppData(const std::wstring& value)
    {
        wchar_t old[MAX_PATH * 4];
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", old, MAX_PATH * 4);
        if (length > 0 && length < MAX_PATH * 4)
            old_ = std::wstring(old, length);
        SetEnvironmentVariableW(L"APPDATA", value.c_str());
    }
    ~ScopedAppData() { SetEnvironmentVariableW(L"APPDATA", old_ ? old_->c_str() : nullptr); }
    ScopedAppData(const ScopedAppData&) = delete;
    ScopedAppData& operator=(const ScopedAppData&) = delete;

private:
    std::optional<std::wstring> old_;
};

enum class Where { Program, User };

struct Win32LocateCase {
    const char* label;
    bool besideProgram;
    const char* marker;  // a file beside the program that marks a portable copy, or null
    bool inUsersFolder;
    bool readOnlyProgram;
    bool portable;
    Where profileFile;
    Where settingsFolder;
};

void PrintTo(const Win32LocateCase& c, std::ostream* os)
{
    *os << c.label;
}

bool CanCreateFileIn(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = folder / "probe";
    const bool made = static_cast<bool>(std::ofstream(probe));
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return made;
}

class Win32LocateFilesTest : public ::testing::TestWithParam<Win32LocateCase> {
protected:
    // A Japanese name on the way, as users' folders have.
    std::string Folder(Where where) const
    {
        return Utf8FromWide(
            (root.path() / (where == Where::Program ? L"Program Files\\\u8868" : L"Roaming"))
                .wstring() +
            (where == Where::User ? L"\\Tarvoli\\" : L"\\"));
    }

    testing::TempDir root;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
};

TEST_P(Win32LocateFilesTest, FindsBothFilesAndMakesTheUsersFolderWhenAsked)
{
    const Win32LocateCase& c = GetParam();
    const std::filesystem::path program = root.path() / L"Program Files\\\u8868";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(root.path() / L"Roaming");
    if (c.besideProgram)
        testing::WriteBytes(Utf8FromWide((program / L"bbs.tvl").wstring()), "installed");
    if (c.marker)
        testing::WriteBytes(Folder(Where::Program) + c.marker, "");
    if (c.inUsersFolder) {
        std::filesystem::create_directories(root.path() / L"Roaming\\Tarvoli");
        testing::WriteBytes(Utf8FromWide((root.path() / L"Roaming\\Tarvoli\\bbs.tvl").wstring()),
                            "user's");
    }
    ScopedAppData appData((root.path() / L"Roaming").wstring());
    if (c.readOnlyProgram) {
        std::filesystem::permissions(program, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        if (CanCreateFileIn(program))
            GTEST_SKIP() << "this user writes in read-only folders: the scripted table holds "
                            "the case";
    }

    // The real backend, started as if it were the program in another folder.
    Win32Platform platform(GetModuleHandleW(nullptr), Folder(Where::Program) + "Tarvoli.exe");
    const FileLocations found = LocateFiles(platform.Folders(), *fs);
    EXPECT_EQ(found.portable, c.portable);
    EXPECT_EQ(found.profileFile, Folder(c.profileFile) + "bbs.tvl");
    EXPECT_EQ(found.settingsFolder, Folder(c.settingsFolder));
    EXPECT_EQ(std::filesystem::exists(root.path() / L"Roaming\\Tarvoli"), c.inUsersFolder);
    // The probe of the program's folder leaves nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program),
                            std::filesystem::directory_iterator()),
              (c.besideProgram ? 1 : 0) + (c.marker ? 1 : 0));

    ASSERT_TRUE(MakeSettingsFolder(platform.Folders(), found));
    EXPECT_TRUE(CanCreateFileIn(std::filesystem::path(*WideFromUtf8(found.settingsFolder))));
}

// On Windows the installed data is the program's folder itself, so that only a marker tells
// a portable copy: the installer's folder can be written in under Wine and by some users.
INSTANTIATE_TEST_SUITE_P(
    Copies, Win32LocateFilesTest,
    ::testing::Values(Win32LocateCase{"Portable", true, "portable.txt", false, false, true,
                                      Where::Program, Where::Program},
                      Win32LocateCase{"PortableWithItsSettings", true, "tarvoli.ini", false, false,
                                      true, Where::Program, Where::Program},
                      Win32LocateCase{"InstalledInAWritableFolder", true, nullptr, false, false,
                                      false, Where::Program, Where::User},
                      Win32LocateCase{"NoProfileBesideTheProgram", false, "portable.txt", false,
                                      false, false, Where::Program, Where::User},
                      Win32LocateCase{"ReadOnlyProgramFolder", true, "portable.txt", false, true,
                                      false, Where::Program, Where::User},
                      Win32LocateCase{"UsersFileShadowsInstalled", false, nullptr, true, false,
                                      false, Where::User, Where::User}),
    [](const ::testing::TestParamInfo<Win32LocateCase>& param) { return param.param.label; });

TEST(Win32UserFolder, IsTarvoliUnderAppData)
{
    ScopedAppData appData(L"C:\\Users\\u\\AppData\\Roaming");
    Win32Platform platform(GetModuleHandleW(nullptr), "C:\\Tarvoli\\Tarvoli.exe");
    EXPECT_EQ(platform.Folders().UserFolder(), "C:\\Users\\u\\AppData\\Roaming\\Tarvoli\\");
    EXPECT_EQ(platform.Folders().DataFolder("C:\\Tarvoli\\"), "C:\\Tarvoli\\");
}

}  // namespace
}  // namespace tarvoli
