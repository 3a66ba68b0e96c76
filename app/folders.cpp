/*
 * Finds the folders that hold the profile file and the settings, cutting UTF-8 paths at their last
 * separator. LocateFiles takes the program's own folder when it has a readable profile file and
 * can be written in; otherwise settings go to the user's folder, and the profile comes from there
 * or, failing that, from the data folder. MakeSettingsFolder works on that result, so it comes
 * after.
 */
#include "app/folders.h"

#include <cstddef>
#include <memory>

#include "formats/profile_file.h"

namespace tarvoli {
namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Bytes in the character that starts at `i`. A malformed sequence counts byte by byte, so
// a stray byte can neither hide a separator nor swallow the bytes after it.
std::size_t CharacterLength(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    // A sequence cut off by the end of the text counts as one byte; this also keeps the loop below
    // inside the text.
    if (i + length > text.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) {
            return 1;
        }
    }
    return length;
}

// Index of the last separator character, or npos.
std::size_t LastSeparator(std::string_view path, std::string_view separators)
{
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); i += CharacterLength(path, i)) {
        if (separators.find(path[i]) != std::string_view::npos) {
            last = i;
        }
    }
    return last;
}

bool IsReadable(FileSystem& fs, const std::string& path)
{
    const std::unique_ptr<File> file = fs.OpenRead(path);
    return file && file->Close();
}

}  // namespace

std::string FolderOf(std::string_view path, std::string_view separators)
{
    const std::size_t cut = LastSeparator(path, separators);
    if (cut == std::string_view::npos) {
        return std::string(path);
    }
    // With "/" as separator, "a/b/c.txt" gives "a/b" and "/c.txt" gives an empty text.
    return std::string(path.substr(0, cut));
}

std::string FindProgramFolder(SystemFolders& system)
{
    std::string path = system.ProgramPath();
    const std::size_t cut = LastSeparator(path, system.PathSeparators());
    if (cut == std::string::npos) {
        return path;
    }
    // Keeps the separator, so that LocateFiles can append a file name directly: "a/b/app" gives
    // "a/b/".
    return path.substr(0, cut + 1);
}

FileLocations LocateFiles(SystemFolders& system, FileSystem& fs)
{
    const std::string programFolder = FindProgramFolder(system);
    const std::string besideProgram = programFolder + std::string(kProfileFileName);
    FileLocations locations;
    if (IsReadable(fs, besideProgram) && system.CanWriteIn(programFolder)) {
        locations.profileFile = besideProgram;
        locations.settingsFolder = programFolder;
        return locations;
    }
    locations.portable = false;
    locations.settingsFolder = system.UserFolder();
    const std::string users = locations.settingsFolder + std::string(kProfileFileName);
    // With an empty folder `users` is a bare file name, which could match a file in the current
    // folder.
    if (!locations.settingsFolder.empty() && IsReadable(fs, users)) {
        locations.profileFile = users;
    } else {
        // The last resort is not tested, so this path may name no readable file.
        locations.profileFile = system.DataFolder(programFolder) + std::string(kProfileFileName);
    }
    return locations;
}

bool MakeSettingsFolder(SystemFolders& system, const FileLocations& locations)
{
    if (locations.settingsFolder.empty()) {
        return false;
    }
    // A portable folder has already passed CanWriteIn, so only the user's folder is made.
    return locations.portable || system.MakeFolder(locations.settingsFolder);
}

}  // namespace tarvoli
