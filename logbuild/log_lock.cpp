#include "logbuild/log_lock.h"

namespace tarvoli {

std::unique_ptr<UpdateLock> LockLog(FileSystem& fs, const std::string& logPath,
                                    std::initializer_list<const std::string*> paths)
{
    auto lock = fs.LockForUpdate(logPath, kLogLockWait);
    if (lock) {
        for (const std::string* path : paths) {
            fs.RemoveStaleReplacements(*path);
        }
    }
    return lock;
}

}  // namespace tarvoli
