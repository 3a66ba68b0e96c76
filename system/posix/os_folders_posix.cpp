#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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

bool IsFolderPath(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ConfigHome()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(config)) {
        return WithoutTrailingSlashes(config);
    }
    if (const char* home = std::getenv("HOME"); IsAbsolute(home)) {
        const std::string base = WithoutTrailingSlashes(home);
        return base + (base == "/" ? ".config" : "/.config");
    }
    return {};
}

// The value of one line `XDG_DOCUMENTS_DIR="..."` of user-dirs.dirs, in the two forms that
// file allows: "$HOME/..." and an absolute path. Nothing for any other line.
std::optional<std::string> DocumentsLine(std::string_view line, const std::string& home)
{
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    if (!line.starts_with(kKey)) {
        return std::nullopt;
    }
    line.remove_prefix(kKey.size());
    if (line.size() < 2 || line.front() != '"') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            value += line[++i];
        } else if (line[i] == '"') {
            closed = true;
            break;
        } else {
            value += line[i];
        }
    }
    if (!closed) {
        return std::nullopt;
    }
    if (value == "$HOME" || value.starts_with("$HOME/")) {
        return home + value.substr(5);
    }
    if (value.starts_with('/')) {
        return value;
    }
    return std::nullopt;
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
    const std::string base = ConfigHome();
    if (base.empty()) {
        return {};
    }
    return base + (base == "/" ? "" : "/") + "tarvoli/";
}

std::string OsFolders::DocumentsFolder()
{
    const char* homeVariable = std::getenv("HOME");
    const std::string home = IsAbsolute(homeVariable) ? WithoutTrailingSlashes(homeVariable) : "";
    // As xdg-user-dir finds it: the variable, unless user-dirs.dirs sets it again.
    std::string documents;
    if (const char* set = std::getenv("XDG_DOCUMENTS_DIR"); IsAbsolute(set)) {
        documents = set;
    }
    if (const std::string config = ConfigHome(); !config.empty()) {
        std::ifstream dirs(config + "/user-dirs.dirs");
        for (std::string line; std::getline(dirs, line);) {
            if (const auto value = DocumentsLine(line, home)) {
                documents = *value;
            }
        }
    }
    documents = WithoutTrailingSlashes(documents);
    // A documents folder that was never made leaves the home folder.
    if (documents.empty() || !IsFolderPath(documents)) {
        documents = home;
    }
    if (documents.empty()) {
        return {};
    }
    return documents + (documents == "/" ? "" : "/");
}

bool OsFolders::IsFolder(const std::string& folder)
{
    return IsFolderPath(folder);
}

std::string OsFolders::DataFolder(const std::string& programFolder)
{
    return programFolder + "../share/tarvoli/";
}

bool OsFolders::CanWriteIn(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0 && IsFolderPath(folder);
}

bool OsFolders::MakeFolder(const std::string& folder)
{
    // Each missing level as the base directory rules ask: for the user alone. A level that
    // cannot be made may still exist: only the whole folder is judged.
    for (std::size_t at = folder.find('/', 1); at != std::string::npos;
         at = folder.find('/', at + 1)) {
        const std::string level = folder.substr(0, at);
        if (!IsFolderPath(level)) {
            ::mkdir(level.c_str(), 0700);
        }
    }
    if (!IsFolderPath(folder)) {
        ::mkdir(folder.c_str(), 0700);
    }
    return IsFolderPath(folder);
}

}  // namespace tarvoli
