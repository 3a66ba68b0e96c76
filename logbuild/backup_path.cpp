/*
 * Builds the names of files kept beside a log by string work alone, without looking at the disk.
 * The log's file name is cut from its path and given another extension, then joined to the log's
 * folder again.
 */
#include "logbuild/backup_path.h"

namespace tarvoli {

namespace {

constexpr std::string_view kBackupExtension = ".bak";
constexpr std::string_view kUndoneExtension = ".undone";

}  // namespace

std::string DefaultBackupName(std::string_view logPath, std::string_view separators)
{
    return LogNameWith(logPath, kBackupExtension, separators);
}

std::string LogNameWith(std::string_view logPath, std::string_view extension,
                        std::string_view separators)
{
    const std::size_t cut = logPath.find_last_of(separators);
    const std::string_view name = cut == std::string_view::npos ? logPath : logPath.substr(cut + 1);
    // A path that ends in a separator, such as "logs/", has no file name to build on.
    if (name.empty()) {
        std::string fallback = "log";
        fallback += extension;
        return fallback;
    }
    // A leading dot starts a name, not an extension.
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && dot > 0;
    std::string_view stem = hasExtension ? name.substr(0, dot) : name;
    // Replacing an equal extension would give back the log's own name, so it is added instead:
    // "board.undone" becomes "board.undone.undone".
    if (hasExtension && name.substr(dot) == extension) {
        stem = name;
    }
    std::string named(stem);
    named += extension;
    return named;
}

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
    // The separator is kept, so "/board.html" still gives a path in the root folder.
    std::string path(logPath.substr(0, cut + 1));
    path += backupName;
    return path;
}

std::string DefaultBackupPath(std::string_view logPath, std::string_view separators)
{
    // The name was cut after the last separator, so it holds no folder and can be joined as not
    // absolute.
    return BackupPathBeside(logPath, DefaultBackupName(logPath, separators), separators, false);
}

std::string UndonePath(std::string_view logPath, std::string_view separators)
{
    return BackupPathBeside(logPath, LogNameWith(logPath, kUndoneExtension, separators), separators,
                            false);
}

}  // namespace tarvoli
