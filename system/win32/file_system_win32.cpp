#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

    // By the handle: no one else may open a new file while it is written, not even for this.
    bool SetAttributes(DWORD attributes)
    {
        FILE_BASIC_INFO info{};  // times of 0 stay as they are, and so would attributes of 0
        info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
        return handle_ != INVALID_HANDLE_VALUE &&
               SetFileInformationByHandle(handle_, FileBasicInfo, &info, sizeof info) != 0;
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

// The folder part of a path with its last separator ("C:" for "C:log.html"), or nothing.
std::wstring FolderPart(const std::wstring& path)
{
    const auto separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring FolderOf(const std::wstring& path)
{
    const std::wstring folder = FolderPart(path);
    return folder.empty() ? std::wstring(L".") : folder;
}

std::wstring NameOf(const std::wstring& path)
{
    return path.substr(FolderPart(path).size());
}

std::optional<DWORD> AttributesOf(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return attributes;
}

// New files are named "<name>.tarvoli-<pid>-<8 hex digits>.tmp" beside the file they
// replace. The random part keeps a leftover of a gone process that had the same id from
// being taken again; the name is cut short where the whole would pass the 255 characters a
// name may have, so that a file with a long name can still be replaced.
constexpr std::wstring_view kTemporaryMark = L".tarvoli-";
constexpr std::wstring_view kTemporaryEnd = L".tmp";
constexpr std::size_t kRandomDigits = 8;

std::wstring TemporaryPrefix(const std::wstring& name)
{
    constexpr std::size_t kNameMax = 255;
    constexpr std::size_t kAdded =
        kTemporaryMark.size() + 10 + 1 + kRandomDigits + kTemporaryEnd.size();
    return name.substr(0, std::min(name.size(), kNameMax - kAdded)) + std::wstring(kTemporaryMark);
}

// From the system's generator: std::random_device may fall back to a fixed sequence here,
// which a process with a reused id would repeat. Should it fail, the exclusive create still
// moves on past a name that is taken.
std::wstring RandomDigits()
{
    std::uint32_t bits = 0;
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&bits), sizeof bits,
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        static std::uint32_t fallback = static_cast<std::uint32_t>(GetTickCount64());
        bits = fallback++ * 2654435761u;
    }
    std::wstring digits(kRandomDigits, L'0');
    for (std::size_t i = kRandomDigits; i-- > 0; bits >>= 4) {
        digits[i] = L"0123456789abcdef"[bits & 15];
    }
    return digits;
}

// A name beside `path` that no file holds yet, made by creating the file. The file is open
// to no one else while we hold it, which is how a cleanup tells it from a leftover.
HANDLE CreateBeside(const std::wstring& path, std::wstring& created)
{
    const std::wstring prefix = FolderPart(path) + TemporaryPrefix(NameOf(path)) +
                                std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        created = prefix + RandomDigits() + std::wstring(kTemporaryEnd);
        const HANDLE handle = CreateFileW(created.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    return INVALID_HANDLE_VALUE;
}

// The new file lies beside the old one, so that the last step is a rename within one
// folder, which the system does in one step: the log's name always holds the old file or
// the new one. A file that is open cannot be renamed over, so the update closes the log
// first; another program that holds it open makes the commit fail, the old file untouched.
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
    bool Describe(FileState& state) override
    {
        if (!finished_)
            return file_.Describe(state);
        state = finishedState_;
        return described_;
    }

    Committed Commit() override
    {
        if (!Finish() || !PutInPlace())
            return Committed::NotDone;
        committed_ = true;
        return Committed::Done;
    }

    // Windows cannot exchange two names, so the name is looked at just before the rename; a
    // save over the log in between (microseconds) is not seen.
    Committed Commit(const FileState& replaced) override
    {
        if (!Finish())
            return Committed::NotDone;
        if (!Holds(replaced))
            return Committed::NameChanged;
        if (!PutInPlace())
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
    Kept CommitKeepingOld(const std::string& backupPath, const FileState& replaced) override
    {
        (void)backupPath;
        (void)replaced;
        return Kept::Unsupported;
    }

    // The new file takes the folder's inherited permissions; the old file's own are not
    // looked at.
    Access AccessCarried() const override { return Access::Kept; }

private:
    bool Finish()
    {
        if (committed_)
            return false;
        const bool kept = !keptAttributes_ || file_.SetAttributes(*keptAttributes_);
        const bool synced = file_.Sync();
        finished_ = true;
        described_ = file_.Describe(finishedState_);
        const bool closed = file_.Close();
        return kept && synced && closed;
    }

    // Whether the file at the target's name is the one whose state is `replaced`.
    bool Holds(const FileState& replaced) const
    {
        const HANDLE handle = CreateFileW(targetPath_.c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        HandleFile there(handle);
        FileState state;
        return there.Describe(state) && state == replaced;
    }

    // A scanner or an indexer may hold the old file for a moment; a program that keeps it
    // open makes the commit fail.
    bool PutInPlace()
    {
        for (int attempt = 0;; ++attempt) {
            if (MoveFileExW(temporaryPath_.c_str(), targetPath_.c_str(), kReplaceFlags))
                return true;
            const DWORD error = GetLastError();
            if (attempt == 9 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
                return false;
            Sleep(50);
        }
    }

    HandleFile file_;
    std::wstring temporaryPath_;
    std::wstring targetPath_;
    // The replaced file's attributes (hidden, archive, ...), which the new file takes over.
    std::optional<DWORD> keptAttributes_;
    FileState finishedState_;
    bool committed_ = false;
    bool finished_ = false;
    bool described_ = false;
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
// the system gives an abandoned mutex to the next waiter when its holder dies. One for the
// folder, and one for the file itself, so that hard links in two folders are one log.
class MutexLock : public UpdateLock {
public:
    explicit MutexLock(HANDLE folder, HANDLE file = nullptr) : mutexes_{folder, file} {}
    ~MutexLock() override
    {
        for (const HANDLE mutex : mutexes_) {
            if (mutex != nullptr) {
                ReleaseMutex(mutex);
                CloseHandle(mutex);
            }
        }
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    HANDLE mutexes_[2];
};

// The folder's one name, whatever form of it a path used (case, short names, relative).
std::optional<std::wstring> FinalFolderName(const std::wstring& path)
{
    const HANDLE folder = CreateFileW(FolderOf(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::wstring name(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(folder, name.data(), static_cast<DWORD>(name.size()), 0);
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

std::wstring Hex(std::uint32_t value)
{
    std::wstring hex(8, L'0');
    for (std::size_t i = hex.size(); i-- > 0; value >>= 4) {
        hex[i] = L"0123456789abcdef"[value & 15];
    }
    return hex;
}

// A mutex name for the file, by its identity rather than by any of its names.
std::wstring LockName(const FileIdentity& file)
{
    return L"Local\\Tarvoli-file-" + Hex(file.volume) + L"-" + Hex(file.indexHigh) +
           Hex(file.indexLow);
}

// Names in one folder differ by more than letter case.
bool SameName(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool AllOf(std::wstring_view text, std::wstring_view digits)
{
    return !text.empty() && text.find_first_not_of(digits) == std::wstring_view::npos;
}

// The process id in the name of a new file that a replacement of the file named `name`
// made ("<prefix><pid>-<random>.tmp"), or nothing for any other name: files of older
// versions' naming may be the only copy of a log, and are never taken for leftovers.
std::optional<DWORD> OwnerOf(std::wstring_view leftover, const std::wstring& name)
{
    const std::wstring prefix = TemporaryPrefix(name);
    if (leftover.size() <= prefix.size() + kTemporaryEnd.size() ||
        !SameName(leftover.substr(0, prefix.size()), prefix) ||
        leftover.substr(leftover.size() - kTemporaryEnd.size()) != kTemporaryEnd)
        return std::nullopt;
    const std::wstring_view middle =
        leftover.substr(prefix.size(), leftover.size() - prefix.size() - kTemporaryEnd.size());
    const auto dash = middle.find(L'-');
    if (dash == std::wstring_view::npos || dash > 10 ||
        !AllOf(middle.substr(0, dash), L"0123456789") ||
        middle.size() - dash - 1 != kRandomDigits ||
        !AllOf(middle.substr(dash + 1), L"0123456789abcdef"))
        return std::nullopt;
    const std::uint64_t pid = std::stoull(std::wstring(middle.substr(0, dash)));
    if (pid > MAXDWORD)
        return std::nullopt;
    return static_cast<DWORD>(pid);
}

// A process of that id other than this one that is still running, or one we cannot ask.
// Its new file is held by no one for the moment between its close and its rename.
bool AnotherLiveProcess(DWORD pid)
{
    if (pid == GetCurrentProcessId())
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

// Deletes the file unless some process holds it open, as a run that is still writing it
// does. Its id alone could be a new process's, or ours from an earlier run.
void DeleteUnlessHeld(const std::wstring& path)
{
    const HANDLE handle =
        CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

enum class Acquired { Held, Busy, NoLock };

// Waits up to `wait` for the named mutex; NoLock where the system gives none, and the
// command then runs as it would without locks.
Acquired Acquire(const std::wstring& name, std::chrono::milliseconds wait, HANDLE& mutex)
{
    mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr)
        return Acquired::NoLock;
    switch (WaitForSingleObject(mutex, static_cast<DWORD>(wait.count()))) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:
            return Acquired::Held;
        case WAIT_TIMEOUT:
            CloseHandle(mutex);
            mutex = nullptr;
            return Acquired::Busy;
        default:
            CloseHandle(mutex);
            mutex = nullptr;
            return Acquired::NoLock;
    }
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

    Unopened WhyUnopened(const std::string& path) override
    {
        const auto wide = WideFromUtf8(path);
        if (!wide)
            return Unopened::Unknown;
        const auto attributes = AttributesOf(*wide);
        if (!attributes) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return Unopened::NoSuchFile;
        }
        if (attributes && (*attributes & FILE_ATTRIBUTE_READONLY) &&
            !(*attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Unopened::ReadOnly;
        // Opened and closed at once: neither open changes the file.
        for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
            const HANDLE handle = CreateFileW(wide->c_str(), access, kShareAll, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                CloseHandle(handle);
                continue;
            }
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
                return Unopened::InUse;
        }
        return Unopened::Unknown;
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
        const auto deadline = std::chrono::steady_clock::now() + wait;
        HANDLE folderMutex = nullptr;
        switch (Acquire(LockName(*folder), wait, folderMutex)) {
            case Acquired::Held:
                break;
            case Acquired::Busy:
                return {LockAttempt::Status::Busy, nullptr};
            case Acquired::NoLock:
                return {kHeld, std::make_unique<MutexLock>(nullptr)};
        }
        const auto file = IdentityOf(*wide);
        if (!file)
            return {kHeld, std::make_unique<MutexLock>(folderMutex)};
        const auto left = std::max(std::chrono::milliseconds(0),
                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                       deadline - std::chrono::steady_clock::now()));
        HANDLE fileMutex = nullptr;
        if (Acquire(LockName(*file), left, fileMutex) == Acquired::Busy) {
            ReleaseMutex(folderMutex);
            CloseHandle(folderMutex);
            return {LockAttempt::Status::Busy, nullptr};
        }
        return {kHeld, std::make_unique<MutexLock>(folderMutex, fileMutex)};
    }

    std::string MakeTemporaryFolder() override
    {
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        if (length == 0 || length > MAX_PATH)
            return {};
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            const std::wstring folder = std::wstring(temp, length) + L"tarvoli-" +
                                        std::to_wstring(GetCurrentProcessId()) + L"-" +
                                        RandomDigits() + L"\\";
            if (CreateDirectoryW(folder.c_str(), nullptr))
                return Utf8FromWide(folder);
            if (GetLastError() != ERROR_ALREADY_EXISTS)
                return {};
        }
        return {};
    }

    bool RemoveFile(const std::string& path) override
    {
        const auto wide = WideFromUtf8(path);
        if (!wide || wide->empty())
            return false;
        const auto gone = [] {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        };
        const DWORD attributes = GetFileAttributesW(wide->c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return gone();
        // A link to a folder is removed as a folder, leaving the folder it names.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return RemoveDirectoryW(wide->c_str()) || gone();
        return DeleteFileW(wide->c_str()) || gone();
    }

    void RemoveStaleReplacements(const std::string& path) override
    {
        const auto wide = WideFromUtf8(path);
        if (!wide || wide->empty())
            return;
        const std::wstring folder = FolderPart(*wide);
        const std::wstring name = NameOf(*wide);
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(
            (folder + TemporaryPrefix(name) + L"*" + std::wstring(kTemporaryEnd)).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        do {
            const auto owner = OwnerOf(found.cFileName, name);
            if ((found.dwFileAttributes & kNotPlain) == 0 && owner && !AnotherLiveProcess(*owner))
                DeleteUnlessHeld(folder + found.cFileName);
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
