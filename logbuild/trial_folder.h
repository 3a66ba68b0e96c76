#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/file_system.h"

namespace tarvoli {

// A scratch folder for trial runs of the real create and update: files named under it are
// held in memory and go when the folder does; every other name is read from `base`, which is
// never written. A replacement appears only on its commit, and a commit that keeps the old
// file moves it to the backup's name, as on disk.
class TrialFolder : public FileSystem {
public:
    explicit TrialFolder(FileSystem& base) : base_(base) {}

    // The path of the trial file `name`.
    static std::string PathOf(const std::string& name);
    // The bytes of the trial file `name`, when there is one; they stand while the folder
    // does, whatever replaces the file later.
    std::optional<std::string_view> Bytes(const std::string& name);
    // `size` bytes of the trial file `name` from `from` on, read as a file of their own; null
    // when there is no such file.
    std::unique_ptr<File> OpenPart(const std::string& name, std::size_t from, std::size_t size);
    // The trial file `name` gone, as a user deletes a file.
    void Remove(const std::string& name);

    std::unique_ptr<File> OpenRead(const std::string& path) override;
    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override;
    std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                const std::string& original) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override;
    void RemoveStaleReplacements(const std::string& path) override;

private:
    FileSystem& base_;
    std::map<std::string, std::shared_ptr<std::string>> files_;
    std::vector<std::shared_ptr<std::string>> lent_;  // bytes that Bytes gave a view of
};

}  // namespace tarvoli
