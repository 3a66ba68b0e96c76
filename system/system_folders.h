#pragma once

#include <string>
#include <string_view>

namespace tarvoli {

// What finding the program's files needs of the operating system. Paths are UTF-8; folders
// end with their separator.
class SystemFolders {
public:
    virtual ~SystemFolders() = default;

    // The full path of the running program file.
    virtual std::string ProgramPath() = 0;

    // The bytes that separate the folders of a path: "/" on Linux, "\\/" on Windows.
    virtual std::string_view PathSeparators() const = 0;

    // The user's own folder for the program ("~/.config/tarvoli/", "%APPDATA%\Tarvoli\"),
    // which need not exist yet; empty when the system names no such folder.
    virtual std::string UserFolder() = 0;

    // Where an installed copy keeps its data, given the program's folder.
    virtual std::string DataFolder(const std::string& programFolder) = 0;

    // Whether a new file could be made in `folder` now.
    virtual bool CanWriteIn(const std::string& folder) = 0;

    // Makes `folder` and the folders above it that are missing. True when it exists after.
    virtual bool MakeFolder(const std::string& folder) = 0;

    // Where the pickers start when nothing is remembered: the user's documents folder
    // ("Documents" on Windows, the XDG documents folder on Linux), else the home folder;
    // empty when the system names neither.
    virtual std::string DocumentsFolder() = 0;

    // Whether `folder` exists now and is a folder.
    virtual bool IsFolder(const std::string& folder) = 0;
};

}  // namespace tarvoli
