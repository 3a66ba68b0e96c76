/*
 * Implements an in-memory file system as a map from names to shared byte strings. Opening for
 * reading shares the string under a name, while a replacement fills a string of its own that
 * enters the map only through one of the commit calls. Replacing a name swaps the pointer, so
 * files already open keep the old bytes. Replacements write back through a pointer to the map, so
 * the file system must outlive them.
 */
#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarvoli::testing {

namespace {

// Serves both for reading and for replacing; a null map pointer marks the reading kind, and Write,
// Truncate and the commits refuse it. Reads and writes share one position.
class MemoryFile : public ReplacementFile {
public:
    MemoryFile(std::shared_ptr<std::string> bytes,
               std::map<std::string, std::shared_ptr<std::string>>* files, std::string path,
               std::size_t chunk)
        : bytes_(std::move(bytes)), files_(files), path_(std::move(path)), chunk_(chunk)
    {
    }

    std::int64_t Read(char* data, std::size_t size) override
    {
        if (closed_) {
            return -1;
        }
        // A seek may land past the end; the test keeps the unsigned subtraction from wrapping, so
        // such a read has 0 bytes left.
        const std::size_t left = position_ < bytes_->size() ? bytes_->size() - position_ : 0;
        // With 10 bytes left, a request for 8 and a chunk of 3, a read gives 3; a chunk of 0 sets
        // no limit.
        const std::size_t n = std::min({size, left, chunk_ > 0 ? chunk_ : size});
        std::memcpy(data, bytes_->data() + position_, n);
        position_ += n;
        return static_cast<std::int64_t>(n);
    }

    bool Write(const char* data, std::size_t size) override
    {
        if (closed_ || files_ == nullptr) {
            return false;
        }
        // Grows only when the write passes the end, so overwriting inside keeps the tail. A gap
        // left by Seek is filled with zero bytes.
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
        position_ = static_cast<std::size_t>(offset);
        return true;
    }

    bool Truncate(std::int64_t size) override
    {
        if (closed_ || files_ == nullptr || size < 0) {
            return false;
        }
        // Cuts or extends with zero bytes and leaves the position where it was.
        bytes_->resize(static_cast<std::size_t>(size));
        return true;
    }

    bool Sync() override { return !closed_; }

    bool Close() override
    {
        closed_ = true;
        return true;
    }

    // Bytes that have a name are never written again (a replacement gets bytes of its own), so
    // an open file's state is which bytes it holds and how many.
    bool Describe(FileState& state) override
    {
        // A commit closes the file too, yet its state can still be asked for afterwards; after a
        // plain Close it cannot.
        if (closed_ && !committed_) {
            return false;
        }
        state = StateOf(bytes_);
        return true;
    }

    static FileState StateOf(const std::shared_ptr<std::string>& bytes)
    {
        FileState state;
        state.volume = 1;
        // The string's address stands in for a file index: two strings alive at once never share
        // one, even with equal contents.
        state.index = reinterpret_cast<std::uintptr_t>(bytes.get());
        state.size = static_cast<std::int64_t>(bytes->size());
        return state;
    }

    Committed Commit() override
    {
        // Having been closed does not prevent a commit, but a second one is refused.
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
            // Holds also fails for a reading or committed file, so those are told apart from a
            // name that is gone or has other bytes.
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
        const auto old = files_ != nullptr ? files_->find(path_) : decltype(files_->end()){};
        if (files_ == nullptr || committed_ || old == files_->end()) {
            return Kept::Failed;
        }
        // Taken before the map is changed, since the assignment to the path would replace what the
        // iterator points to.
        const auto oldBytes = old->second;
        closed_ = true;
        committed_ = true;
        (*files_)[path_] = bytes_;
        (*files_)[backupPath] = oldBytes;
        return Kept::Done;
    }

    Kept CommitKeepingOld(const std::string& backupPath, const FileState& replaced) override
    {
        // A missing name gives NameChanged here, but Failed in the overload without a state.
        if (files_ != nullptr && !committed_ && !Holds(replaced)) {
            return Kept::NameChanged;
        }
        return CommitKeepingOld(backupPath);
    }

    Access AccessCarried() const override { return Access::Kept; }

private:
    bool Holds(const FileState& replaced) const
    {
        const auto old = files_ != nullptr ? files_->find(path_) : decltype(files_->end()){};
        return files_ != nullptr && old != files_->end() && StateOf(old->second) == replaced;
    }

    std::shared_ptr<std::string> bytes_;
    // Null for a file opened for reading.
    std::map<std::string, std::shared_ptr<std::string>>* files_;
    std::string path_;
    std::size_t chunk_;
    std::size_t position_ = 0;
    bool closed_ = false;
    bool committed_ = false;
};

class NoLock : public UpdateLock {};

}  // namespace

void MemoryFileSystem::Put(const std::string& path, std::string_view bytes)
{
    // Makes a new string instead of changing the old one, which open files may still share.
    files_[path] = std::make_shared<std::string>(bytes);
}

std::optional<std::string> MemoryFileSystem::Get(const std::string& path) const
{
    const auto found = files_.find(path);
    if (found == files_.end()) {
        return std::nullopt;
    }
    return *found->second;
}

std::unique_ptr<File> MemoryFileSystem::OpenRead(const std::string& path)
{
    const auto found = files_.find(path);
    if (found == files_.end()) {
        return nullptr;
    }
    return std::make_unique<MemoryFile>(found->second, nullptr, path, chunk_);
}

std::unique_ptr<ReplacementFile> MemoryFileSystem::CreateReplacement(const std::string& path)
{
    return std::make_unique<MemoryFile>(std::make_shared<std::string>(), &files_, path, chunk_);
}

std::unique_ptr<ReplacementFile> MemoryFileSystem::CreateCopy(const std::string& path,
                                                              const std::string&)
{
    return CreateReplacement(path);
}

bool MemoryFileSystem::SameFile(const std::string& a, const std::string& b)
{
    const auto fa = files_.find(a);
    const auto fb = files_.find(b);
    // Compares pointers, not contents: two names put separately with the same text are different
    // files.
    return fa != files_.end() && fb != files_.end() && fa->second == fb->second;
}

LockAttempt MemoryFileSystem::LockForUpdate(const std::string&, std::chrono::milliseconds)
{
    return {LockAttempt::Status::Held, std::make_unique<NoLock>()};
}

void MemoryFileSystem::RemoveStaleReplacements(const std::string&) {}

std::string MemoryFileSystem::MakeTemporaryFolder()
{
    // The counter never goes back, so a removed folder's name is not given out again. The closing
    // slash keeps "/tmp/tarvoli-1/" from being a prefix of names under "/tmp/tarvoli-10/".
    std::string folder = "/tmp/tarvoli-" + std::to_string(++foldersMade_) + "/";
    folders_.insert(folder);
    return folder;
}

bool MemoryFileSystem::RemoveFile(const std::string& path)
{
    // A name that is neither file nor folder counts as removed.
    if (files_.erase(path) != 0 || folders_.count(path) == 0) {
        return true;
    }
    // A folder goes only when empty.
    const auto after = files_.lower_bound(path);
    // Names sort by their text, so if any file lies under the folder, the first name not below the
    // path begins with it; one comparison is enough.
    if (after != files_.end() && after->first.compare(0, path.size(), path) == 0) {
        return false;
    }
    folders_.erase(path);
    return true;
}

}  // namespace tarvoli::testing
