#include "tests/support/file_system_doubles.h"

#include <algorithm>

#include "tests/support/file_io.h"

namespace tarvoli::testing {

std::unique_ptr<ReplacementFile> LogAppearsMeanwhile::CreateReplacement(const std::string& path)
{
    auto file = FaultyFileSystem::CreateReplacement(path);
    // A trial's files in a folder of its own are not what the other program waits for.
    const bool trial = std::any_of(folders_.begin(), folders_.end(), [&](const std::string& f) {
        return path.compare(0, f.size(), f) == 0;
    });
    if (!trial) {
        WriteBytes(path_, bytes_);
    }
    return file;
}

std::string LogAppearsMeanwhile::MakeTemporaryFolder()
{
    std::string folder = FaultyFileSystem::MakeTemporaryFolder();
    if (!folder.empty()) {
        folders_.push_back(folder);
    }
    return folder;
}

}  // namespace tarvoli::testing
