#pragma once

#include <optional>

#include "formats/text_writer.h"
#include "logbuild/ending.h"
#include "logbuild/update_run.h"

namespace tarvoli {

// Writes the new posts of the run's pages, the oldest first (the last page's come first):
// each post's marker line and kept lines, the replacement text for its dropped lines, then
// its rest up to the next marker line or the end block. AdditionsChanged when a page is no
// longer as scanned.
std::optional<Ending> CopyNewPosts(UpdateRun& run, TextWriter& out);

}  // namespace tarvoli
