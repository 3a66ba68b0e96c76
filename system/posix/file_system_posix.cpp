#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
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

// Some file systems cannot sync a folder; the rename itself has happened by then.
bool SyncFolder(int folder)
{
    return fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
}

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            Reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void Reset()
    {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

Descriptor OpenFolder(const std::string& folder)
{
    return Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::uint64_t RandomNumber()
{
    std::uint64_t number = 0;
    if (getrandom(&number, sizeof number, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof number)) {
        return number;
    }
    // Without the system's randomness the clock still sets runs apart.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15;
    return (static_cast<std::uint64_t>(now) * kMix) ^ static_cast<std::uint64_t>(getpid());
}

// Set apart from every other run that had our process id, a killed one in particular.
const std::string& RunToken()
{
    static const std::string token = [] {
        char hex[17];
        std::uint64_t number = RandomNumber();
        for (int i = 15; i >= 0; --i, number >>= 4) {
            hex[i] = "0123456789abcdef"[number & 15];
        }
        return std::string(hex, 16);
    }();
    return token;
}

// New files are named ".<name>.tarvoli-<pid>-<token>-<n>" beside the file they replace, the
// name cut short where the whole would pass the system's limit of 255 bytes, so that a file
// with a long name can still be replaced.
std::string TemporaryPrefix(const std::string& target)
{
    constexpr std::size_t kNameMax = 255;
    constexpr std::size_t kAdded = 1 + 9 + 10 + 1 + 16 + 1 + 10;  // ".", ".tarvoli-", pid, ...
    const std::string name = NameOf(target);
    std::string prefix = ".";
    prefix.append(name, 0, std::min(name.size(), kNameMax - kAdded));
    prefix.append(".tarvoli-");
    return prefix;
}

std::string TemporaryNameFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return TemporaryPrefix(target) + std::to_string(getpid()) + "-" + RunToken() + "-" +
           std::to_string(counter++);
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool AllHex(std::string_view text)
{
    return text.size() == 16 &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

struct Owner {
    pid_t pid = 0;           // 0: not a name of ours
    std::string_view token;  // empty in names of earlier versions, "<pid>-<n>"
};

// The run that made a file named "<pid>-<token>-<n>" (or "<pid>-<n>").
Owner OwnerOf(std::string_view suffix)
{
    const auto dash = suffix.find('-');
    if (dash == std::string_view::npos || dash > 9 || !AllDigits(suffix.substr(0, dash))) {
        return {};
    }
    std::string_view rest = suffix.substr(dash + 1);
    std::string_view token;
    if (const auto second = rest.find('-'); second != std::string_view::npos) {
        token = rest.substr(0, second);
        rest = rest.substr(second + 1);
        if (!AllHex(token)) {
            return {};
        }
    }
    if (!AllDigits(rest)) {
        return {};
    }
    return {static_cast<pid_t>(std::stol(std::string(suffix.substr(0, dash)))), token};
}

// A leftover is stale when no live run can be writing it: its maker is gone, or had our
// process id before us. A file still locked is being written whoever made it.
bool Stale(const Owner& owner, int fd)
{
    if (owner.pid <= 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    if (owner.pid == getpid()) {
        return owner.token != RunToken();
    }
    // A live process may have made it a moment ago and not locked it yet.
    return kill(owner.pid, 0) != 0 && errno == ESRCH;
}

// The lock is on the folder: the log's file is replaced by a rename, and a lock on it alone
// would stay with the old file while the next run opened the new one. The log's file is
// locked too, so that two hard links to it in two folders do not let two runs in.
class FolderLock : public UpdateLock {
public:
    FolderLock(Descriptor folder, Descriptor file)
        : folder_(std::move(folder)), file_(std::move(file))
    {
    }

private:
    Descriptor folder_;
    Descriptor file_;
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

bool Exchange(int folder, const std::string& a, const std::string& b)
{
    return renameat2(folder, a.c_str(), folder, b.c_str(), RENAME_EXCHANGE) == 0;
}

// The new file and its folder, which stays open from the start, so that a folder that
// cannot be read is found before anything is changed, and the commit and its flush reach
// the folder the file was made in even if that is renamed meanwhile.
class PosixReplacement : public ReplacementFile {
public:
    PosixReplacement(int fd, Descriptor folder, std::string tempName, std::string target)
        : file_(fd),
          folder_(std::move(folder)),
          tempName_(std::move(tempName)),
          target_(std::move(target)),
          targetName_(NameOf(target_))
    {
    }
    ~PosixReplacement() override
    {
        if (!committed_) {
            file_.Close();
            unlinkat(folder_.get(), tempName_.c_str(), 0);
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

    Committed Commit() override
    {
        if (committed_ || !Finish() ||
            renameat(folder_.get(), tempName_.c_str(), folder_.get(), targetName_.c_str()) != 0) {
            return Committed::NotDone;
        }
        return Flushed();
    }

    Committed CommitAsNew() override
    {
        if (committed_ || !Finish()) {
            return Committed::NotDone;
        }
        if (renameat2(folder_.get(), tempName_.c_str(), folder_.get(), targetName_.c_str(),
                      RENAME_NOREPLACE) == 0) {
            return Flushed();
        }
        if (errno == EEXIST) {
            return Committed::NameTaken;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
            return Committed::NotDone;
        }
        // A file system without that rename: a link never replaces either.
        if (linkat(folder_.get(), tempName_.c_str(), folder_.get(), targetName_.c_str(), 0) != 0) {
            return errno == EEXIST ? Committed::NameTaken : Committed::NotDone;
        }
        unlinkat(folder_.get(), tempName_.c_str(), 0);
        return Flushed();
    }

    Kept CommitKeepingOld(const std::string& backupPath) override
    {
        const std::string backup = FollowLinks(backupPath);
        const Descriptor backupFolder = OpenFolder(FolderOf(backup));
        if (committed_ || !backupFolder.valid()) {
            return Kept::Unsupported;
        }
        struct stat here {};
        struct stat there {};
        if (fstat(folder_.get(), &here) != 0 || fstat(backupFolder.get(), &there) != 0 ||
            here.st_dev != there.st_dev) {
            return Kept::Unsupported;
        }
        if (!Finish()) {
            return Kept::Failed;
        }
        // Swap first, so that the log is whole at every moment; the old file then moves on.
        if (!Exchange(folder_.get(), tempName_, targetName_)) {
            return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? Kept::Unsupported
                                                                          : Kept::Failed;
        }
        // In one folder the two renames reach the disk in order, so one sync covers both.
        const bool oneFolder = here.st_ino == there.st_ino;
        if (!oneFolder && !SyncFolder(folder_.get())) {
            Exchange(folder_.get(), tempName_, targetName_);
            return Kept::Failed;
        }
        if (renameat(folder_.get(), tempName_.c_str(), backupFolder.get(),
                     NameOf(backup).c_str()) != 0) {
            // A bind mount of the same file system cannot take the rename: copy instead.
            const bool otherMount = errno == EXDEV;
            Exchange(folder_.get(), tempName_, targetName_);
            return otherMount ? Kept::Unsupported : Kept::Failed;
        }
        committed_ = true;
        return SyncFolder(backupFolder.get()) ? Kept::Done : Kept::DoneNotFlushed;
    }

private:
    Committed Flushed()
    {
        committed_ = true;
        return SyncFolder(folder_.get()) ? Committed::Done : Committed::DoneNotFlushed;
    }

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
    Descriptor folder_;
    std::string tempName_;
    std::string target_;
    std::string targetName_;
    std::int64_t position_ = 0;
    std::int64_t writtenBack_ = 0;
    bool committed_ = false;
    bool finished_ = false;
    bool finishedOk_ = false;
};

// Waits up to `deadline` for an exclusive flock on `fd`: 0 when held, EWOULDBLOCK when
// another holds it still, or the error of a system that cannot lock.
int LockUntil(int fd, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return 0;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            return errno;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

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
        return Create(FollowLinks(path), nullptr);
    }

    std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                const std::string& original) override
    {
        struct stat st {};
        if (stat(original.c_str(), &st) != 0) {
            return nullptr;
        }
        return Create(FollowLinks(path), &st);
    }

    bool SameFile(const std::string& a, const std::string& b) override
    {
        struct stat sa {};
        struct stat sb {};
        return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
               sa.st_ino == sb.st_ino;
    }

    LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override
    {
        const std::string target = FollowLinks(path);
        Descriptor folder = OpenFolder(FolderOf(target));
        if (!folder.valid()) {
            if (errno == ENOENT || errno == ENOTDIR) {
                // No folder: nothing can be replaced there, and the command says so later.
                return {LockAttempt::Status::Held,
                        std::make_unique<FolderLock>(Descriptor(), Descriptor())};
            }
            return {LockAttempt::Status::FolderUnreadable, nullptr};
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        if (const int error = LockUntil(folder.get(), deadline); error != 0) {
            if (error == EWOULDBLOCK) {
                return {LockAttempt::Status::Busy, nullptr};
            }
            // A file system without locks: run as the program always did.
            folder.Reset();
        }
        Descriptor file(open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (file.valid() && (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
            file.Reset();
        }
        if (file.valid()) {
            if (const int error = LockUntil(file.get(), deadline); error != 0) {
                if (error == EWOULDBLOCK) {
                    return {LockAttempt::Status::Busy, nullptr};
                }
                file.Reset();
            }
        }
        return {LockAttempt::Status::Held,
                std::make_unique<FolderLock>(std::move(folder), std::move(file))};
    }

    void RemoveStaleReplacements(const std::string& path) override
    {
        const std::string target = FollowLinks(path);
        const std::string prefix = TemporaryPrefix(target);
        const Descriptor folder = OpenFolder(FolderOf(target));
        if (!folder.valid()) {
            return;
        }
        DIR* dir = fdopendir(dup(folder.get()));
        if (dir == nullptr) {
            return;
        }
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name.substr(0, prefix.size()) != prefix) {
                continue;
            }
            const Owner owner = OwnerOf(name.substr(prefix.size()));
            const Descriptor leftover(openat(folder.get(), entry->d_name,
                                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat st {};
            if (leftover.valid() && fstat(leftover.get(), &st) == 0 && S_ISREG(st.st_mode) &&
                Stale(owner, leftover.get())) {
                unlinkat(folder.get(), entry->d_name, 0);
            }
        }
        closedir(dir);
    }

private:
    // `model`: the file whose place (or whose copy) the new one takes, null for a new file.
    static std::unique_ptr<ReplacementFile> Create(const std::string& target,
                                                   const struct stat* model)
    {
        struct stat st {};
        const bool exists = stat(target.c_str(), &st) == 0;
        if (exists) {
            if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) {
                return nullptr;
            }
        } else if (errno != ENOENT) {
            return nullptr;
        }
        if (model == nullptr && exists) {
            model = &st;
        }
        Descriptor folder = OpenFolder(FolderOf(target));
        if (!folder.valid()) {
            return nullptr;
        }
        const mode_t mode = model != nullptr ? model->st_mode & 07777 : 0666;
        const std::string temp = TemporaryNameFor(target);
        const int fd =
            openat(folder.get(), temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            return nullptr;
        }
        // Held while the file is written, so that a cleanup never takes it for a leftover.
        flock(fd, LOCK_EX | LOCK_NB);
        if (model != nullptr) {
            // The new file takes the old one's place, so it takes its permissions too. Where
            // the owner cannot be given away the group can still be kept, as a shared log's.
            if (fchown(fd, model->st_uid, model->st_gid) != 0 &&
                fchown(fd, static_cast<uid_t>(-1), model->st_gid) != 0) {
                // Not in the file's group: the file stays ours, as any new file would.
            }
            fchmod(fd, mode);
        }
        return std::make_unique<PosixReplacement>(fd, std::move(folder), temp, target);
    }
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem()
{
    return std::make_unique<PosixFileSystem>();
}

}  // namespace tarvoli
