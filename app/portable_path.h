#pragma once

#include <string>
#include <string_view>

namespace tarvoli {

// How a portable copy keeps the paths of its settings, so that they survive a new drive
// letter or mount point. On Windows (separators "\\/") a path on the drive or share of
// `programFolder` (which ends with a separator) is kept relative to that folder, with ".."
// for each folder up: the drive moves with the copy. Elsewhere only a path inside the folder
// is, since a mount point says nothing of what moves with it. Letter case counts only as far
// as the system counts it. Any other path is kept whole.
std::string PortablePath(std::string_view path, std::string_view programFolder,
                         std::string_view separators);

// The path that a stored `path` names: a relative one is taken from `programFolder`, its
// leading ".." folded into that folder.
std::string FromPortablePath(std::string_view path, std::string_view programFolder,
                             std::string_view separators, bool absolute);

}  // namespace tarvoli
