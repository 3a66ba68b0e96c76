/*
 * Gives a test its own folder under the system's temporary directory, made on construction and
 * deleted with its contents on destruction. Names go in and come out as UTF-8, whatever encoding
 * the platform's paths use.
 */
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <random>
#include <vector>

namespace tarvoli::testing {

TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("tarvoli-test-" + std::to_string(random()));
        // False means the name is already taken, so a clash draws another number instead of
        // sharing a folder; other errors throw.
        if (std::filesystem::create_directory(path_)) {
            break;
        }
    }
}

TempDir::~TempDir()
{
    // The error_code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    // A test may have made files read-only; make them removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ec);
    }
    // The iterator yields only what is inside, so the folder itself is done here.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const
{
    const auto u8 = (path_ / std::filesystem::u8path(name)).u8string();
    return std::string(u8.begin(), u8.end());
}

std::string TempDir::Listing() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        const auto u8 = entry.path().filename().u8string();
        names.emplace_back(u8.begin(), u8.end());
    }
    // Directory order is unspecified; sorting lets tests compare the listing as one string.
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto& name : names) {
        listing += name + "\n";
    }
    return listing;
}

}  // namespace tarvoli::testing
