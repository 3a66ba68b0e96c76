/*
 * Takes a log's lock and clears leftovers under it.
 */
#include "logbuild/log_lock.h"

namespace tarvoli {

LockAttempt LockLog(FileSystem& fs, const std::string& logPath,
                    std::initializer_list<const std::string*> paths)
{
    LockAttempt attempt = fs.LockForUpdate(logPath, kLogLockWait);
    // Without the lock, another run may still be writing those replacements.
    if (attempt) {
        for (const std::string* path : paths) {
            fs.RemoveStaleReplacements(*path);
        }
    }
    return attempt;
}

}  // namespace tarvoli
