#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace tarvoli {

// The most backups an update keeps.
inline constexpr std::int32_t kMaxBackupGenerations = 99;

// The name of backup generation `age` of the backup at `backupPath`: the path itself for 0
// (the newest), else the number before its last extension ("board.bak" gives "board.1.bak",
// "x.old" gives "x.1.old", a name without one gains ".1"). Paths are UTF-8: "/" and "\" both
// end a folder, so an extension is looked for in the file name alone.
std::string BackupGenerationPath(std::string_view backupPath, std::int32_t age);

// `from`, from its start, byte for byte onto the end of `to`. False when a read or a write
// failed.
bool CopyFileBytes(File& from, File& to);

enum class Rotation {
    Done,
    // Every copy is in place, but a folder could not be flushed after a rename.
    DoneNotFlushed,
    // A copy could not be made: the generations older than it are moved on, it and the newer
    // ones are as they were. Each file is whole either way.
    Failed,
};

// Makes room for a new newest backup among `keep` generations: each older generation takes
// a copy of the next newer one, the oldest first, so that generation 1 holds what the newest
// held and the oldest kept falls away. Each copy replaces its file in one step; a generation
// whose newer one is missing is left as it is. Nothing happens for a `keep` of 1 or less.
Rotation RotateBackups(FileSystem& fs, const std::string& backupPath, std::int32_t keep);

}  // namespace tarvoli
