#pragma once

#include <string>
#include <string_view>

namespace tarvoli {

// How a portable copy keeps the paths of its settings, so that they survive a new drive
// letter or mount point: relative to `programFolder` (which ends with a separator) where the
// path lies on the program's drive. With Windows separators ("\\/") a drive is its letter (or
// its "\\server\share"), and ".." climbs out of the program's folder; elsewhere only a path
// inside the program's folder is made relative. Any other path is kept whole.
std::string PortablePath(std::string_view path, std::string_view programFolder,
                         std::string_view separators);

// The path that a stored `path` names: a relative one is taken from `programFolder`.
std::string FromPortablePath(std::string_view path, std::string_view programFolder,
                             bool absolute);

}  // namespace tarvoli
