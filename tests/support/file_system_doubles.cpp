/*
 * Puts the other program's file on disk directly, after the replacement is created, outside the
 * recorded calls.
 */
#include "tests/support/file_system_doubles.h"

#include "tests/support/file_io.h"

namespace tarvoli::testing {

std::unique_ptr<ReplacementFile> LogAppearsMeanwhile::CreateReplacement(const std::string& path)
{
    auto file = FaultyFileSystem::CreateReplacement(path);
    WriteBytes(path_, bytes_);
    return file;
}

}  // namespace tarvoli::testing
