#pragma once

#include <string>

namespace tarvoli::bench {

// The update done the plain way, to check the engine against: its own text-mode line
// reading over stdio, a line-by-line copy of the log to the backup, the log emptied and
// rewritten from the backup, and each new post sought by reading the page again from the
// top. Slow on purpose; use it on small inputs. Gives the message the command ends with.
std::string PlainUpdateLog(const std::string& additionsPath, const std::string& logPath,
                           const std::string& backupPath);

}  // namespace tarvoli::bench
