#pragma once

#include <string>
#include <string_view>

namespace tarvoli {

// How a portable copy keeps the paths of its settings, so that they survive a new drive
// letter or mount point: relative to `programFolder` (which ends with a separator) where the
// path lies inside that folder, which moves with the copy. Letter case counts on Windows
// (separators "\\/") only as far as Windows counts it. Any other path is kept whole.
std::string PortablePath(std::string_view path, std::string_view programFolder,
                         std::string_view separators);

// The path that a stored `path` names: a relative one is taken from `programFolder`.
std::string FromPortablePath(std::string_view path, std::string_view programFolder, bool absolute);

}  // namespace tarvoli
