#include "frontend/folders.h"

#include <cstddef>
#include <memory>

#include "formats/profile_file.h"

namespace tarvoli {
namespace {

// The last separator, or npos. Every separator is ASCII, and no byte of a UTF-8 character
// beyond ASCII is: a separator byte is always a character of its own.
std::size_t LastSeparator(std::string_view path, std::string_view separators)
{
    return path.find_last_of(separators);
}

bool IsReadable(FileSystem& fs, const std::string& path)
{
    const std::unique_ptr<File> file = fs.OpenRead(path);
    return file && file->Close();
}

// A copy whose installed data is its own folder (Windows) has "bbs.tvl" beside the program
// either way: there a marker tells the portable copy, the release zip's "portable.txt" or the
// "tarvoli.ini" that a portable copy has written. A portable copy whose folder cannot be
// written in keeps its settings in the user's folder.
bool IsPortable(SystemFolders& system, FileSystem& fs, const std::string& programFolder)
{
    if (!IsReadable(fs, programFolder + std::string(kProfileFileName)) ||
        !system.CanWriteIn(programFolder)) {
        return false;
    }
    return system.DataFolder(programFolder) != programFolder ||
           IsReadable(fs, programFolder + std::string(kPortableMarkerName)) ||
           IsReadable(fs, programFolder + std::string(kSettingsFileName));
}

}  // namespace

std::string FolderOf(std::string_view path, std::string_view separators)
{
    const std::size_t cut = LastSeparator(path, separators);
    if (cut == std::string_view::npos) {
        return std::string(path);
    }
    return std::string(path.substr(0, cut));
}

std::string FindProgramFolder(SystemFolders& system)
{
    std::string path = system.ProgramPath();
    const std::size_t cut = LastSeparator(path, system.PathSeparators());
    if (cut == std::string::npos) {
        return path;
    }
    return path.substr(0, cut + 1);
}

FileLocations LocateFiles(SystemFolders& system, FileSystem& fs)
{
    const std::string programFolder = FindProgramFolder(system);
    const std::string besideProgram = programFolder + std::string(kProfileFileName);
    FileLocations locations;
    if (IsPortable(system, fs, programFolder)) {
        locations.profileFile = besideProgram;
        locations.settingsFolder = programFolder;
        return locations;
    }
    locations.portable = false;
    locations.settingsFolder = system.UserFolder();
    const std::string users = locations.settingsFolder + std::string(kProfileFileName);
    if (!locations.settingsFolder.empty() && IsReadable(fs, users)) {
        locations.profileFile = users;
    } else {
        locations.profileFile = system.DataFolder(programFolder) + std::string(kProfileFileName);
    }
    return locations;
}

bool MakeSettingsFolder(SystemFolders& system, const FileLocations& locations)
{
    if (locations.settingsFolder.empty()) {
        return false;
    }
    return locations.portable || system.MakeFolder(locations.settingsFolder);
}

bool IsReadableFile(FileSystem& fs, const std::string& path)
{
    return IsReadable(fs, path);
}

}  // namespace tarvoli
