#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/file_system.h"

namespace tarvoli {

inline constexpr int kAdditionsSlot = 0;
inline constexpr int kLogSlot = 1;

// The folders of the last picked additions file and log file.
struct RememberedFolders {
    std::array<std::string, 2> slots;
};

// A log the main window updated lately, with the folder of its last page and the profile file
// the base-log dialog listed for it (empty for the default one).
struct RecentLog {
    std::string log;
    std::string pageFolder;
    std::string profileFile;

    friend bool operator==(const RecentLog&, const RecentLog&) = default;
};

// The most recent logs that the settings file keeps.
inline constexpr std::size_t kMostRecentLogs = 8;

// The main window's three path fields as the user left them: lines 3 to 5, after the
// folders, where a reader of the two-line file does not look. Then, on lines 6 and 7, the
// log that the user named the backup of line 5 for (empty when the window named it after
// the log), and how many backups an update keeps (empty for one). Line 8 is the profile file
// that the base-log dialog listed (empty for the default one); line 9 the main window's place,
// "x y width height" in screen pixels (empty: where it opens by itself); then three lines for
// each recent log, the newest first.
struct RememberedFields {
    std::string additionsPath;
    std::string logPath;
    std::string backupPath;
    std::string backupNamedFor;
    std::string keptBackups;
    std::string profileFile;
    std::string windowPlace;
    std::vector<RecentLog> recentLogs;

    friend bool operator==(const RememberedFields&, const RememberedFields&) = default;
};

// Fills `folders` from "tarvoli.ini" in `settingsFolder`: line 1 into the additions slot,
// line 2 into the log slot, each line whole without its line feed; a missing line leaves
// its slot empty, and so does a missing file. The fields when the file has a line 3 (a
// missing line 4 to 9 gives an empty text, and a recent log's missing lines too; at most
// kMostRecentLogs of them); nothing for a file of two lines.
std::optional<RememberedFields> LoadSettings(FileSystem& fs, const std::string& settingsFolder,
                                             RememberedFolders& folders);

// Writes both slots as two lines, then the fields when given: three more, and the lines from
// 6 on only up to the last of them that holds a text. The file is replaced in one step. False when
// it could not be written; the old file is then as it was.
bool SaveSettings(FileSystem& fs, const std::string& settingsFolder,
                  const RememberedFolders& folders,
                  const std::optional<RememberedFields>& fields = std::nullopt);

}  // namespace tarvoli
