#pragma once

#include <optional>

#include "logbuild/ending.h"
#include "logbuild/update_run.h"

namespace tarvoli {

// The second half of the update, once new posts are settled: backs the log up, then writes
// the new version (the old log up to its footer line, the new posts oldest first, the footer)
// and puts it in place, unless one of the run's inputs changed on the way. The log is closed
// before that last step: an open file cannot be replaced everywhere.
std::optional<Ending> RewriteLog(UpdateRun& run);

}  // namespace tarvoli
