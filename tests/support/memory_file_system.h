#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace tarvoli::testing {

// Files held in memory, with the semantics the core relies on: an open file keeps reading
// what it opened, a replacement appears only on Commit, and a commit that keeps the old file moves
// it to the backup name. For fuzzing, where touching the disk would cost most of the time.
class MemoryFileSystem : public FileSystem {
public:
    void Put(const std::string& path, std::string_view bytes);
    std::optional<std::string> Get(const std::string& path) const;
    std::size_t FileCount() const { return files_.size(); }
    // Folders that MakeTemporaryFolder made and RemoveFile has not removed.
    std::size_t FolderCount() const { return folders_.size(); }
    // Files opened from now on give at most `chunk` bytes a read, as pipes and network
    // folders may; 0 for whole reads.
    void SplitReads(std::size_t chunk) { chunk_ = chunk; }

    std::unique_ptr<File> OpenRead(const std::string& path) override;
    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override;
    std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                const std::string& original) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override;
    void RemoveStaleReplacements(const std::string& path) override;
    std::string MakeTemporaryFolder() override;
    bool RemoveFile(const std::string& path) override;

private:
    std::map<std::string, std::shared_ptr<std::string>> files_;
    std::set<std::string> folders_;
    int foldersMade_ = 0;
    std::size_t chunk_ = 0;
};

}  // namespace tarvoli::testing
