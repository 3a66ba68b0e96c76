#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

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

// Some file systems cannot sync a folder; the rename itself has happened by then.
bool SyncFolder(int folder)
{
    return fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
}

// A descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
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
    int fd_ = -1;
};

Descriptor OpenFolder(const std::string& folder)
{
    return Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FileState StateOf(const struct stat& st)
{
    FileState state;
    state.volume = static_cast<std::uint64_t>(st.st_dev);
    state.index = static_cast<std::uint64_t>(st.st_ino);
    state.size = static_cast<std::int64_t>(st.st_size);
    state.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                       static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return state;
}

std::string ProcPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// File systems whose files are the kernel's answers, not stored bytes: a read may never end
// (/proc/kmsg) or wait for an event. tmpfs, network and FUSE file systems hold real files.
bool IsPseudoFileSystem(const struct statfs& fs)
{
    constexpr unsigned long kConfigFs = 0x62656570;
    constexpr unsigned long kFuseControl = 0x65735543;
    constexpr unsigned long kMessageQueue = 0x19800202;
    constexpr unsigned long kRpcPipes = 0x67596969;
    constexpr unsigned long kPseudo[] = {
        PROC_SUPER_MAGIC,   SYSFS_MAGIC,         DEBUGFS_MAGIC,      SECURITYFS_MAGIC,
        TRACEFS_MAGIC,      kConfigFs,           CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
        DEVPTS_SUPER_MAGIC, BPF_FS_MAGIC,        PSTOREFS_MAGIC,     EFIVARFS_MAGIC,
        SELINUX_MAGIC,      SMACK_MAGIC,         BINFMTFS_MAGIC,     kFuseControl,
        kMessageQueue,      kRpcPipes,           NSFS_MAGIC,         PIPEFS_MAGIC,
        SOCKFS_MAGIC,       ANON_INODE_FS_MAGIC, DEVMEM_MAGIC,
    };
    const auto type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL;
    return std::find(std::begin(kPseudo), std::end(kPseudo), type) != std::end(kPseudo);
}

// The kernel's rule for links in sticky folders that others may write (fs.protected_symlinks),
// kept here too, for systems where it is off: a link there is followed only when it is the
// follower's own or the folder owner's. A link planted by another user in /tmp is not.
bool MayFollow(const std::string& path)
{
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return true;
    }
    struct stat folder {};
    if (stat(FolderOf(path).c_str(), &folder) != 0) {
        return true;  // the open that follows finds no folder either
    }
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & kShared) != kShared || link.st_uid == geteuid() ||
        link.st_uid == folder.st_uid) {
        return true;
    }
    errno = EACCES;
    return false;
}

// open(2) under that rule.
int OpenFollowing(const std::string& path, int flags)
{
    return MayFollow(path) ? open(path.c_str(), flags) : -1;
}

// A name in a folder, the folder held open.
struct Place {
    Descriptor folder;
    std::string name;
};

// Where the file open at `fd` (opened by `path`, links followed by the system) has its name:
// the system's own answer for a link, checked against the folder, so that a name changed
// meanwhile is not taken for it. An invalid folder when that cannot be found.
Place PlaceOf(int fd, const std::string& path)
{
    std::string real = path;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) {
        std::string target(4096, '\0');
        const ssize_t n = readlink(ProcPath(fd).c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size() || target.front() != '/') {
            return {};
        }
        target.resize(static_cast<std::size_t>(n));
        real = target;
    }
    Place place{OpenFolder(FolderOf(real)), NameOf(real)};
    struct stat opened {};
    struct stat named {};
    if (!place.folder.valid() || fstat(fd, &opened) != 0 ||
        fstatat(place.folder.get(), place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        return {};
    }
    return place;
}

// The file at `path` as the system opens it, following links by its own rules (Linux refuses
// a link that another user planted in a sticky folder, fs.protected_symlinks). Read access
// where it is allowed, for the file's extended attributes.
Descriptor OpenThrough(const std::string& path)
{
    if (!MayFollow(path)) {
        return {};
    }
    Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid() && errno == EACCES) {
        file = Descriptor(open(path.c_str(), O_PATH | O_CLOEXEC));
    }
    return file;
}

// The extended attribute calls on an open file, also one opened only as a path.
ssize_t ListAttributes(int fd, std::string& names)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t size = flistxattr(fd, nullptr, 0);
        const bool asPath = size < 0 && errno == EBADF;
        if (asPath) {
            size = listxattr(ProcPath(fd).c_str(), nullptr, 0);
        }
        if (size <= 0) {
            names.clear();
            return size;
        }
        names.assign(static_cast<std::size_t>(size), '\0');
        size = asPath ? listxattr(ProcPath(fd).c_str(), names.data(), names.size())
                      : flistxattr(fd, names.data(), names.size());
        if (size >= 0 || errno != ERANGE) {
            names.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
            return size;
        }
    }
    return -1;
}

bool GetAttribute(int fd, const char* name, std::string& value)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t size = fgetxattr(fd, name, nullptr, 0);
        const bool asPath = size < 0 && errno == EBADF;
        if (asPath) {
            size = getxattr(ProcPath(fd).c_str(), name, nullptr, 0);
        }
        if (size < 0) {
            return false;
        }
        value.assign(static_cast<std::size_t>(size), '\0');
        size = asPath ? getxattr(ProcPath(fd).c_str(), name, value.data(), value.size())
                      : fgetxattr(fd, name, value.data(), value.size());
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    return false;
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// The permissions an access ACL (in the kernel's form: a 4-byte version, then entries of a
// 2-byte tag, 2-byte permissions and 4-byte id) gives the file's group: its group entry,
// limited by the mask.
mode_t GroupBitsOf(const std::string& acl)
{
    constexpr unsigned kGroupObj = 0x04;
    constexpr unsigned kMask = 0x10;
    unsigned group = 0;
    unsigned mask = 7;
    for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
        const auto byte = [&](std::size_t i) {
            return static_cast<unsigned>(static_cast<unsigned char>(acl[at + i]));
        };
        const unsigned tag = byte(0) | (byte(1) << 8);
        const unsigned perm = (byte(2) | (byte(3) << 8)) & 7;
        if (tag == kGroupObj) {
            group = perm;
        } else if (tag == kMask) {
            mask = perm;
        }
    }
    return static_cast<mode_t>((group & mask) << 3);
}

// Gives the new file `to` the access ACL and the `user.` attributes of `from`, whose mode is
// `mode` (already given). An ACL that cannot be given leaves the group no more than the ACL
// gave it; the mode's group bits were the ACL's mask.
ReplacementFile::Access CarryAttributes(int from, int to, mode_t mode)
{
    std::string names;
    if (ListAttributes(from, names) < 0 && errno != ENOTSUP && errno != ENOSYS) {
        // Whether it had an ACL is unknown: its group bits may be a mask.
        fchmod(to, mode & ~static_cast<mode_t>(070));
        return ReplacementFile::Access::NotKept;
    }
    bool hadAcl = false;
    bool aclKept = true;
    bool attributesKept = true;
    std::string value;
    std::string acl;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        const bool isAcl = name == kAccessAcl;
        if (!isAcl && name.rfind("user.", 0) != 0) {
            continue;
        }
        const bool copied = GetAttribute(from, name.c_str(), value) &&
                            fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0;
        if (isAcl) {
            hadAcl = true;
            aclKept = copied;
            acl = value;
        } else {
            attributesKept = attributesKept && copied;
        }
    }
    if (!hadAcl) {
        // Not the folder's default ACL, which the new file may have been given.
        fremovexattr(to, kAccessAcl);
    } else if (!aclKept) {
        fchmod(to, (mode & ~static_cast<mode_t>(070)) | GroupBitsOf(acl));
        return ReplacementFile::Access::NotKept;
    }
    return attributesKept ? ReplacementFile::Access::Kept
                          : ReplacementFile::Access::AttributesNotKept;
}

// Whether `name` in `folder` is the file whose state is `state`, and not a link to it.
bool Holds(int folder, const std::string& name, const FileState& state)
{
    struct stat st {};
    return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           StateOf(st) == state;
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

// When the process `pid` started, in seconds since the epoch; -1 when it cannot tell.
std::int64_t StartOf(pid_t pid)
{
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(statFile, line) || line.rfind(')') == std::string::npos) {
        return -1;
    }
    // After the name in parentheses: the state, then the start time is the 20th field.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    std::ifstream systemStat("/proc/stat");
    std::int64_t bootTime = -1;
    for (std::string key; systemStat >> key;) {
        if (key == "btime") {
            systemStat >> bootTime;
            break;
        }
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    if (!fields || !AllDigits(field) || bootTime < 0 || ticks <= 0) {
        return -1;
    }
    return bootTime +
           static_cast<std::int64_t>(std::stoull(field) / static_cast<unsigned long long>(ticks));
}

// A leftover is stale when no live run can be writing it: its maker is gone, or had our
// process id before us. A file still locked is being written whoever made it. Pid 1 never
// ends, and a process that started after the file was last written did not make it (the
// boot time is known to the second).
bool Stale(const Owner& owner, int fd, const struct stat& st)
{
    if (owner.pid <= 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    if (owner.pid == getpid()) {
        return owner.token != RunToken();
    }
    if (owner.pid == 1) {
        return true;
    }
    if (const std::int64_t start = StartOf(owner.pid); start > st.st_mtim.tv_sec + 2) {
        return true;
    }
    // A live process may have made it a moment ago and not locked it yet.
    return kill(owner.pid, 0) != 0 && errno == ESRCH;
}

// The lock is a file beside the log, ".<name>.tarvoli-lock": the log's file is replaced by a
// rename, and a lock on it alone would stay with the old file while the next run opened the
// new one. It is locked for writing (an open file description lock, which the kernel drops
// when the process dies), and only those who may write the log may open it: it allows
// reading and writing to the classes the log allows writing, and nothing to the others, so a
// reader of the log or of its folder can neither lock it nor make it. Its holder deletes it
// before it lets go. The log's file is locked for writing too, which needs the right to write
// it, so that two hard links to it in two folders do not let two runs in.
class LogLock : public UpdateLock {
public:
    LogLock() = default;
    LogLock(Descriptor folder, std::string name, Descriptor lock, Descriptor file)
        : folder_(std::move(folder)),
          name_(std::move(name)),
          lock_(std::move(lock)),
          file_(std::move(file))
    {
    }
    ~LogLock() override
    {
        if (lock_.valid()) {
            unlinkat(folder_.get(), name_.c_str(), 0);
        }
    }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;

private:
    Descriptor folder_;
    std::string name_;
    Descriptor lock_;
    Descriptor file_;
};

// One inotify instance for every file that the system opens, each file a watch in it: closing
// an instance waits for the kernel (tens of milliseconds on a busy machine), removing a watch
// does not. Two files open on one inode share its watch, counted.
class WriteWatches {
public:
    struct Watch {
        int id = -1;             // -1: none could be set
        std::uint64_t seen = 0;  // the writes counted when the file was opened
    };

    // The watch of the open file `fd`; none where the system cannot tell (no inotify, its
    // limit reached).
    Watch Add(int fd)
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        if (!instance_.valid() && !tried_) {
            tried_ = true;
            instance_ = Descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        }
        if (!instance_.valid()) {
            return {};
        }
        const int id = inotify_add_watch(instance_.get(), ProcPath(fd).c_str(), IN_MODIFY);
        if (id < 0) {
            return {};
        }
        // Writes to the inode before this open, queued for a file that shares the watch, are
        // counted before this file's start.
        Drain();
        Counted& counted = watches_[id];
        ++counted.users;
        return {id, counted.writes};
    }

    void Remove(const Watch& watch)
    {
        if (watch.id < 0) {
            return;
        }
        const std::lock_guard<std::mutex> hold(mutex_);
        const auto found = watches_.find(watch.id);
        if (found != watches_.end() && --found->second.users == 0) {
            inotify_rm_watch(instance_.get(), watch.id);
            watches_.erase(found);
        }
    }

    // Whether a write to the file was seen since it was opened.
    bool WrittenSince(const Watch& watch)
    {
        if (watch.id < 0) {
            return false;
        }
        const std::lock_guard<std::mutex> hold(mutex_);
        Drain();
        const auto found = watches_.find(watch.id);
        return found != watches_.end() && found->second.writes != watch.seen;
    }

private:
    struct Counted {
        int users = 0;
        std::uint64_t writes = 0;
    };

    void Drain()
    {
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t got = read(instance_.get(), events, sizeof events);
            if (got <= 0) {
                return;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if ((event->mask & IN_Q_OVERFLOW) != 0) {
                    // Which files were written is lost: each may have been.
                    for (auto& [id, counted] : watches_) {
                        ++counted.writes;
                    }
                } else if ((event->mask & IN_MODIFY) != 0) {
                    const auto found = watches_.find(event->wd);
                    if (found != watches_.end()) {
                        ++found->second.writes;
                    }
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::mutex mutex_;
    Descriptor instance_;
    bool tried_ = false;
    std::unordered_map<int, Counted> watches_;
};

class PosixFile : public File {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    // `watches`: where the system tells of every write to the file.
    PosixFile(int fd, std::shared_ptr<WriteWatches> watches)
        : fd_(fd), watches_(std::move(watches)), watch_(watches_->Add(fd))
    {
    }
    ~PosixFile() override
    {
        PosixFile::Close();
        if (watches_) {
            watches_->Remove(watch_);
        }
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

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
        state = StateOf(st);
        state.writtenSince = WrittenSince();
        return true;
    }

    int Descriptor() const { return fd_; }

private:
    bool WrittenSince()
    {
        written_ = written_ || (watches_ && watches_->WrittenSince(watch_));
        return written_;
    }

    int fd_;
    std::shared_ptr<WriteWatches> watches_;
    WriteWatches::Watch watch_;
    bool written_ = false;
};

bool Exchange(int folder, const std::string& a, const std::string& b)
{
    return renameat2(folder, a.c_str(), folder, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

// The new file and its folder, which stays open from the start, so that a folder that
// cannot be read is found before anything is changed, and the commit and its flush reach
// the folder the file was made in even if that is renamed meanwhile.
class PosixReplacement : public ReplacementFile {
public:
    // `durable` false: a file of a temporary folder, never flushed to the disk.
    PosixReplacement(int fd, Place place, std::string tempName, Access access, bool durable)
        : file_(fd),
          folder_(std::move(place.folder)),
          tempName_(std::move(tempName)),
          targetName_(std::move(place.name)),
          access_(access),
          durable_(durable)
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
    bool Sync() override { return !durable_ || file_.Sync(); }
    bool Close() override { return file_.Close(); }

    bool Describe(FileState& state) override
    {
        if (!finished_) {
            return file_.Describe(state);
        }
        state = finishedState_;
        return described_;
    }

    Committed Commit() override
    {
        if (committed_ || !Finish() ||
            renameat(folder_.get(), tempName_.c_str(), folder_.get(), targetName_.c_str()) != 0) {
            return Committed::NotDone;
        }
        return Flushed();
    }

    // The name is looked at first, then the two names are exchanged, and the file moved aside
    // is looked at again: a save over the log between the look and the exchange is put back.
    // Where the file system cannot exchange, a plain rename follows the look.
    Committed Commit(const FileState& replaced) override
    {
        if (committed_ || !Finish()) {
            return Committed::NotDone;
        }
        if (!Holds(folder_.get(), targetName_, replaced)) {
            return Committed::NameChanged;
        }
        if (Exchange(folder_.get(), tempName_, targetName_)) {
            if (!Holds(folder_.get(), tempName_, replaced)) {
                return PutBack();
            }
            unlinkat(folder_.get(), tempName_.c_str(), 0);
            return Flushed();
        }
        if (!Unsupported(errno) ||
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
        if (!Unsupported(errno)) {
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
        return Keeping(backupPath, nullptr);
    }

    Kept CommitKeepingOld(const std::string& backupPath, const FileState& replaced) override
    {
        return Keeping(backupPath, &replaced);
    }

    Access AccessCarried() const override { return access_; }

private:
    Kept Keeping(const std::string& backupPath, const FileState* replaced)
    {
        // The backup's own name: a link there is replaced, not written through.
        const Descriptor backupFolder = OpenFolder(FolderOf(backupPath));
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
        if (replaced != nullptr && !Holds(folder_.get(), targetName_, *replaced)) {
            return Kept::NameChanged;
        }
        // Swap first, so that the log is whole at every moment; the old file then moves on.
        if (!Exchange(folder_.get(), tempName_, targetName_)) {
            return Unsupported(errno) ? Kept::Unsupported : Kept::Failed;
        }
        if (replaced != nullptr && !Holds(folder_.get(), tempName_, *replaced)) {
            return PutBack() == Committed::NameChanged ? Kept::NameChanged : Kept::Failed;
        }
        // In one folder the two renames reach the disk in order, so one sync covers both.
        const bool oneFolder = here.st_ino == there.st_ino;
        if (!oneFolder && !FlushFolder(folder_.get())) {
            Exchange(folder_.get(), tempName_, targetName_);
            return Kept::Failed;
        }
        if (renameat(folder_.get(), tempName_.c_str(), backupFolder.get(),
                     NameOf(backupPath).c_str()) != 0) {
            // A bind mount of the same file system cannot take the rename: copy instead.
            const bool otherMount = errno == EXDEV;
            Exchange(folder_.get(), tempName_, targetName_);
            return otherMount ? Kept::Unsupported : Kept::Failed;
        }
        committed_ = true;
        return FlushFolder(backupFolder.get()) ? Kept::Done : Kept::DoneNotFlushed;
    }

    // After an exchange that moved another program's file aside: that file gets its name
    // back. Should the exchange back fail, a rename still gives it the name, over ours.
    Committed PutBack()
    {
        if (Exchange(folder_.get(), tempName_, targetName_)) {
            return Committed::NameChanged;
        }
        committed_ = true;  // the file at our temporary name is not ours to delete
        if (renameat(folder_.get(), tempName_.c_str(), folder_.get(), targetName_.c_str()) == 0) {
            FlushFolder(folder_.get());
            return Committed::NameChanged;
        }
        return Committed::NotDone;
    }

    Committed Flushed()
    {
        committed_ = true;
        return FlushFolder(folder_.get()) ? Committed::Done : Committed::DoneNotFlushed;
    }

    bool FlushFolder(int folder) const { return !durable_ || SyncFolder(folder); }

    // Hands what is written so far to the disk while the rest is still being made, so that the
    // sync before the rename has little left to wait for. Errors surface at that sync.
    void StartWriteback()
    {
        if (!durable_) {
            return;
        }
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
            finishedOk_ = Sync() && Described() && file_.Close();
        }
        return finishedOk_;
    }

    // Notes the file's state as it is to take the name; never fails the commit.
    bool Described()
    {
        described_ = file_.Describe(finishedState_);
        return true;
    }

    PosixFile file_;
    Descriptor folder_;
    std::string tempName_;
    std::string targetName_;
    Access access_;
    bool durable_;
    FileState finishedState_;
    std::int64_t position_ = 0;
    std::int64_t writtenBack_ = 0;
    bool committed_ = false;
    bool finished_ = false;
    bool finishedOk_ = false;
    bool described_ = false;
};

// The whole file, for writing (or for reading), as a lock of the open file description.
bool TryLock(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

bool HeldByAnother(int error)
{
    return error == EAGAIN || error == EACCES;
}

// Waits up to `deadline` for the write lock on `fd`: 0 when held, EAGAIN when another holds
// it still, or the error of a system that cannot lock. With `passReaders`, a read lock is
// enough when only read locks, which readers can hold too, keep the write lock out.
int LockUntil(int fd, std::chrono::steady_clock::time_point deadline, bool passReaders)
{
    for (;;) {
        if (TryLock(fd, F_WRLCK)) {
            return 0;
        }
        if (!HeldByAnother(errno)) {
            return errno;
        }
        // A read lock can be had only while no run holds the write lock: what keeps us out
        // is then a reader, who may hold it for ever and has no right to.
        if (passReaders && TryLock(fd, F_RDLCK)) {
            return 0;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return EAGAIN;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The permissions of the lock file beside a log of mode `logMode`: read and write for each
// class that may write the log, nothing for the others.
mode_t LockModeOf(mode_t logMode)
{
    mode_t mode = 0;
    for (const mode_t write : {mode_t{S_IWUSR}, mode_t{S_IWGRP}, mode_t{S_IWOTH}}) {
        if ((logMode & write) != 0) {
            mode |= write | (write << 1U);  // the read bit sits just above the write bit
        }
    }
    return mode;
}

// Whether a lock file there owned by `owner` is one that a run may have made: in a sticky
// folder that every user may write (/tmp), anyone can make a file of any name, so only the
// file of this user, the log's owner or the folder's owner is taken for the lock.
bool Trusted(int folder, uid_t owner, const struct stat* log)
{
    struct stat st {};
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return fstat(folder, &st) != 0 || (st.st_mode & kShared) != kShared || owner == geteuid() ||
           owner == st.st_uid || (log != nullptr && owner == log->st_uid);
}

// Opens (or makes) the lock file `name` in `folder`, for a log whose state is `log` (null
// when there is none). Invalid when this user cannot: then it cannot update the log either,
// or the file was left by a killed run with other permissions, or another user planted it
// in a sticky folder where this user may not delete it.
Descriptor OpenLockFile(int folder, const std::string& name, const struct stat* log)
{
    const mode_t mode = log != nullptr ? LockModeOf(log->st_mode) : (S_IRUSR | S_IWUSR);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Descriptor lock(
            openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (lock.valid()) {
            // Those the log allows to write it are to open this file too: its owner and group.
            if (log != nullptr && fchown(lock.get(), log->st_uid, log->st_gid) != 0 &&
                fchown(lock.get(), static_cast<uid_t>(-1), log->st_gid) != 0) {
                // Not in the log's group: the file stays ours, as the log's replacement would.
            }
            fchmod(lock.get(), mode);
            return lock;
        }
        if (errno != EEXIST) {
            return {};
        }
        lock =
            Descriptor(openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (!lock.valid() || fstat(lock.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return {};
        }
        if (Trusted(folder, st.st_uid, log)) {
            return lock;
        }
        // Planted: deleted where this user may, and made again.
        if (unlinkat(folder, name.c_str(), 0) != 0) {
            return {};
        }
    }
    return {};
}

// Waits up to `deadline` for the lock file `name` in `folder`: 0 and `held` set when held,
// EAGAIN while another run holds it, or another error when this user cannot lock there. A
// holder deletes the file before it lets go, so a lock had on a file that no longer has the
// name is let go and the new one is waited for.
int LockName(int folder, const std::string& name, const struct stat* log,
             std::chrono::steady_clock::time_point deadline, Descriptor& held)
{
    for (;;) {
        Descriptor lock = OpenLockFile(folder, name, log);
        if (!lock.valid()) {
            return errno == 0 ? EACCES : errno;
        }
        if (const int error = LockUntil(lock.get(), deadline, false); error != 0) {
            return error;
        }
        struct stat locked {};
        struct stat named {};
        if (fstat(lock.get(), &locked) == 0 &&
            fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            held = std::move(lock);
            return 0;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return EAGAIN;
        }
    }
}

// Whether another open file description holds a lock on `fd` that keeps out a lock of
// `type`: a read lock is kept out only by a writer, a write lock by anyone.
bool LockedByAnother(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Whether an update would find the file `path` (open at `fd`) held as LockForUpdate does:
// its lock file locked by another run, or the file itself write-locked.
bool HeldForUpdate(int fd, const std::string& path)
{
    const Place place = PlaceOf(fd, path);
    if (place.folder.valid()) {
        const Descriptor lock(openat(place.folder.get(),
                                     (TemporaryPrefix(place.name) + "lock").c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (lock.valid() && LockedByAnother(lock.get(), F_WRLCK)) {
            return true;
        }
    }
    return LockedByAnother(fd, F_RDLCK);
}

// Why the folder of `path` takes no new file, if it is there and does not.
Unopened WhyFolderRefuses(const std::string& path)
{
    if (access(FolderOf(path).c_str(), W_OK | X_OK) == 0) {
        return Unopened::Unknown;
    }
    return errno == EACCES || errno == EROFS || errno == EPERM ? Unopened::ReadOnlyFolder
                                                               : Unopened::Unknown;
}

class PosixFileSystem : public FileSystem {
public:
    std::unique_ptr<File> OpenRead(const std::string& path) override
    {
        // Without O_NONBLOCK, opening a FIFO would wait for a writer; and a FIFO or a device
        // (/dev/zero) could be read for ever. Saved pages, logs and profiles are plain files.
        // A file of procfs or sysfs is plain but made as it is read, and may never end.
        const int fd = OpenFollowing(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            return nullptr;
        }
        struct stat st {};
        struct statfs fs {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fstatfs(fd, &fs) != 0 ||
            IsPseudoFileSystem(fs) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            close(fd);
            return nullptr;
        }
        return std::make_unique<PosixFile>(fd, watches_);
    }

    std::string MakeTemporaryFolder() override
    {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = (tmp != nullptr && *tmp != '\0' ? std::string(tmp) : "/tmp");
        while (pattern.size() > 1 && pattern.back() == '/') {
            pattern.pop_back();
        }
        pattern += "/tarvoli-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return {};
        }
        struct stat st {};
        if (stat(pattern.c_str(), &st) != 0) {
            rmdir(pattern.c_str());
            return {};
        }
        const std::lock_guard<std::mutex> hold(temporaryMutex_);
        temporary_.insert(
            {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
        return pattern + "/";
    }

    bool RemoveFile(const std::string& path) override
    {
        if (unlink(path.c_str()) == 0 || errno == ENOENT) {
            return true;
        }
        if (errno != EISDIR && errno != EPERM) {
            return false;
        }
        struct stat st {};
        const bool known = stat(path.c_str(), &st) == 0;
        if (rmdir(path.c_str()) != 0) {
            return errno == ENOENT;
        }
        // The folder's inode may be given to a folder that must be flushed.
        if (known) {
            const std::lock_guard<std::mutex> hold(temporaryMutex_);
            temporary_.erase(
                {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
        }
        return true;
    }

    // As the opens of this seam see it, with the real user's rights as they check them.
    Unopened WhyUnopened(const std::string& path) override
    {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) {
            if (errno == EACCES) {
                return Unopened::NoPermission;
            }
            if (errno != ENOENT && errno != ENOTDIR) {
                return Unopened::Unknown;
            }
            // A file to be made (a backup) is refused by its folder, when that is there.
            const Unopened folder = WhyFolderRefuses(path);
            return folder == Unopened::Unknown ? Unopened::NoSuchFile : folder;
        }
        if (!S_ISREG(st.st_mode)) {
            return Unopened::Unknown;
        }
        const Descriptor file(OpenFollowing(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!file.valid()) {
            return errno == EACCES ? Unopened::NoPermission : Unopened::Unknown;
        }
        if (HeldForUpdate(file.get(), path)) {
            return Unopened::InUse;
        }
        if (access(path.c_str(), W_OK) != 0) {
            // A read-only file system takes no file in the folder either.
            if (errno == EROFS) {
                return Unopened::ReadOnlyFolder;
            }
            return errno == EACCES || errno == EPERM ? Unopened::NoWriteRight : Unopened::Unknown;
        }
        // The replacement is made beside the file.
        return WhyFolderRefuses(path);
    }

    bool IsPseudoFile(const std::string& path) override
    {
        struct statfs fs {};
        return statfs(path.c_str(), &fs) == 0 && IsPseudoFileSystem(fs);
    }

    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override
    {
        const Descriptor file = OpenThrough(path);
        if (!file.valid()) {
            struct stat st {};
            // A link that names no file is not created through.
            if (errno != ENOENT || lstat(path.c_str(), &st) == 0) {
                return nullptr;
            }
            return Create({OpenFolder(FolderOf(path)), NameOf(path)}, nullptr);
        }
        struct stat st {};
        if (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return nullptr;
        }
        Place place = PlaceOf(file.get(), path);
        if (!place.folder.valid() ||
            faccessat(place.folder.get(), place.name.c_str(), W_OK, 0) != 0) {
            return nullptr;
        }
        return Create(std::move(place), &file);
    }

    std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                const std::string& original) override
    {
        const Descriptor model = OpenThrough(original);
        if (!model.valid()) {
            return nullptr;
        }
        Place place{OpenFolder(FolderOf(path)), NameOf(path)};
        if (!place.folder.valid()) {
            return nullptr;
        }
        struct stat st {};
        if (fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            // A link is replaced as a name; one that leads to no file (as the system follows
            // it) is refused.
            const bool link = S_ISLNK(st.st_mode);
            if (link && (!MayFollow(path) ||
                         fstatat(place.folder.get(), place.name.c_str(), &st, 0) != 0)) {
                return nullptr;
            }
            if (!S_ISREG(st.st_mode) ||
                (!link && faccessat(place.folder.get(), place.name.c_str(), W_OK, 0) != 0)) {
                return nullptr;
            }
        } else if (errno != ENOENT) {
            return nullptr;
        }
        return Create(std::move(place), &model);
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
        // For writing where this user may: the log's own lock needs it.
        Descriptor file(OpenFollowing(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        const bool writable = file.valid();
        if (!writable) {
            file = Descriptor(OpenFollowing(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        }
        struct stat st {};
        if (file.valid() && (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
            file.Reset();
        }
        Place place = file.valid() ? PlaceOf(file.get(), path) : Place{};
        if (!place.folder.valid()) {
            place = {OpenFolder(FolderOf(path)), NameOf(path)};
        }
        if (!place.folder.valid()) {
            if (errno == ENOENT || errno == ENOTDIR) {
                // No folder: nothing can be replaced there, and the command says so later.
                return {LockAttempt::Status::Held, std::make_unique<LogLock>()};
            }
            return {LockAttempt::Status::FolderUnreadable, nullptr};
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        const std::string name = TemporaryPrefix(place.name) + "lock";
        Descriptor lock;
        if (const int error =
                LockName(place.folder.get(), name, file.valid() ? &st : nullptr, deadline, lock);
            error == EAGAIN) {
            return {LockAttempt::Status::Busy, nullptr};
        }
        // Without a lock there (no right to write the folder, a file system without locks),
        // the run goes on as the program always did: it cannot replace what it may not write.
        if (writable && file.valid()) {
            if (const int error = LockUntil(file.get(), deadline, true); error != 0) {
                if (error == EAGAIN) {
                    if (lock.valid()) {
                        unlinkat(place.folder.get(), name.c_str(), 0);
                    }
                    return {LockAttempt::Status::Busy, nullptr};
                }
                file.Reset();
            }
        } else {
            file.Reset();
        }
        return {LockAttempt::Status::Held,
                std::make_unique<LogLock>(std::move(place.folder), name, std::move(lock),
                                          std::move(file))};
    }

    void RemoveStaleReplacements(const std::string& path) override
    {
        const Descriptor folder = OpenFolder(FolderOf(path));
        RemoveStaleIn(folder.get(), NameOf(path));
        // A log's new files lie beside the file a link names.
        const Descriptor file = OpenThrough(path);
        if (!file.valid()) {
            return;
        }
        const Place place = PlaceOf(file.get(), path);
        struct stat here {};
        struct stat there {};
        if (place.folder.valid() &&
            (fstat(folder.get(), &here) != 0 || fstat(place.folder.get(), &there) != 0 ||
             here.st_dev != there.st_dev || here.st_ino != there.st_ino ||
             place.name != NameOf(path))) {
            RemoveStaleIn(place.folder.get(), place.name);
        }
    }

private:
    static void RemoveStaleIn(int folder, const std::string& target)
    {
        const std::string prefix = TemporaryPrefix(target);
        DIR* dir = folder >= 0 ? fdopendir(dup(folder)) : nullptr;
        if (dir == nullptr) {
            return;
        }
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name.substr(0, prefix.size()) != prefix) {
                continue;
            }
            const Owner owner = OwnerOf(name.substr(prefix.size()));
            const Descriptor leftover(
                openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat st {};
            if (leftover.valid() && fstat(leftover.get(), &st) == 0 && S_ISREG(st.st_mode) &&
                Stale(owner, leftover.get(), st)) {
                unlinkat(folder, entry->d_name, 0);
            }
        }
        closedir(dir);
    }

    // The new file for `place`, taking the permissions of `model` (the file it replaces, or
    // the one it copies), a new file's when null.
    std::unique_ptr<ReplacementFile> Create(Place place, const Descriptor* model)
    {
        if (!place.folder.valid()) {
            return nullptr;
        }
        const bool durable = !Temporary(place.folder.get());
        struct stat st {};
        if (model != nullptr && fstat(model->get(), &st) != 0) {
            return nullptr;
        }
        const mode_t mode = model != nullptr ? st.st_mode & 07777 : 0666;
        const std::string temp = TemporaryNameFor(place.name);
        const int fd =
            openat(place.folder.get(), temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            return nullptr;
        }
        // Held while the file is written, so that a cleanup never takes it for a leftover.
        flock(fd, LOCK_EX | LOCK_NB);
        auto access = ReplacementFile::Access::Kept;
        if (model != nullptr) {
            // The new file takes the old one's place, so it takes its permissions too. Where
            // the owner cannot be given away the group can still be kept, as a shared log's.
            if (fchown(fd, st.st_uid, st.st_gid) != 0 &&
                fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
                // Not in the file's group: the file stays ours, as any new file would.
            }
            // Before the ACL, which would take its mask from these group bits.
            fchmod(fd, mode);
            access = CarryAttributes(model->get(), fd, mode);
        }
        return std::make_unique<PosixReplacement>(fd, std::move(place), temp, access, durable);
    }

    // Whether the open folder is one that MakeTemporaryFolder made.
    bool Temporary(int folder)
    {
        struct stat st {};
        if (fstat(folder, &st) != 0) {
            return false;
        }
        const std::lock_guard<std::mutex> hold(temporaryMutex_);
        return temporary_.count({static_cast<std::uint64_t>(st.st_dev),
                                 static_cast<std::uint64_t>(st.st_ino)}) != 0;
    }

    std::shared_ptr<WriteWatches> watches_ = std::make_shared<WriteWatches>();
    std::mutex temporaryMutex_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> temporary_;  // device and inode
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem()
{
    return std::make_unique<PosixFileSystem>();
}

}  // namespace tarvoli
