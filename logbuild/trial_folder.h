#pragma once

#include <memory>
#include <set>
#include <string>

#include "system/file_system.h"

namespace tarvoli {

// A scratch folder for trial runs of the real create and update: a temporary folder that
// `base` makes, where the trial's files are written; every other name is only read from
// `base`, never written. What was made in it goes with it.
class TrialFolder : public FileSystem {
public:
    explicit TrialFolder(FileSystem& base) : base_(base), folder_(base.MakeTemporaryFolder()) {}
    // Removes what is left, as RemoveAll does, unasked.
    ~TrialFolder() override;
    TrialFolder(const TrialFolder&) = delete;
    TrialFolder& operator=(const TrialFolder&) = delete;

    // False when the folder could not be made: no trial can run.
    bool Made() const { return !folder_.empty(); }
    // The path of the trial file `name`.
    std::string PathOf(const std::string& name) const { return folder_ + name; }
    // The trial file `name` gone, as a user deletes a file; false when it is still there.
    bool Remove(const std::string& name);
    // Every file that a commit put in the folder removed, then the folder itself: the first
    // path still there, empty when all are gone.
    std::string RemoveAll();

    std::unique_ptr<File> OpenRead(const std::string& path) override;
    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override;
    std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                const std::string& original) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override;
    void RemoveStaleReplacements(const std::string& path) override;
    // A trial makes no folder of its own inside its folder.
    std::string MakeTemporaryFolder() override { return {}; }
    bool RemoveFile(const std::string& path) override;

private:
    bool Inside(const std::string& path) const;
    std::unique_ptr<ReplacementFile> Made(std::unique_ptr<ReplacementFile> file,
                                          const std::string& path);

    FileSystem& base_;
    std::string folder_;          // with its separator; empty when not made
    std::set<std::string> made_;  // the paths that commits gave files, in the folder
    bool removed_ = false;
};

}  // namespace tarvoli
