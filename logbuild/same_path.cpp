/*
 * Compares two paths as text first, asking the file system only when they differ.
 */
#include "logbuild/same_path.h"

namespace tarvoli {

bool SamePathText(std::string_view a, std::string_view b)
{
    return a == b;
}

bool SamePath(FileSystem& fs, const std::string& a, const std::string& b)
{
    return SamePathText(a, b) || fs.SameFile(a, b);
}

}  // namespace tarvoli
