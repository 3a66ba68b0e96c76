/*
 * Puts one numbered record in front of a real file system and the files it opens, so that a chosen
 * call can be made to fail. Fails() appends a call to operations_ and compares its index there
 * with failAt_; the file wrappers ask it through fs_ before they reach the real file, so calls on
 * different files share one numbering. A wrapper keeps a reference to the FaultyFileSystem that
 * made it, which must therefore outlive it.
 */
#include "tests/support/faulty_file_system.h"

namespace tarvoli::testing {

namespace {

template <typename Base>
class FaultyFile : public Base {
public:
    FaultyFile(FaultyFileSystem& fs, std::unique_ptr<Base> real, std::string path)
        : fs_(fs), real_(std::move(real)), path_(std::move(path))
    {
    }

    std::int64_t Read(char* data, std::size_t size) override
    {
        return fs_.Fails("read", path_) ? -1 : real_->Read(data, size);
    }

    bool Write(const char* data, std::size_t size) override
    {
        if (!fs_.Fails("write", path_)) {
            return real_->Write(data, size);
        }
        // With size 5, 2 bytes go to the real file and the caller is still told false, so the
        // result of this write is not needed.
        if (fs_.CurrentFault() == Fault::ShortWriteThenFull) {
            real_->Write(data, size / 2);
        }
        return false;
    }

    bool Seek(std::int64_t offset) override
    {
        return !fs_.Fails("seek", path_) && real_->Seek(offset);
    }
    bool Truncate(std::int64_t size) override
    {
        return !fs_.Fails("truncate", path_) && real_->Truncate(size);
    }
    bool Sync() override { return !fs_.Fails("sync", path_) && real_->Sync(); }

    bool Close() override
    {
        // Asked first, so the call is recorded while the real file is still open; the real Close
        // then runs whatever the answer, and an injected failure changes only the result.
        const bool fails = fs_.Fails("close", path_);
        return real_->Close() && !fails;
    }
    bool Describe(FileState& state) override
    {
        return !fs_.Fails("describe", path_) && real_->Describe(state);
    }

protected:
    FaultyFileSystem& fs_;
    std::unique_ptr<Base> real_;
    std::string path_;
};

class FaultyReplacement : public FaultyFile<ReplacementFile> {
public:
    using FaultyFile::FaultyFile;
    Committed Commit() override
    {
        return Committing([this] { return real_->Commit(); });
    }
    Committed Commit(const FileState& replaced) override
    {
        return Committing([this, &replaced] { return real_->Commit(replaced); });
    }
    Committed CommitAsNew() override
    {
        return Committing([this] { return real_->CommitAsNew(); });
    }
    Kept CommitKeepingOld(const std::string& backupPath) override
    {
        return Keeping([&] { return real_->CommitKeepingOld(backupPath); });
    }
    Kept CommitKeepingOld(const std::string& backupPath, const FileState& replaced) override
    {
        return Keeping([&] { return real_->CommitKeepingOld(backupPath, replaced); });
    }
    Access AccessCarried() const override
    {
        // Not passed through Fails(), so asking does not shift the numbers of later calls.
        const auto told = fs_.Carried().find(path_);
        return told != fs_.Carried().end() ? told->second : real_->AccessCarried();
    }

private:
    template <typename Commit>
    Kept Keeping(Commit&& commit)
    {
        if (fs_.Fails("commit-keeping", path_)) {
            return Kept::Failed;
        }
        // Read right after Fails(), while this commit is the last entry: NotFlushedAt(7) matches
        // when operations_ holds 8. Only a Done result is turned into DoneNotFlushed; a commit
        // that ended otherwise keeps its own result.
        const bool notFlushed = fs_.LastNotFlushed();
        const Kept kept = commit();
        return notFlushed && kept == Kept::Done ? Kept::DoneNotFlushed : kept;
    }

    template <typename Commit>
    Committed Committing(Commit&& commit)
    {
        if (fs_.Fails("commit", path_)) {
            return Committed::NotDone;
        }
        const bool notFlushed = fs_.LastNotFlushed();
        const Committed committed = commit();
        return notFlushed && committed == Committed::Done ? Committed::DoneNotFlushed : committed;
    }
};

}  // namespace

bool FaultyFileSystem::Fails(const char* kind, const std::string& path)
{
    // Taken before the push, so the first call is point 0.
    const auto point = static_cast<std::int64_t>(operations_.size());
    operations_.push_back({kind, path});
    // The watcher runs before the verdict, so it sees calls that are about to fail too, and a
    // FailAt() it makes still applies to this call.
    if (watcher_) {
        watcher_(operations_.back());
    }
    // With failAt_ at 3, only point 3 fails, or 3, 4, 5 and on when persistent_ is set; the
    // initial -1 fails nothing.
    const bool fails = failAt_ >= 0 && (point == failAt_ || (persistent_ && point > failAt_));
    failed_ = failed_ || fails;
    return fails;
}

std::unique_ptr<File> FaultyFileSystem::OpenRead(const std::string& path)
{
    if (Fails("open", path)) {
        return nullptr;
    }
    auto real = real_.OpenRead(path);
    // A null from the real file system does not set failed_, so Failed() tells of injected
    // failures only.
    if (!real) {
        return nullptr;
    }
    return std::make_unique<FaultyFile<File>>(*this, std::move(real), path);
}

std::unique_ptr<ReplacementFile> FaultyFileSystem::CreateReplacement(const std::string& path)
{
    if (Fails("create", path)) {
        return nullptr;
    }
    auto real = real_.CreateReplacement(path);
    if (!real) {
        return nullptr;
    }
    return std::make_unique<FaultyReplacement>(*this, std::move(real), path);
}

std::unique_ptr<ReplacementFile> FaultyFileSystem::CreateCopy(const std::string& path,
                                                              const std::string& original)
{
    if (Fails("create", path)) {
        return nullptr;
    }
    auto real = real_.CreateCopy(path, original);
    if (!real) {
        return nullptr;
    }
    return std::make_unique<FaultyReplacement>(*this, std::move(real), path);
}

bool FaultyFileSystem::SameFile(const std::string& a, const std::string& b)
{
    return !Fails("same", a) && real_.SameFile(a, b);
}

LockAttempt FaultyFileSystem::LockForUpdate(const std::string& path, std::chrono::milliseconds wait)
{
    if (Fails("lock", path)) {
        return {LockAttempt::Status::Busy, nullptr};
    }
    return real_.LockForUpdate(path, wait);
}

void FaultyFileSystem::RemoveStaleReplacements(const std::string& path)
{
    if (!Fails("cleanup", path)) {
        real_.RemoveStaleReplacements(path);
    }
}

std::string FaultyFileSystem::MakeTemporaryFolder()
{
    // The path is recorded empty, as the folder has no name yet.
    return Fails("mkdir", {}) ? std::string() : real_.MakeTemporaryFolder();
}

bool FaultyFileSystem::RemoveFile(const std::string& path)
{
    return !Fails("remove", path) && real_.RemoveFile(path);
}

}  // namespace tarvoli::testing
