#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "system/file_system.h"
#include "formats/log_header.h"
#include "formats/text_reader.h"
#include "logbuild/ending.h"
#include "logbuild/find_new_posts.h"
#include "logbuild/input_states.h"
#include "logbuild/warning.h"

namespace tarvoli {

// The new posts of one page: posts 1 to `count` from the top, less those `skipped` (shown on
// an earlier page too).
struct PageToCopy {
    TextReader* additions = nullptr;
    const MarkerIndex* markers = nullptr;
    std::int64_t count = 0;
    const std::vector<std::int64_t>* skipped = nullptr;
};

// The second half of the update: backs the log up, then writes the new version (the old
// log up to its footer line, the new posts oldest first, the footer) and puts it in place,
// unless one of `inputs` changed on the way. `log` is closed before that last step: an open
// file cannot be replaced everywhere.
Ending RewriteLog(FileSystem& fs, TextReader& additions, File& log, const std::string& logPath,
                  const std::string& backupPath, const LogHeader& header, const NewPostScan& scan,
                  InputStates& inputs, Warnings* warnings);

// The same from several pages, taken as one list from the newest to the oldest: the last
// page's posts are appended first. `newestIdLine` becomes line 2.
Ending RewriteLog(FileSystem& fs, std::span<const PageToCopy> pages, File& log,
                  const std::string& logPath, const std::string& backupPath,
                  const LogHeader& header, const LineBuffer& newestIdLine, InputStates& inputs,
                  Warnings* warnings);

}  // namespace tarvoli
