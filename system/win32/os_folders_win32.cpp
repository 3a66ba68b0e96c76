/*
 * Finds the program, settings and documents folders on Windows, and tests or makes folders. Paths
 * come in and go out as UTF-8 and are UTF-16 around the Win32 calls. Failure comes back as an
 * empty string or false, with no reason given. The folders from UserFolder and DocumentsFolder end
 * in a separator, so a file name can be appended directly.
 */
#include <shlobj.h>
#include <windows.h>

#include <string_view>

#include "system/os_folders.h"
#include "system/win32/wide_text.h"

namespace tarvoli {
namespace {

bool IsFolderPath(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR known = nullptr;
    std::wstring value;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &known))) {
        value = known;
    }
    // Called on failure as well, since the shell asks for the buffer to be freed either way; a
    // null pointer is ignored.
    CoTaskMemFree(known);
    return value;
}

std::wstring RoamingAppData()
{
    // The variable first, as users and tests may point it elsewhere.
    const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (size > 1) {
        std::wstring value(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", value.data(), size);
        // The first size counts the closing null and this length does not: a value of four
        // characters gives 5, then 4. A length of size or more means the variable grew between the
        // calls.
        if (length > 0 && length < size) {
            value.resize(length);
            return value;
        }
    }
    return KnownFolder(FOLDERID_RoamingAppData);
}

}  // namespace

std::string OsFolders::RunningProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0)
            return std::string();
        // A path that fills the buffer may have been cut: try again with more room.
        if (length < size) {
            path.resize(length);
            return Utf8FromWide(path);
        }
        // Doubling from 260 goes 520, 1040 and so on to 33280, the first size past this limit; a
        // path that fills even that gives an empty string.
        if (path.size() >= 32768)
            return std::string();
        path.resize(path.size() * 2);
    }
}

std::string_view OsFolders::PathSeparators() const
{
    return "\\/";
}

std::string OsFolders::UserFolder()
{
    std::wstring folder = RoamingAppData();
    if (folder.empty())
        return std::string();
    if (!IsSeparator(folder.back()))
        folder += L'\\';
    return Utf8FromWide(folder) + "Tarvoli\\";
}

std::string OsFolders::DocumentsFolder()
{
    std::wstring folder = KnownFolder(FOLDERID_Documents);
    // Documents may be redirected to a place that is not there at the moment; the profile folder
    // then takes over.
    if (folder.empty() || !IsFolderPath(folder))
        folder = KnownFolder(FOLDERID_Profile);
    if (folder.empty())
        return std::string();
    if (!IsSeparator(folder.back()))
        folder += L'\\';
    return Utf8FromWide(folder);
}

bool OsFolders::IsFolder(const std::string& folder)
{
    const std::optional<std::wstring> wide = WideFromUtf8(folder);
    return wide && !wide->empty() && IsFolderPath(*wide);
}

std::string OsFolders::DataFolder(const std::string& programFolder)
{
    return programFolder;
}

bool OsFolders::CanWriteIn(const std::string& folder)
{
    // The folder needs its final separator, because the probe's name is appended to it as it is.
    const std::optional<std::wstring> wide = WideFromUtf8(folder);
    if (!wide || !IsFolderPath(*wide))
        return false;
    // The read-only attribute means nothing on a folder: only a real attempt tells.
    const std::wstring probe =
        *wide + L"tarvoli-write-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    // CREATE_NEW refuses a name already in use, so no existing file is touched, and closing the
    // handle deletes the probe.
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool OsFolders::MakeFolder(const std::string& folder)
{
    const std::optional<std::wstring> wide = WideFromUtf8(folder);
    if (!wide || wide->empty())
        return false;
    // Each level in turn. A level that cannot be made ("C:", a share's server) may still
    // exist: only the whole folder is judged.
    for (std::size_t at = 1; at < wide->size(); ++at) {
        if (IsSeparator((*wide)[at])) {
            const std::wstring level = wide->substr(0, at);
            if (!IsFolderPath(level))
                CreateDirectoryW(level.c_str(), nullptr);
        }
    }
    if (!IsFolderPath(*wide))
        CreateDirectoryW(wide->c_str(), nullptr);
    return IsFolderPath(*wide);
}

}  // namespace tarvoli
