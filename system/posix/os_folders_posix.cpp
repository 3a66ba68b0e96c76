#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "system/os_folders.h"

namespace tarvoli {
namespace {

// The base directory rules: a variable that is unset, empty or relative is not used.
bool IsAbsolute(const char* value)
{
    return value != nullptr && value[0] == '/';
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string OsFolders::RunningProgramPath()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string_view OsFolders::PathSeparators() const
{
    return "/";
}

std::string OsFolders::UserFolder()
{
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(config)) {
        base = WithoutTrailingSlashes(config);
    } else if (const char* home = std::getenv("HOME"); IsAbsolute(home)) {
        base = WithoutTrailingSlashes(home);
        base += base == "/" ? ".config" : "/.config";
    } else {
        return {};
    }
    return base + (base == "/" ? "" : "/") + "tarvoli/";
}

std::string OsFolders::DataFolder(const std::string& programFolder)
{
    return programFolder + "../share/tarvoli/";
}

bool OsFolders::CanWriteIn(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0 && IsFolder(folder);
}

bool OsFolders::MakeFolder(const std::string& folder)
{
    // Each missing level as the base directory rules ask: for the user alone. A level that
    // cannot be made may still exist: only the whole folder is judged.
    for (std::size_t at = folder.find('/', 1); at != std::string::npos;
         at = folder.find('/', at + 1)) {
        const std::string level = folder.substr(0, at);
        if (!IsFolder(level)) {
            ::mkdir(level.c_str(), 0700);
        }
    }
    if (!IsFolder(folder)) {
        ::mkdir(folder.c_str(), 0700);
    }
    return IsFolder(folder);
}

}  // namespace tarvoli
