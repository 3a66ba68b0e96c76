#pragma once

#include <string>
#include <string_view>

#include "system/file_system.h"

namespace tarvoli {

// Two paths as typed, byte for byte: no case folding, no separators made alike.
bool SamePathText(std::string_view a, std::string_view b);

// Equal texts, or two texts that name one existing file.
bool SamePath(FileSystem& fs, const std::string& a, const std::string& b);

}  // namespace tarvoli
