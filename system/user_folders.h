#pragma once

#include <string>

namespace tarvoli {

// Where the operating system keeps a program's files. Paths are UTF-8; folders end with
// their separator. One definition per platform.

// The full path of the running program file; empty when the system does not tell.
std::string RunningProgramPath();

// "$XDG_CONFIG_HOME/tarvoli/" (by default "~/.config/tarvoli/"), "%APPDATA%\Tarvoli\" on
// Windows; empty when neither the variable nor a home folder is known.
std::string UserConfigFolder();

// The installed data folder of a program in `programFolder`: "../share/tarvoli/" from it,
// so that an installed tree works wherever it is unpacked; the program's own on Windows.
std::string InstalledDataFolder(const std::string& programFolder);

// Whether a new file could be made in `folder` now.
bool CanWriteInFolder(const std::string& folder);

// Makes `folder` with the missing folders above it; true when it is a folder afterwards.
bool MakeFolderPath(const std::string& folder);

}  // namespace tarvoli
