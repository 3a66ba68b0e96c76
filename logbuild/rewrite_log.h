#pragma once

#include <string>

#include "formats/file_system.h"
#include "formats/log_header.h"
#include "formats/text_reader.h"
#include "logbuild/ending.h"
#include "logbuild/find_new_posts.h"
#include "logbuild/warning.h"

namespace tarvoli {

// The second half of the update: backs the log up, then writes the new version (the old
// log up to its footer line, the new posts oldest first, the footer) and puts it in place.
Ending RewriteLog(FileSystem& fs, TextReader& additions, File& log, const std::string& logPath,
                  const std::string& backupPath, const LogHeader& header, const NewPostScan& scan,
                  Warnings* warnings);

}  // namespace tarvoli
