/*
 * Wraps a real file system to give tests conditions that are hard to bring about on demand: a file
 * that turns up midway, a short lock wait, and open files that block a replacement. The first two
 * build on FaultyFileSystem and so keep its record and injected faults; OpenFilesBlockReplace
 * wraps a FileSystem directly and does its work in the file wrappers it hands out. Those share a
 * count per path in open_, raised when a reader opens, lowered when it closes and consulted at
 * commit.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "system/file_system.h"
#include "tests/support/faulty_file_system.h"

namespace tarvoli::testing {

// Another program puts `bytes` at `path` once the command has begun writing its own file
// (not a trial's, in a temporary folder), after any check for a file there could have been
// made.
class LogAppearsMeanwhile : public FaultyFileSystem {
public:
    LogAppearsMeanwhile(FileSystem& real, std::string path, std::string bytes)
        : FaultyFileSystem(real), path_(std::move(path)), bytes_(std::move(bytes))
    {
    }
    // Creates the replacement first and writes bytes_ to path_ afterwards, also when the creation
    // gave null. A path that starts with an entry of folders_ counts as a trial's and writes
    // nothing.
    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override;
    // Adds the new folder to folders_; an empty result is left out, because an empty prefix would
    // match every path and keep the file from ever appearing.
    std::string MakeTemporaryFolder() override;

private:
    std::string path_;
    std::string bytes_;
    std::vector<std::string> folders_;
};

// Gives any lock wait the command asks for as at most `wait`, so that a run that gives up on
// a held lock does so at once.
class ShortLockWait : public FaultyFileSystem {
public:
    ShortLockWait(FileSystem& real, std::chrono::milliseconds wait)
        : FaultyFileSystem(real), wait_(wait)
    {
    }
    LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override
    {
        // Kept before the cut: asked for 5000 ms with wait_ at 10, the lock gets 10 and Asked()
        // returns 5000.
        asked_ = wait;
        return FaultyFileSystem::LockForUpdate(path, std::min(wait, wait_));
    }
    // The wait the command last asked for.
    std::chrono::milliseconds Asked() const { return asked_; }

private:
    std::chrono::milliseconds wait_;
    std::chrono::milliseconds asked_{0};
};

// Files as Windows keeps them: a file that is open cannot be replaced, and two names
// cannot be swapped. Handles are counted by path, as the update names each file one way.
class OpenFilesBlockReplace : public FileSystem {
public:
    explicit OpenFilesBlockReplace(FileSystem& real) : real_(real) {}

    std::unique_ptr<File> OpenRead(const std::string& path) override
    {
        auto real = real_.OpenRead(path);
        if (!real) {
            return nullptr;
        }
        // The first use of a path makes its count 0. Entries are not erased, and a std::map keeps
        // references to its elements valid as others are added, so wrappers can hold on to the int
        // itself.
        return std::make_unique<CountedFile>(std::move(real), open_[path]);
    }
    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override
    {
        auto real = real_.CreateReplacement(path);
        if (!real) {
            return nullptr;
        }
        // A replacement reads the count but does not raise it, so it does not block its own
        // commit.
        return std::make_unique<BlockedReplacement>(std::move(real), open_[path]);
    }
    bool SameFile(const std::string& a, const std::string& b) override
    {
        return real_.SameFile(a, b);
    }
    std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                const std::string& original) override
    {
        auto real = real_.CreateCopy(path, original);
        if (!real) {
            return nullptr;
        }
        return std::make_unique<BlockedReplacement>(std::move(real), open_[path]);
    }
    LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override
    {
        return real_.LockForUpdate(path, wait);
    }
    void RemoveStaleReplacements(const std::string& path) override
    {
        real_.RemoveStaleReplacements(path);
    }
    std::string MakeTemporaryFolder() override { return real_.MakeTemporaryFolder(); }
    bool RemoveFile(const std::string& path) override { return real_.RemoveFile(path); }

private:
    class CountedFile : public File {
    public:
        CountedFile(std::unique_ptr<File> real, int& open) : real_(std::move(real)), open_(open)
        {
            ++open_;
        }
        // Closes a file dropped without Close(), so the count comes down once in either case.
        ~CountedFile() override { CountedFile::Close(); }
        std::int64_t Read(char* data, std::size_t size) override { return real_->Read(data, size); }
        bool Write(const char* data, std::size_t size) override { return real_->Write(data, size); }
        bool Seek(std::int64_t offset) override { return real_->Seek(offset); }
        bool Truncate(std::int64_t size) override { return real_->Truncate(size); }
        bool Describe(FileState& state) override { return real_->Describe(state); }
        bool Sync() override { return real_->Sync(); }
        bool Close() override
        {
            // A second Close() must not lower the count again: with two readers of a path, closing
            // one twice would bring 2 to 0 and let a commit through while the other is open.
            if (closed_) {
                return false;
            }
            closed_ = true;
            --open_;
            return real_->Close();
        }

    private:
        std::unique_ptr<File> real_;
        int& open_;
        bool closed_ = false;
    };

    class BlockedReplacement : public ReplacementFile {
    public:
        BlockedReplacement(std::unique_ptr<ReplacementFile> real, const int& open)
            : real_(std::move(real)), open_(open)
        {
        }
        std::int64_t Read(char* data, std::size_t size) override { return real_->Read(data, size); }
        bool Write(const char* data, std::size_t size) override { return real_->Write(data, size); }
        bool Seek(std::int64_t offset) override { return real_->Seek(offset); }
        bool Truncate(std::int64_t size) override { return real_->Truncate(size); }
        bool Describe(FileState& state) override { return real_->Describe(state); }
        bool Sync() override { return real_->Sync(); }
        bool Close() override { return real_->Close(); }
        // Looked at when committing, not when created, so a reader opened in between blocks too;
        // the real replacement is then not asked to commit.
        Committed Commit() override { return open_ == 0 ? real_->Commit() : Committed::NotDone; }
        Committed CommitAsNew() override
        {
            return open_ == 0 ? real_->CommitAsNew() : Committed::NotDone;
        }
        Committed Commit(const FileState& replaced) override
        {
            return open_ == 0 ? real_->Commit(replaced) : Committed::NotDone;
        }
        // Refused even with no reader open, without touching real_.
        Kept CommitKeepingOld(const std::string&) override { return Kept::Unsupported; }
        Kept CommitKeepingOld(const std::string&, const FileState&) override
        {
            return Kept::Unsupported;
        }
        Access AccessCarried() const override { return real_->AccessCarried(); }

    private:
        std::unique_ptr<ReplacementFile> real_;
        const int& open_;
    };

    FileSystem& real_;
    std::map<std::string, int> open_;
};

}  // namespace tarvoli::testing
