#pragma once

#include <memory>

#include "system/file_system.h"

namespace tarvoli {

// The operating system's files, as the core's seam; one definition per platform.
std::unique_ptr<FileSystem> MakeSystemFileSystem();

}  // namespace tarvoli
