#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>

#include "system/file_system.h"

namespace tarvoli {

// How long a command waits for another run on the same log before it gives up.
inline constexpr std::chrono::milliseconds kLogLockWait{10'000};

// Takes the lock for `logPath`, then deletes what killed runs left beside each of `paths`,
// which no other run can be writing now.
LockAttempt LockLog(FileSystem& fs, const std::string& logPath,
                    std::initializer_list<const std::string*> paths);

}  // namespace tarvoli
