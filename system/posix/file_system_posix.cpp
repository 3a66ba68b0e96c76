#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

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
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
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

std::string TemporaryNameBeside(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return FolderOf(target) + "/." + NameOf(target) + ".tarvoli-" + std::to_string(getpid()) +
           "-" + std::to_string(counter++);
}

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
    bool Write(const char* data, std::size_t size) override { return file_.Write(data, size); }
    bool Seek(std::int64_t offset) override { return file_.Seek(offset); }
    bool Truncate(std::int64_t size) override { return file_.Truncate(size); }
    bool Sync() override { return file_.Sync(); }
    bool Close() override { return file_.Close(); }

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
        if (!SyncFolder(FolderOf(target_)) || rename(tempPath_.c_str(), backup.c_str()) != 0) {
            Exchange(tempPath_, target_);
            return Kept::Failed;
        }
        committed_ = true;
        return SyncFolder(FolderOf(backup)) ? Kept::Done : Kept::Failed;
    }

private:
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
    bool committed_ = false;
    bool finished_ = false;
    bool finishedOk_ = false;
};

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<File> OpenRead(const std::string& path) override
    {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return nullptr;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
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
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem()
{
    return std::make_unique<PosixFileSystem>();
}

}  // namespace tarvoli
