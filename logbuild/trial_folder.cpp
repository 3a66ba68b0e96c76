/*
 * Confines what a trial writes to one temporary folder of an underlying file system and passes
 * reads straight through. The calls that create a file first test its path with Inside, then wrap
 * the base's file so that a successful commit records its names in a set owned by the folder
 * object. RemoveAll walks that set, then removes the folder itself, and the destructor runs it
 * once more. The wrapped files hold a reference to the set, so they must not commit after the
 * folder object is gone.
 */
#include "logbuild/trial_folder.h"

#include <utility>

namespace tarvoli {

namespace {

// A file of the trial's: its commits note the names they give files.
class TrialFile : public ReplacementFile {
public:
    TrialFile(std::unique_ptr<ReplacementFile> file, std::string path, std::set<std::string>& made)
        : file_(std::move(file)), path_(std::move(path)), made_(made)
    {
    }

    std::int64_t Read(char* data, std::size_t size) override { return file_->Read(data, size); }
    bool Write(const char* data, std::size_t size) override { return file_->Write(data, size); }
    bool Seek(std::int64_t offset) override { return file_->Seek(offset); }
    bool Truncate(std::int64_t size) override { return file_->Truncate(size); }
    bool Sync() override { return file_->Sync(); }
    bool Close() override { return file_->Close(); }
    bool Describe(FileState& state) override { return file_->Describe(state); }
    Committed Commit() override { return Noted(file_->Commit()); }
    Committed Commit(const FileState& replaced) override { return Noted(file_->Commit(replaced)); }
    Committed CommitAsNew() override { return Noted(file_->CommitAsNew()); }
    Kept CommitKeepingOld(const std::string& backupPath) override
    {
        return Noted(file_->CommitKeepingOld(backupPath), backupPath);
    }
    Kept CommitKeepingOld(const std::string& backupPath, const FileState& replaced) override
    {
        return Noted(file_->CommitKeepingOld(backupPath, replaced), backupPath);
    }
    Access AccessCarried() const override { return file_->AccessCarried(); }

private:
    // The name is recorded after the commit and not at creation: a file dropped uncommitted never
    // took the name, so RemoveAll must not look for it.
    Committed Noted(Committed committed)
    {
        if (IsDone(committed)) {
            made_.insert(path_);
        }
        return committed;
    }
    // A done commit of this kind leaves files under two names, and RemoveAll deletes just what is
    // noted, so both go in.
    Kept Noted(Kept kept, const std::string& backupPath)
    {
        if (IsDone(kept)) {
            made_.insert(path_);
            made_.insert(backupPath);
        }
        return kept;
    }

    std::unique_ptr<ReplacementFile> file_;
    std::string path_;
    std::set<std::string>& made_;
};

// Holds nothing; it gives a Held attempt a lock object that is not null.
class NoLock : public UpdateLock {};

}  // namespace

// The path RemoveAll returns is dropped here. After a complete removal this does nothing; after a
// partial one it tries the remaining files again.
TrialFolder::~TrialFolder()
{
    RemoveAll();
}

bool TrialFolder::Inside(const std::string& path) const
{
    // A plain text prefix test. The separator that ends folder_ keeps "/t/a1/" from matching
    // "/t/a10/x", and the folder's own path is not inside, being no longer than itself. Without
    // Made(), an empty folder_ would be a prefix of every path.
    return Made() && path.size() > folder_.size() && path.compare(0, folder_.size(), folder_) == 0;
}

bool TrialFolder::Remove(const std::string& name)
{
    return RemoveFile(PathOf(name));
}

bool TrialFolder::RemoveFile(const std::string& path)
{
    if (!Inside(path)) {
        return false;
    }
    if (!base_.RemoveFile(path)) {
        return false;
    }
    // Forgotten only once it is gone: after a failed removal the path stays in the set for
    // RemoveAll.
    made_.erase(path);
    return true;
}

std::string TrialFolder::RemoveAll()
{
    if (!Made() || removed_) {
        return {};
    }
    std::string left;
    // A file that cannot be removed does not stop the loop; it stays in the set for a later call.
    // Erasing hands back the next position, since the old iterator is no longer valid.
    for (auto at = made_.begin(); at != made_.end();) {
        if (base_.RemoveFile(*at)) {
            at = made_.erase(at);
        } else {
            left = left.empty() ? *at : left;
            ++at;
        }
    }
    // The folder is tried only once no recorded file is left in it.
    if (left.empty() && !base_.RemoveFile(folder_)) {
        left = folder_;
    }
    removed_ = left.empty();
    return left;
}

std::unique_ptr<File> TrialFolder::OpenRead(const std::string& path)
{
    return base_.OpenRead(path);
}

std::unique_ptr<ReplacementFile> TrialFolder::Made(std::unique_ptr<ReplacementFile> file,
                                                   const std::string& path)
{
    // A null from the base stays null, so the caller still sees that the file could not be
    // created.
    if (!file) {
        return nullptr;
    }
    return std::make_unique<TrialFile>(std::move(file), path, made_);
}

std::unique_ptr<ReplacementFile> TrialFolder::CreateReplacement(const std::string& path)
{
    // Nothing outside the folder is ever written by a trial.
    if (!Inside(path)) {
        return nullptr;
    }
    return Made(base_.CreateReplacement(path), path);
}

std::unique_ptr<ReplacementFile> TrialFolder::CreateCopy(const std::string& path,
                                                         const std::string& original)
{
    // The new path alone is tested: `original` may lie outside, as it is the source of the copy.
    if (!Inside(path)) {
        return nullptr;
    }
    return Made(base_.CreateCopy(path, original), path);
}

bool TrialFolder::SameFile(const std::string& a, const std::string& b)
{
    return base_.SameFile(a, b);
}

LockAttempt TrialFolder::LockForUpdate(const std::string& path, std::chrono::milliseconds)
{
    // The folder is the trial's alone: no lock file needs to be made in it.
    if (!Inside(path)) {
        return {LockAttempt::Status::FolderUnreadable, nullptr};
    }
    return {LockAttempt::Status::Held, std::make_unique<NoLock>()};
}

// Does nothing for any path, so a trial run on a real log's name cleans up nothing beside it.
void TrialFolder::RemoveStaleReplacements(const std::string&) {}

}  // namespace tarvoli
