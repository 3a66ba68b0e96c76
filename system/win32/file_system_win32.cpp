#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "system/system_file_system.h"
#include "system/win32/wide_text.h"

namespace tarvoli {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kReplaceFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class HandleFile : public File {
public:
    explicit HandleFile(HANDLE handle) : handle_(handle) {}
    ~HandleFile() override { Close(); }
    HandleFile(const HandleFile&) = delete;
    HandleFile& operator=(const HandleFile&) = delete;

    std::int64_t Read(char* data, std::size_t size) override
    {
        if (handle_ == INVALID_HANDLE_VALUE)
            return -1;
        const DWORD chunk = size > kMaxChunk ? kMaxChunk : static_cast<DWORD>(size);
        DWORD got = 0;
        if (!ReadFile(handle_, data, chunk, &got, nullptr))
            return -1;
        return got;
    }

    bool Write(const char* data, std::size_t size) override
    {
        if (handle_ == INVALID_HANDLE_VALUE)
            return false;
        while (size > 0) {
            const DWORD chunk = size > kMaxChunk ? kMaxChunk : static_cast<DWORD>(size);
            DWORD put = 0;
            if (!WriteFile(handle_, data, chunk, &put, nullptr) || put == 0)
                return false;
            data += put;
            size -= put;
        }
        return true;
    }

    bool Seek(std::int64_t offset) override
    {
        if (handle_ == INVALID_HANDLE_VALUE || offset < 0)
            return false;
        LARGE_INTEGER to;
        to.QuadPart = offset;
        return SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) != 0;
    }

    // Like ftruncate: the file position stays where it was.
    bool Truncate(std::int64_t size) override
    {
        if (handle_ == INVALID_HANDLE_VALUE || size < 0)
            return false;
        LARGE_INTEGER zero{};
        LARGE_INTEGER here;
        if (!SetFilePointerEx(handle_, zero, &here, FILE_CURRENT))
            return false;
        LARGE_INTEGER to;
        to.QuadPart = size;
        const bool cut =
            SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) && SetEndOfFile(handle_);
        const bool back = SetFilePointerEx(handle_, here, nullptr, FILE_BEGIN) != 0;
        return cut && back;
    }

    bool Sync() override
    {
        return handle_ != INVALID_HANDLE_VALUE && FlushFileBuffers(handle_) != 0;
    }

    bool Close() override
    {
        if (handle_ == INVALID_HANDLE_VALUE)
            return false;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

    bool Describe(FileState& state) override
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (handle_ == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle_, &info))
            return false;
        state.volume = info.dwVolumeSerialNumber;
        state.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        state.size = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) |
                                               info.nFileSizeLow);
        // FILETIME counts 100-nanosecond steps.
        const std::uint64_t written = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                      info.ftLastWriteTime.dwLowDateTime;
        state.modifiedNs = static_cast<std::int64_t>(written) * 100;
        return true;
    }

private:
    static constexpr std::size_t kMaxChunk = 1u << 30;
    HANDLE handle_;
};

std::optional<DWORD> AttributesOf(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return attributes;
}

// A name beside `path` that no file holds yet, made by creating the file.
HANDLE CreateBeside(const std::wstring& path, std::wstring& created)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        created = path + L".tvl" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                  std::to_wstring(GetTickCount64() + attempt) + L".tmp";
        const HANDLE handle = CreateFileW(created.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    return INVALID_HANDLE_VALUE;
}

// The new file lies beside the old one, so that the last step is a rename within one
// folder, which the system does in one step. The rename also works while the old file is
// open for reading, as the update keeps it.
class Win32ReplacementFile : public ReplacementFile {
public:
    Win32ReplacementFile(HANDLE handle, std::wstring temporaryPath, std::wstring targetPath,
                         std::optional<DWORD> keptAttributes)
        : file_(handle),
          temporaryPath_(std::move(temporaryPath)),
          targetPath_(std::move(targetPath)),
          keptAttributes_(keptAttributes)
    {
    }
    ~Win32ReplacementFile() override
    {
        if (!committed_) {
            file_.Close();
            DeleteFileW(temporaryPath_.c_str());
        }
    }
    Win32ReplacementFile(const Win32ReplacementFile&) = delete;
    Win32ReplacementFile& operator=(const Win32ReplacementFile&) = delete;

    std::int64_t Read(char* data, std::size_t size) override { return file_.Read(data, size); }
    bool Write(const char* data, std::size_t size) override { return file_.Write(data, size); }
    bool Seek(std::int64_t offset) override { return file_.Seek(offset); }
    bool Truncate(std::int64_t size) override { return file_.Truncate(size); }
    bool Sync() override { return file_.Sync(); }
    bool Close() override { return file_.Close(); }
    bool Describe(FileState& state) override { return file_.Describe(state); }

    Committed Commit() override
    {
        if (!Finish() || !PutInPlace())
            return Committed::NotDone;
        committed_ = true;
        return Committed::Done;
    }

    // Without MOVEFILE_REPLACE_EXISTING the move fails where a file has the name.
    Committed CommitAsNew() override
    {
        if (!Finish())
            return Committed::NotDone;
        if (!MoveFileExW(temporaryPath_.c_str(), targetPath_.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
                       ? Committed::NameTaken
                       : Committed::NotDone;
        }
        committed_ = true;
        return Committed::Done;
    }

    // Windows has no exchange of two names in one step (ReplaceFileW renames one after the
    // other), so the caller copies the old file instead.
    Kept CommitKeepingOld(const std::string& backupPath) override
    {
        (void)backupPath;
        return Kept::Unsupported;
    }

private:
    bool Finish()
    {
        if (committed_)
            return false;
        const bool synced = file_.Sync();
        const bool closed = file_.Close();
        if (!synced || !closed)
            return false;
        return !keptAttributes_ || SetFileAttributesW(temporaryPath_.c_str(), *keptAttributes_);
    }

    // A file that is open, as the update keeps the old log, cannot be renamed over; it can
    // be renamed away, though, and deleted, which takes effect when its last reader closes.
    bool PutInPlace()
    {
        if (MoveFileExW(temporaryPath_.c_str(), targetPath_.c_str(), kReplaceFlags))
            return true;
        if (!keptAttributes_)
            return false;
        std::wstring aside;
        const HANDLE placeholder = CreateBeside(targetPath_, aside);
        if (placeholder == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(placeholder);
        if (!MoveFileExW(targetPath_.c_str(), aside.c_str(), kReplaceFlags)) {
            DeleteFileW(aside.c_str());
            return false;
        }
        if (!MoveFileExW(temporaryPath_.c_str(), targetPath_.c_str(), MOVEFILE_WRITE_THROUGH)) {
            MoveFileExW(aside.c_str(), targetPath_.c_str(), MOVEFILE_WRITE_THROUGH);
            return false;
        }
        DeleteFileW(aside.c_str());
        return true;
    }

    HandleFile file_;
    std::wstring temporaryPath_;
    std::wstring targetPath_;
    // The replaced file's attributes (hidden, archive, ...), which the new file takes over.
    std::optional<DWORD> keptAttributes_;
    bool committed_ = false;
};

bool Writable(const std::wstring& path)
{
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

std::optional<FileIdentity> IdentityOf(const std::wstring& path)
{
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool got = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!got)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The lock is a named mutex, not a lock on the log: the log is replaced by a rename, and
// the system gives an abandoned mutex to the next waiter when its holder dies.
class MutexLock : public UpdateLock {
public:
    explicit MutexLock(HANDLE mutex) : mutex_(mutex) {}
    ~MutexLock() override
    {
        if (mutex_ != nullptr) {
            ReleaseMutex(mutex_);
            CloseHandle(mutex_);
        }
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    HANDLE mutex_;
};

std::wstring FolderOf(const std::wstring& path)
{
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator + 1);
}

std::wstring NameOf(const std::wstring& path)
{
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// The folder's one name, whatever form of it a path used (case, short names, relative).
std::optional<std::wstring> FinalFolderName(const std::wstring& path)
{
    const HANDLE folder = CreateFileW(FolderOf(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::wstring name(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(folder, name.data(),
                                                   static_cast<DWORD>(name.size()), 0);
    CloseHandle(folder);
    if (length == 0 || length >= name.size())
        return std::nullopt;
    name.resize(length);
    CharUpperBuffW(name.data(), length);
    return name;
}

// A mutex name for the folder: object names cannot hold its backslashes or its length.
std::wstring LockName(const std::wstring& folder)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : folder) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    wchar_t hex[17];
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        hex[i] = L"0123456789abcdef"[hash & 15];
    }
    hex[16] = L'\0';
    return std::wstring(L"Local\\Tarvoli-update-") + hex;
}

// The process id in a leftover's name "<name>.tvl<pid>-<tick>.tmp", or 0.
DWORD OwnerOf(const std::wstring& leftover, const std::wstring& name)
{
    const std::wstring prefix = name + L".tvl";
    const std::wstring suffix = L".tmp";
    if (leftover.size() <= prefix.size() + suffix.size() ||
        leftover.compare(0, prefix.size(), prefix) != 0 ||
        leftover.compare(leftover.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::wstring middle =
        leftover.substr(prefix.size(), leftover.size() - prefix.size() - suffix.size());
    const auto dash = middle.find(L'-');
    if (dash == 0 || dash == std::wstring::npos || dash > 9 || dash + 1 == middle.size() ||
        middle.find_first_not_of(L"0123456789-") != std::wstring::npos ||
        middle.find(L'-', dash + 1) != std::wstring::npos)
        return 0;
    return static_cast<DWORD>(std::stoul(middle.substr(0, dash)));
}

bool ProcessGone(DWORD pid)
{
    if (pid == 0 || pid == GetCurrentProcessId())
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

class Win32FileSystem : public FileSystem {
public:
    std::unique_ptr<File> OpenRead(const std::string& path) override
    {
        const auto wide = WideFromUtf8(path);
        if (!wide)
            return nullptr;
        // Sharing delete too, so that the file can be replaced while it is being read.
        const HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return nullptr;
        // Only files on a disk: a pipe or a device could keep a command waiting for ever.
        if (GetFileType(handle) != FILE_TYPE_DISK) {
            CloseHandle(handle);
            return nullptr;
        }
        return std::make_unique<HandleFile>(handle);
    }

    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override
    {
        const auto wide = WideFromUtf8(path);
        if (!wide || wide->empty())
            return nullptr;
        const auto attributes = AttributesOf(*wide);
        // The attribute is tested on its own: an administrator could open the file anyway.
        constexpr DWORD kNotWritable = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
        if (attributes && ((*attributes & kNotWritable) || !Writable(*wide)))
            return nullptr;
        std::wstring temporary;
        const HANDLE handle = CreateBeside(*wide, temporary);
        if (handle == INVALID_HANDLE_VALUE)
            return nullptr;
        std::optional<DWORD> kept;
        if (attributes)
            kept = *attributes & kKeptAttributes;
        return std::make_unique<Win32ReplacementFile>(handle, std::move(temporary), *wide, kept);
    }

    // A new file here takes its folder's permissions, as the log's own does.
    std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                const std::string& original) override
    {
        (void)original;
        return CreateReplacement(path);
    }

    bool SameFile(const std::string& a, const std::string& b) override
    {
        const auto wideA = WideFromUtf8(a);
        const auto wideB = WideFromUtf8(b);
        if (!wideA || !wideB)
            return false;
        const auto first = IdentityOf(*wideA);
        const auto second = IdentityOf(*wideB);
        return first && second && first->volume == second->volume &&
               first->indexHigh == second->indexHigh && first->indexLow == second->indexLow;
    }

    LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override
    {
        constexpr auto kHeld = LockAttempt::Status::Held;
        const auto wide = WideFromUtf8(path);
        const auto folder = wide ? FinalFolderName(*wide) : std::nullopt;
        if (!folder) {
            // A folder that is there but cannot be opened is not left unlocked.
            if (wide && AttributesOf(FolderOf(*wide)))
                return {LockAttempt::Status::FolderUnreadable, nullptr};
            // No folder: nothing can be replaced there, and the command says so later.
            return {kHeld, std::make_unique<MutexLock>(nullptr)};
        }
        const HANDLE mutex = CreateMutexW(nullptr, FALSE, LockName(*folder).c_str());
        if (mutex == nullptr)
            return {kHeld, std::make_unique<MutexLock>(nullptr)};
        switch (WaitForSingleObject(mutex, static_cast<DWORD>(wait.count()))) {
            case WAIT_OBJECT_0:
            case WAIT_ABANDONED:
                return {kHeld, std::make_unique<MutexLock>(mutex)};
            case WAIT_TIMEOUT:
                CloseHandle(mutex);
                return {LockAttempt::Status::Busy, nullptr};
            default:
                CloseHandle(mutex);
                return {kHeld, std::make_unique<MutexLock>(nullptr)};
        }
    }

    void RemoveStaleReplacements(const std::string& path) override
    {
        const auto wide = WideFromUtf8(path);
        if (!wide || wide->empty())
            return;
        const std::wstring folder = FolderOf(*wide);
        const std::wstring name = NameOf(*wide);
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((*wide + L".tvl*.tmp").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                ProcessGone(OwnerOf(found.cFileName, name)))
                DeleteFileW((folder == L"." ? std::wstring(found.cFileName)
                                            : folder + found.cFileName)
                                .c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem()
{
    return std::make_unique<Win32FileSystem>();
}

}  // namespace tarvoli
