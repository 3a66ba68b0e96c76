#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "system/file_system.h"

namespace tarvoli::testing {

// What a failing call does. The seam reports only that a call failed, not why: an I/O error,
// a full disk and a denied access all look the same through it.
enum class Fault {
    IoError,
    // Half of the bytes reach the file before the write fails (a disk that fills up).
    ShortWriteThenFull,
};

// One call through the seam, as recorded.
struct FileOperation {
    std::string kind;  // "open", "create", "same", "read", "write", "seek", ...
    std::string path;
};

// Passes every call to a real file system and records it; can make any one call fail,
// or every call from one on.
class FaultyFileSystem : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& real) : real_(real) {}

    void FailAt(std::int64_t point, Fault fault, bool persistent)
    {
        failAt_ = point;
        fault_ = fault;
        persistent_ = persistent;
    }
    // Called with each call as it is recorded, before it is passed on: a test changes files
    // there as another program would at that moment.
    void Watch(std::function<void(const FileOperation&)> watcher) { watcher_ = std::move(watcher); }
    // The commit at `point` renames, then cannot flush the folder.
    void NotFlushedAt(std::int64_t point) { notFlushedAt_ = point; }
    // New files for `path` tell `access` as what they carried of the file they replace.
    void CarryAt(const std::string& path, ReplacementFile::Access access)
    {
        carried_[path] = access;
    }
    const std::map<std::string, ReplacementFile::Access>& Carried() const { return carried_; }
    const std::vector<FileOperation>& Operations() const { return operations_; }
    bool Failed() const { return failed_; }

    std::unique_ptr<File> OpenRead(const std::string& path) override;
    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override;
    std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                const std::string& original) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    bool IsPseudoFile(const std::string& path) override { return real_.IsPseudoFile(path); }
    Unopened WhyUnopened(const std::string& path) override { return real_.WhyUnopened(path); }
    // A failed lock is one that another run holds; a failed cleanup does nothing.
    LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override;
    void RemoveStaleReplacements(const std::string& path) override;
    std::string MakeTemporaryFolder() override;
    bool RemoveFile(const std::string& path) override;

    // Records the call; true when it is to fail.
    bool Fails(const char* kind, const std::string& path);
    Fault CurrentFault() const { return fault_; }
    // Whether the call just recorded is the commit that cannot flush its folder.
    bool LastNotFlushed() const
    {
        return notFlushedAt_ >= 0 &&
               notFlushedAt_ + 1 == static_cast<std::int64_t>(operations_.size());
    }

private:
    FileSystem& real_;
    std::vector<FileOperation> operations_;
    std::function<void(const FileOperation&)> watcher_;
    std::map<std::string, ReplacementFile::Access> carried_;
    std::int64_t failAt_ = -1;
    std::int64_t notFlushedAt_ = -1;
    Fault fault_ = Fault::IoError;
    bool persistent_ = false;
    bool failed_ = false;
};

}  // namespace tarvoli::testing
