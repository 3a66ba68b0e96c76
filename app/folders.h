#pragma once

#include <string>
#include <string_view>

#include "app/platform.h"

namespace tarvoli {

// The folder of `path`: everything before its last separator, which is any byte of
// `separators` standing as a character of its own (never a byte inside a multi-byte
// character). A path without a separator is given back whole.
std::string FolderOf(std::string_view path, std::string_view separators);

// The folder of the running program, ending with its separator; the whole program path
// when it has none.
std::string FindProgramFolder(Platform& platform);

}  // namespace tarvoli
