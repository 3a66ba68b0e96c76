#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tarvoli {

// The one seam between the core and the operating system. Paths are UTF-8 byte
// strings. Every call reports failure; none throws.

// What an open file is and how it stands: the same file, unchanged, gives an equal state.
struct FileState {
    // Which file it is on the system: device and inode, or volume and file index.
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // last modification, in nanoseconds since the system's epoch
    // A write to the open file was seen since it was opened, where the system tells of every
    // write (inotify on Linux): a same-size edit within one tick of a coarse clock is seen too.
    bool writtenSince = false;

    friend bool operator==(const FileState&, const FileState&) = default;
};

// An open file, read or written as raw bytes (text mode is the core's own business).
class File {
public:
    virtual ~File() = default;
    // Bytes read into `data`: 0 at the end of the file, -1 on an error.
    virtual std::int64_t Read(char* data, std::size_t size) = 0;
    // All `size` bytes, or false.
    virtual bool Write(const char* data, std::size_t size) = 0;
    virtual bool Seek(std::int64_t offset) = 0;
    virtual bool Truncate(std::int64_t size) = 0;
    // Flushes the file's contents to the disk.
    virtual bool Sync() = 0;
    virtual bool Close() = 0;
    // The open file's state as the system has it now; false when it cannot tell. After a
    // replacement's commit: the new file's state as it took the name, to compare with the
    // file opened there again.
    virtual bool Describe(FileState& state) = 0;
};

// A new file being written in place of `path`. The file at `path` is untouched until
// Commit, which puts the new one there in one step; without Commit nothing of it remains.
class ReplacementFile : public File {
public:
    // The rename is the commit point: once the new file has its name the commit is done,
    // even when the folder could not be flushed to the disk afterwards.
    enum class Committed {
        NotDone,
        Done,
        DoneNotFlushed,
        // CommitAsNew only: a file already has the name, and nothing was changed.
        NameTaken,
        // The commits given a `replaced` state only: the name holds another file than that
        // one (another program saved over it, or deleted it). Nothing was changed: that
        // file keeps the name, untouched.
        NameChanged,
    };

    // Syncs and closes the new file, renames it over the old one, then syncs the folder.
    // Windows cannot rename over a file that is open, even by this process: close it first.
    virtual Committed Commit() = 0;
    // Commit that replaces only the file whose state (as Describe gave it on the file that
    // was read) is `replaced`: identity, size and modification time must still match.
    virtual Committed Commit(const FileState& replaced) = 0;
    // Commit that never replaces: the new file gets the name only while no file holds it.
    virtual Committed CommitAsNew() = 0;

    enum class Kept { Done, DoneNotFlushed, Unsupported, Failed, NameChanged };
    // Commit that also keeps the replaced file, whole, at `backupPath` instead of discarding
    // it; a symbolic link at `backupPath` is replaced as a name, never written through.
    // Unsupported (nothing changed, Commit still possible) where the system cannot swap the
    // two files in place; Failed leaves both names as they were.
    virtual Kept CommitKeepingOld(const std::string& backupPath) = 0;
    // CommitKeepingOld that replaces only the file whose state is `replaced`, as Commit does;
    // NameChanged leaves both names as they were.
    virtual Kept CommitKeepingOld(const std::string& backupPath, const FileState& replaced) = 0;

    // Whether the new file carries the access of the file it replaces (or copies): its mode,
    // its access ACL and its extended attributes of the `user.` namespace.
    enum class Access {
        Kept,
        // The ACL could not be given: the new file allows no more than the old one did
        // (its group has the ACL's group entry, not the mask), but those the ACL named lost
        // their access.
        NotKept,
        // The access is kept, some `user.` attributes are not.
        AttributesNotKept,
    };
    virtual Access AccessCarried() const = 0;
};

inline bool IsDone(ReplacementFile::Committed committed)
{
    return committed == ReplacementFile::Committed::Done ||
           committed == ReplacementFile::Committed::DoneNotFlushed;
}

inline bool IsDone(ReplacementFile::Kept kept)
{
    return kept == ReplacementFile::Kept::Done || kept == ReplacementFile::Kept::DoneNotFlushed;
}

// The right to change one log alone, held until destroyed. The system gives it up when
// the process ends, however it ends.
class UpdateLock {
public:
    virtual ~UpdateLock() = default;
};

// A lock asked for: held, or why not.
struct LockAttempt {
    enum class Status {
        Held,
        // Another run still held it when the wait ran out.
        Busy,
        // The log's folder could not be opened, so nothing can be locked there.
        FolderUnreadable,
    };
    Status status = Status::Busy;
    std::unique_ptr<UpdateLock> lock;  // set when held

    explicit operator bool() const { return status == Status::Held; }
};

// Why a file could not be opened or replaced, where the system can tell.
enum class Unopened {
    Unknown,
    InUse,           // another program holds it open and shares it with no one, or (Linux)
                     // another run holds its update lock
    ReadOnly,        // the file is marked read-only (Windows)
    NoWriteRight,    // this user may read it but not write it (its mode, on Linux)
    ReadOnlyFolder,  // its folder takes no new file: it can be neither made nor replaced there
    NoPermission,    // this user may not read it, or not reach its folder
    NoSuchFile,      // nothing by that name
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Null when the file cannot be opened for reading (missing, a folder, no access), and for
    // a file that is no plain file: a FIFO, a device, or a file of a pseudo file system
    // (procfs, sysfs, debugfs and the like), which a read may wait on for ever.
    virtual std::unique_ptr<File> OpenRead(const std::string& path) = 0;
    // True when `path` names a file that OpenRead refuses for its kind, on a pseudo file
    // system (tmpfs, network and FUSE file systems are not), so that the command can say so.
    virtual bool IsPseudoFile(const std::string& /*path*/) { return false; }
    // Why `path` cannot be opened or replaced now, asked once OpenRead or CreateReplacement
    // refused it; Unknown where the system does not tell.
    virtual Unopened WhyUnopened(const std::string& /*path*/) { return Unopened::Unknown; }
    // A new file beside `path` that keeps the permissions of the file it replaces. A symbolic
    // link at `path` is followed as the system follows it, and the file it names is replaced,
    // the link kept; a link in a sticky folder that others may write is followed only when
    // its owner is this process's user or the folder's owner, even where the system would
    // follow it (Linux with fs.protected_symlinks off). The same rule holds for every open. Null
    // when `path` could not be written: a folder, a file without write access, a missing or
    // read-only folder, a link that names no file.
    virtual std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) = 0;
    // A new file for `path` itself, a copy of the file at `original`: it takes that file's
    // permissions (and owner, where it can) rather than those of the file it replaces. A
    // symbolic link at `path` is replaced as a name, the file it names left as it is; a link
    // that leads to no file is refused.
    virtual std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                        const std::string& original) = 0;
    // True when both paths name one existing file.
    virtual bool SameFile(const std::string& a, const std::string& b) = 0;
    // Waits up to `wait` until no other run, of this or another process, holds the lock for
    // `path` (the file a symbolic link there names, and that file under any other name it
    // has), then holds it. Replacing the file at `path` does not release the lock. Only one
    // who may replace the file can hold it: reading the file or its folder gives no way to
    // keep an update out. Where the system cannot lock at all, a lock that holds nothing.
    virtual LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) = 0;
    // A new empty folder of this run's own where the system keeps temporary files, its path
    // ending with its separator; empty when none could be made. Files written there are
    // not flushed to the disk: nothing in it is meant to outlive the run.
    virtual std::string MakeTemporaryFolder() = 0;
    // Removes the file at `path` (a symbolic link as a name, never the file it names), or the
    // folder there when it is empty. True when nothing has the name afterwards, so also when
    // nothing had it; false when it is still there (no access, a folder not empty).
    virtual bool RemoveFile(const std::string& path) = 0;
    // Deletes the new files that replacements of `path` left behind in runs that are gone
    // (killed before Commit), even one that had this process's id, beside `path` and beside
    // the file a link there names. Files that live runs are writing, and any file not of our
    // own naming, are left alone.
    virtual void RemoveStaleReplacements(const std::string& path) = 0;
};

}  // namespace tarvoli
