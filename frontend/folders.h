#pragma once

#include <string>
#include <string_view>

#include "system/file_system.h"
#include "system/system_folders.h"

namespace tarvoli {

// The settings file, in the folder that LocateFiles names.
inline constexpr std::string_view kSettingsFileName = "tarvoli.ini";

// The file that the portable release ships beside the program to say what it is.
inline constexpr std::string_view kPortableMarkerName = "portable.txt";

// The folder of `path`: everything before its last separator, which is any byte of
// `separators` standing as a character of its own (never a byte inside a multi-byte
// character). A path without a separator is given back whole.
std::string FolderOf(std::string_view path, std::string_view separators);

// Whether the file at `path` can be opened for reading now.
bool IsReadableFile(FileSystem& fs, const std::string& path);

// The folder of the running program, ending with its separator; the whole program path
// when it has none.
std::string FindProgramFolder(SystemFolders& system);

// Where the profile file "bbs.tvl" and the settings file "tarvoli.ini" are kept.
struct FileLocations {
    // A portable copy: the program's folder holds "bbs.tvl", can be written in and, where an
    // installed copy's data is that folder too (Windows), holds "portable.txt" or
    // "tarvoli.ini". It keeps both files there.
    bool portable = true;
    std::string profileFile;     // the full path of the default profile file
    std::string settingsFolder;  // holds "tarvoli.ini"; empty when there is no such folder
};

// A portable copy keeps both files beside the program. An installed one reads "bbs.tvl"
// from the user's folder, else from the data folder, and keeps "tarvoli.ini" in the user's
// folder.
FileLocations LocateFiles(SystemFolders& system, FileSystem& fs);

// Makes the settings folder of an installed copy, which is made only once it is needed.
// False when there is none to write in.
bool MakeSettingsFolder(SystemFolders& system, const FileLocations& locations);

}  // namespace tarvoli
