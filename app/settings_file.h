#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace tarvoli {

inline constexpr int kAdditionsSlot = 0;
inline constexpr int kLogSlot = 1;

// The folders of the last picked additions file and log file.
struct RememberedFolders {
    std::array<std::string, 2> slots;
};

// The main window's three path fields as the user left them: lines 3 to 5, after the
// folders, where a reader of the two-line file does not look. Then, on lines 6 and 7, the
// log that the user named the backup of line 5 for (empty when the window named it after
// the log), and how many backups an update keeps (empty for one).
struct RememberedFields {
    std::string additionsPath;
    std::string logPath;
    std::string backupPath;
    std::string backupNamedFor;
    std::string keptBackups;

    friend bool operator==(const RememberedFields&, const RememberedFields&) = default;
};

// Fills `folders` from "tarvoli.ini" in `settingsFolder`: line 1 into the additions slot,
// line 2 into the log slot, each line whole without its line feed; a missing line leaves
// its slot empty, and so does a missing file. The fields when the file has a line 3 (a
// missing line 4 to 7 gives an empty text); nothing for a file of two lines.
std::optional<RememberedFields> LoadSettings(FileSystem& fs, const std::string& settingsFolder,
                                             RememberedFolders& folders);

// Writes both slots as two lines, then the fields when given: three more, and lines 6 and 7
// only when one of them holds a text. The file is replaced in one step. False when it could not be
// written; the old file is then as it was.
bool SaveSettings(FileSystem& fs, const std::string& settingsFolder,
                  const RememberedFolders& folders,
                  const std::optional<RememberedFields>& fields = std::nullopt);

}  // namespace tarvoli
