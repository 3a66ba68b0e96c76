#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "system/system_file_system.h"

namespace tarvoli {

namespace {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that a chain of symbolic links at `path` ends in (the path itself otherwise),
// so that replacing it keeps the links.
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            return path;
        }
        target.resize(static_cast<std::size_t>(n));
        path = !target.empty() && target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Some file systems cannot sync a folder; the rename itself has happened by then.
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    close(fd);
    return synced;
}

// New files are named ".<name>.tarvoli-<pid>-<n>" beside the file they replace, the name
// cut short where the whole would pass the system's limit of 255 bytes, so that a file with
// a long name can still be replaced.
std::string TemporaryPrefix(const std::string& target)
{
    constexpr std::size_t kNameMax = 255;
    constexpr std::size_t kAdded = 1 + 9 + 10 + 1 + 10;  // ".", ".tarvoli-", pid, "-", n
    const std::string name = NameOf(target);
    std::string prefix = ".";
    prefix.append(name, 0, std::min(name.size(), kNameMax - kAdded));
    prefix.append(".tarvoli-");
    return prefix;
}

std::string TemporaryNameBeside(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return FolderOf(target) + "/" + TemporaryPrefix(target) + std::to_string(getpid()) + "-" +
           std::to_string(counter++);
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a name "<pid>-<n>", or 0 when the name is not of that form.
pid_t OwnerOf(std::string_view suffix)
{
    const auto dash = suffix.find('-');
    if (dash == std::string_view::npos || dash > 9 || !AllDigits(suffix.substr(0, dash)) ||
        !AllDigits(suffix.substr(dash + 1))) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(std::string(suffix.substr(0, dash))));
}

bool ProcessGone(pid_t pid)
{
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// The lock is on the folder, not on the log: the log's file is replaced by a rename, and a
// lock on it would stay with the old file while the next run opened the new one.
class FolderLock : public UpdateLock {
public:
    explicit FolderLock(int fd) : fd_(fd) {}
    ~FolderLock() override
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

class PosixFile : public File {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override { PosixFile::Close(); }

    std::int64_t Read(char* data, std::size_t size) override
    {
        for (;;) {
            const ssize_t got = read(fd_, data, size);
            if (got >= 0 || errno != EINTR) {
                return got;
            }
        }
    }

    bool Write(const char* data, std::size_t size) override
    {
        while (size > 0) {
            const ssize_t put = write(fd_, data, size);
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            data += put;
            size -= static_cast<std::size_t>(put);
        }
        return true;
    }

    bool Seek(std::int64_t offset) override { return lseek(fd_, offset, SEEK_SET) == offset; }
    bool Truncate(std::int64_t size) override { return ftruncate(fd_, size) == 0; }
    bool Sync() override { return fsync(fd_) == 0; }

    bool Close() override
    {
        if (fd_ < 0) {
            return true;
        }
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

    bool Describe(FileState& state) override
    {
        struct stat st {};
        if (fstat(fd_, &st) != 0) {
            return false;
        }
        state.volume = static_cast<std::uint64_t>(st.st_dev);
        state.index = static_cast<std::uint64_t>(st.st_ino);
        state.size = static_cast<std::int64_t>(st.st_size);
        state.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                           static_cast<std::int64_t>(st.st_mtim.tv_nsec);
        return true;
    }

    int Descriptor() const { return fd_; }

private:
    int fd_;
};

dev_t DeviceOfFolder(const std::string& path)
{
    struct stat st {};
    return stat(FolderOf(path).c_str(), &st) == 0 ? st.st_dev : static_cast<dev_t>(-1);
}

bool Exchange(const std::string& a, const std::string& b)
{
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

class PosixReplacement : public ReplacementFile {
public:
    PosixReplacement(int fd, std::string tempPath, std::string target)
        : file_(fd), tempPath_(std::move(tempPath)), target_(std::move(target))
    {
    }
    ~PosixReplacement() override
    {
        if (!committed_) {
            file_.Close();
            unlink(tempPath_.c_str());
        }
    }

    std::int64_t Read(char* data, std::size_t size) override { return file_.Read(data, size); }

    bool Write(const char* data, std::size_t size) override
    {
        if (!file_.Write(data, size)) {
            return false;
        }
        position_ += static_cast<std::int64_t>(size);
        StartWriteback();
        return true;
    }

    bool Seek(std::int64_t offset) override
    {
        position_ = offset;
        writtenBack_ = std::min(writtenBack_, offset);
        return file_.Seek(offset);
    }
    bool Truncate(std::int64_t size) override { return file_.Truncate(size); }
    bool Sync() override { return file_.Sync(); }
    bool Close() override { return file_.Close(); }
    bool Describe(FileState& state) override { return file_.Describe(state); }

    bool Commit() override
    {
        if (!Finish() || rename(tempPath_.c_str(), target_.c_str()) != 0) {
            return false;
        }
        committed_ = true;
        return SyncFolder(FolderOf(target_));
    }

    Kept CommitKeepingOld(const std::string& backupPath) override
    {
        const std::string backup = FollowLinks(backupPath);
        if (DeviceOfFolder(backup) != DeviceOfFolder(target_)) {
            return Kept::Unsupported;
        }
        if (!Finish()) {
            return Kept::Failed;
        }
        // Swap first, so that the log is whole at every moment; the old file then moves on.
        if (!Exchange(tempPath_, target_)) {
            return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? Kept::Unsupported
                                                                          : Kept::Failed;
        }
        // In one folder the two renames reach the disk in order, so one sync covers both.
        const bool oneFolder = FolderOf(backup) == FolderOf(target_);
        if ((!oneFolder && !SyncFolder(FolderOf(target_))) ||
            rename(tempPath_.c_str(), backup.c_str()) != 0) {
            Exchange(tempPath_, target_);
            return Kept::Failed;
        }
        committed_ = true;
        return SyncFolder(FolderOf(backup)) ? Kept::Done : Kept::Failed;
    }

private:
    // Hands what is written so far to the disk while the rest is still being made, so that the
    // sync before the rename has little left to wait for. Errors surface at that sync.
    void StartWriteback()
    {
        constexpr std::int64_t kWritebackStep = std::int64_t{1} << 20;
        if (position_ - writtenBack_ >= kWritebackStep) {
            sync_file_range(file_.Descriptor(), writtenBack_, position_ - writtenBack_,
                            SYNC_FILE_RANGE_WRITE);
            writtenBack_ = position_;
        }
    }

    // A failed sync is final: the pages it could not write are not retried by a later one.
    bool Finish()
    {
        if (!finished_) {
            finished_ = true;
            finishedOk_ = file_.Sync() && file_.Close();
        }
        return finishedOk_;
    }

    PosixFile file_;
    std::string tempPath_;
    std::string target_;
    std::int64_t position_ = 0;
    std::int64_t writtenBack_ = 0;
    bool committed_ = false;
    bool finished_ = false;
    bool finishedOk_ = false;
};

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<File> OpenRead(const std::string& path) override
    {
        // Without O_NONBLOCK, opening a FIFO would wait for a writer; and a FIFO or a device
        // (/dev/zero) could be read for ever. Saved pages, logs and profiles are plain files.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return nullptr;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            close(fd);
            return nullptr;
        }
        return std::make_unique<PosixFile>(fd);
    }

    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override
    {
        const std::string target = FollowLinks(path);
        struct stat st {};
        mode_t mode = 0666;
        const bool exists = stat(target.c_str(), &st) == 0;
        if (exists) {
            if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) {
                return nullptr;
            }
            mode = st.st_mode & 07777;
        } else if (errno != ENOENT) {
            return nullptr;
        }
        const std::string temp = TemporaryNameBeside(target);
        const int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            return nullptr;
        }
        if (exists) {
            // The new file takes the old one's place, so it takes its permissions too.
            fchmod(fd, mode);
            if (fchown(fd, st.st_uid, st.st_gid) != 0) {
                // Only the owner's group can differ here; the file stays ours.
            }
        }
        return std::make_unique<PosixReplacement>(fd, temp, target);
    }

    bool SameFile(const std::string& a, const std::string& b) override
    {
        struct stat sa {};
        struct stat sb {};
        return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
               sa.st_ino == sb.st_ino;
    }

    std::unique_ptr<UpdateLock> LockForUpdate(const std::string& path,
                                              std::chrono::milliseconds wait) override
    {
        const int fd =
            open(FolderOf(FollowLinks(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            // No folder: nothing can be replaced there, and the command says so later.
            return std::make_unique<FolderLock>(-1);
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                return std::make_unique<FolderLock>(fd);
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EWOULDBLOCK) {
                // A file system without locks: run as the program always did.
                close(fd);
                return std::make_unique<FolderLock>(-1);
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                close(fd);
                return nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void RemoveStaleReplacements(const std::string& path) override
    {
        const std::string target = FollowLinks(path);
        const std::string folder = FolderOf(target);
        const std::string prefix = TemporaryPrefix(target);
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr) {
            return;
        }
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name.substr(0, prefix.size()) != prefix ||
                !ProcessGone(OwnerOf(name.substr(prefix.size())))) {
                continue;
            }
            const std::string leftover = folder + "/" + std::string(name);
            struct stat st {};
            if (lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                unlink(leftover.c_str());
            }
        }
        closedir(dir);
    }
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem()
{
    return std::make_unique<PosixFileSystem>();
}

}  // namespace tarvoli
