#pragma once

#include <string>
#include <string_view>

#include "logbuild/whole_file.h"
#include "system/file_system.h"

namespace tarvoli {

// Writes `text`, byte for byte, as the whole file at `path`, as WriteWholeFile does: the file
// a front end makes for the user (a suggested profile file) is there whole or not at all.
WholeFileOutcome WriteWholeTextFile(FileSystem& fs, const std::string& path, std::string_view text,
                                    ExistingFile existing);

}  // namespace tarvoli
