#pragma once

#include <string>
#include <string_view>

namespace tarvoli {

// The backup field's name while no log is named (see DefaultBackupName).
inline constexpr std::string_view kDefaultBackupName = "log.bak";

// The log's file name with `extension` in place of its last extension, or added to a name
// without one, as DefaultBackupName gives it for ".bak".
std::string LogNameWith(std::string_view logPath, std::string_view extension,
                        std::string_view separators);

// The backup's name until the user gives another: the log's file name with ".bak" in place
// of its last extension ("log.html" gives "log.bak", "a.b.htm" gives "a.b.bak"), or added
// to a name without one ("log" and ".log" give "log.bak" and ".log.bak"), so that each log of
// a folder has its own backup. A log named "x.bak" gets "x.bak.bak", never its own name. An
// empty log file name gives kDefaultBackupName. `separators` as for BackupPathBeside.
std::string DefaultBackupName(std::string_view logPath, std::string_view separators);

// Where an update of `logPath` writes the backup named `backupName`: a name that is not
// absolute is taken from the log's folder, so that the backup lies beside the log whatever
// the current folder is. A log path without a folder leaves the name as it is (both are then
// taken from the current folder); an empty name stays empty. `separators` are the bytes that
// end a folder, none of which stands inside a character of the path (UTF-8 paths; "/" in
// Shift-JIS ones).
std::string BackupPathBeside(std::string_view logPath, std::string_view backupName,
                             std::string_view separators, bool nameIsAbsolute);

// The backup of an update that the user names none for: the default name, beside the log.
std::string DefaultBackupPath(std::string_view logPath, std::string_view separators);

// Where an undo keeps the log it replaces: the log's name with ".undone", beside it
// ("board.undone" for "board.html").
std::string UndonePath(std::string_view logPath, std::string_view separators);

}  // namespace tarvoli
