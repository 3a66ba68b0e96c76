#pragma once

#include <filesystem>
#include <string>

namespace tarvoli::testing {

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The UTF-8 path of `name` inside the folder.
    std::string File(const std::string& name) const;
    // Names of the entries in the folder, sorted.
    std::string Listing() const;

private:
    std::filesystem::path path_;
};

}  // namespace tarvoli::testing
