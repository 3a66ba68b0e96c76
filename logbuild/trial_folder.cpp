#include "logbuild/trial_folder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarvoli {

namespace {

// No saved page or log has a name that begins with a zero byte.
constexpr std::string_view kTrialPrefix{"\0trial/", 7};

bool IsTrial(const std::string& path)
{
    return path.compare(0, kTrialPrefix.size(), kTrialPrefix) == 0;
}

using Files = std::map<std::string, std::shared_ptr<std::string>>;

class TrialFile : public ReplacementFile {
public:
    // `files` null: a file opened for reading.
    TrialFile(std::shared_ptr<std::string> bytes, Files* files, std::string path)
        : bytes_(std::move(bytes)), files_(files), path_(std::move(path))
    {
    }
    // A part of `bytes`, read as a file.
    TrialFile(std::shared_ptr<std::string> bytes, std::string path, std::size_t from,
              std::size_t size)
        : bytes_(std::move(bytes)),
          files_(nullptr),
          path_(std::move(path)),
          from_(from),
          end_(from + size),
          position_(from)
    {
    }

    std::int64_t Read(char* data, std::size_t size) override
    {
        if (closed_) {
            return -1;
        }
        const std::size_t end = std::min(end_, bytes_->size());
        const std::size_t left = position_ < end ? end - position_ : 0;
        const std::size_t n = std::min(size, left);
        std::memcpy(data, bytes_->data() + position_, n);
        position_ += n;
        return static_cast<std::int64_t>(n);
    }

    bool Write(const char* data, std::size_t size) override
    {
        if (closed_ || files_ == nullptr) {
            return false;
        }
        if (bytes_->size() < position_ + size) {
            bytes_->resize(position_ + size);
        }
        std::memcpy(bytes_->data() + position_, data, size);
        position_ += size;
        return true;
    }

    bool Seek(std::int64_t offset) override
    {
        if (closed_ || offset < 0) {
            return false;
        }
        position_ = from_ + static_cast<std::size_t>(offset);
        return true;
    }

    bool Truncate(std::int64_t size) override
    {
        if (closed_ || files_ == nullptr || size < 0) {
            return false;
        }
        bytes_->resize(static_cast<std::size_t>(size));
        return true;
    }

    bool Sync() override { return !closed_; }

    bool Close() override
    {
        closed_ = true;
        return true;
    }

    // Bytes that have a name are never written again (a replacement has bytes of its own),
    // so which bytes and how many tell a file's state.
    bool Describe(FileState& state) override
    {
        if (closed_ && !committed_) {
            return false;
        }
        state = StateOf(bytes_);
        return true;
    }

    Committed Commit() override
    {
        if (files_ == nullptr || committed_) {
            return Committed::NotDone;
        }
        closed_ = true;
        committed_ = true;
        (*files_)[path_] = bytes_;
        return Committed::Done;
    }

    Committed Commit(const FileState& replaced) override
    {
        if (!Holds(replaced)) {
            return files_ == nullptr || committed_ ? Committed::NotDone : Committed::NameChanged;
        }
        return Commit();
    }

    Committed CommitAsNew() override
    {
        if (files_ != nullptr && files_->count(path_) != 0) {
            return Committed::NameTaken;
        }
        return Commit();
    }

    Kept CommitKeepingOld(const std::string& backupPath) override
    {
        if (files_ == nullptr || committed_ || !IsTrial(backupPath)) {
            return Kept::Failed;
        }
        const auto old = files_->find(path_);
        if (old == files_->end()) {
            return Kept::Failed;
        }
        const auto oldBytes = old->second;
        closed_ = true;
        committed_ = true;
        (*files_)[path_] = bytes_;
        (*files_)[backupPath] = oldBytes;
        return Kept::Done;
    }

    Kept CommitKeepingOld(const std::string& backupPath, const FileState& replaced) override
    {
        if (files_ != nullptr && !committed_ && !Holds(replaced)) {
            return Kept::NameChanged;
        }
        return CommitKeepingOld(backupPath);
    }

    Access AccessCarried() const override { return Access::Kept; }

private:
    static FileState StateOf(const std::shared_ptr<std::string>& bytes)
    {
        FileState state;
        state.volume = 1;
        state.index = reinterpret_cast<std::uintptr_t>(bytes.get());
        state.size = static_cast<std::int64_t>(bytes->size());
        return state;
    }

    bool Holds(const FileState& replaced) const
    {
        if (files_ == nullptr) {
            return false;
        }
        const auto old = files_->find(path_);
        return old != files_->end() && StateOf(old->second) == replaced;
    }

    std::shared_ptr<std::string> bytes_;
    Files* files_;
    std::string path_;
    std::size_t from_ = 0;
    std::size_t end_ = SIZE_MAX;
    std::size_t position_ = 0;
    bool closed_ = false;
    bool committed_ = false;
};

class NoLock : public UpdateLock {};

}  // namespace

std::string TrialFolder::PathOf(const std::string& name)
{
    return std::string(kTrialPrefix) + name;
}

std::optional<std::string_view> TrialFolder::Bytes(const std::string& name)
{
    const auto found = files_.find(PathOf(name));
    if (found == files_.end()) {
        return std::nullopt;
    }
    if (std::find(lent_.begin(), lent_.end(), found->second) == lent_.end()) {
        lent_.push_back(found->second);
    }
    return *found->second;
}

std::unique_ptr<File> TrialFolder::OpenPart(const std::string& name, std::size_t from,
                                            std::size_t size)
{
    const auto found = files_.find(PathOf(name));
    if (found == files_.end() || from > found->second->size() ||
        size > found->second->size() - from) {
        return nullptr;
    }
    return std::make_unique<TrialFile>(found->second, found->first, from, size);
}

void TrialFolder::Remove(const std::string& name)
{
    files_.erase(PathOf(name));
}

std::unique_ptr<File> TrialFolder::OpenRead(const std::string& path)
{
    if (!IsTrial(path)) {
        return base_.OpenRead(path);
    }
    const auto found = files_.find(path);
    if (found == files_.end()) {
        return nullptr;
    }
    return std::make_unique<TrialFile>(found->second, nullptr, path);
}

std::unique_ptr<ReplacementFile> TrialFolder::CreateReplacement(const std::string& path)
{
    // Nothing outside the folder is ever written by a trial.
    if (!IsTrial(path)) {
        return nullptr;
    }
    return std::make_unique<TrialFile>(std::make_shared<std::string>(), &files_, path);
}

std::unique_ptr<ReplacementFile> TrialFolder::CreateCopy(const std::string& path,
                                                         const std::string&)
{
    return CreateReplacement(path);
}

bool TrialFolder::SameFile(const std::string& a, const std::string& b)
{
    if (!IsTrial(a) && !IsTrial(b)) {
        return base_.SameFile(a, b);
    }
    const auto fa = files_.find(a);
    const auto fb = files_.find(b);
    return fa != files_.end() && fb != files_.end() && fa->second == fb->second;
}

LockAttempt TrialFolder::LockForUpdate(const std::string& path, std::chrono::milliseconds)
{
    if (!IsTrial(path)) {
        return {LockAttempt::Status::FolderUnreadable, nullptr};
    }
    return {LockAttempt::Status::Held, std::make_unique<NoLock>()};
}

void TrialFolder::RemoveStaleReplacements(const std::string&) {}

}  // namespace tarvoli
