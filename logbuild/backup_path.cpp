#include "logbuild/backup_path.h"

namespace tarvoli {

std::string BackupPathBeside(std::string_view logPath, std::string_view backupName,
                             std::string_view separators, bool nameIsAbsolute)
{
    if (backupName.empty() || nameIsAbsolute) {
        return std::string(backupName);
    }
    const std::size_t cut = logPath.find_last_of(separators);
    if (cut == std::string_view::npos) {
        return std::string(backupName);
    }
    std::string path(logPath.substr(0, cut + 1));
    path += backupName;
    return path;
}

std::string UpdateMessageOf(Ending ending, std::string_view backupPath)
{
    std::string message(MessageOf(ending));
    if (ending == Ending::CannotOpenBackup) {
        message += '\n';
        message += backupPath;
    }
    return message;
}

}  // namespace tarvoli
