#pragma once

#include <array>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace tarvoli {

inline constexpr std::string_view kSettingsFileName = "tarvoli.ini";
// What both folders become when there is no settings file to read.
inline constexpr std::string_view kDefaultRememberedFolder = "c:\\";

inline constexpr int kAdditionsSlot = 0;
inline constexpr int kLogSlot = 1;

// The folders of the last picked additions file and log file.
struct RememberedFolders {
    std::array<std::string, 2> slots;
};

// Fills `folders` from "tarvoli.ini" in `settingsFolder`: line 1 into the additions slot,
// line 2 into the log slot, each line whole without its line feed; a missing line leaves
// its slot empty. Without a readable file both slots become the default folder.
void LoadSettings(FileSystem& fs, const std::string& settingsFolder, RememberedFolders& folders);

// Writes both slots as two lines, replacing the file in one step. False when it could not
// be written; the old file is then as it was.
bool SaveSettings(FileSystem& fs, const std::string& settingsFolder,
                  const RememberedFolders& folders);

}  // namespace tarvoli
