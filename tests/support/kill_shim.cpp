// Preloaded into tarvoli-cli by the kill and lock tests, never linked into it. Counts the
// calls that change files (open and openat for creating, write, truncate, sync, close, link,
// rename, unlink and their *at forms) and, as told by its environment:
//   TARVOLI_SHIM_TRACE=FILE     appends the name of each counted call to FILE;
//   TARVOLI_SHIM_KILL_AT=N      kills the process with SIGKILL just before call N (from 1);
//   TARVOLI_SHIM_PAUSE_AT=N     sleeps TARVOLI_SHIM_PAUSE_MS milliseconds before call N; with
//                               TARVOLI_SHIM_PAUSED=FILE it makes FILE as the pause begins,
//                               with TARVOLI_SHIM_RESUME=FILE it ends the pause once FILE is
//                               there;
//   TARVOLI_SHIM_FAIL_AT=N      makes call N fail with errno TARVOLI_SHIM_FAIL_ERRNO (a close
//                               still closes, as Linux does).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Numbers the counted calls of the whole process. It is atomic, so two threads do not get the same
// number.
std::atomic<long> calls{0};
// Set while this thread is inside Point, so that a wrapped call made from there is passed on
// without a number.
thread_local bool inside = false;

// An unset variable reads as 0. Calls are numbered from 1, so an unset kill, pause or fail point
// never matches.
long EnvNumber(const char* name)
{
    const char* text = std::getenv(name);
    return text != nullptr ? std::atol(text) : 0;
}

template <typename F>
F Real(const char* name)
{
    // RTLD_NEXT finds the definition that comes after this library in the search order, normally
    // the one in libc. An ordinary lookup could find the wrapper here, which would then call
    // itself without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Trace(const char* name)
{
    const char* path = std::getenv("TARVOLI_SHIM_TRACE");
    if (path == nullptr) {
        return;
    }
    // Tracing calls the real functions directly, so it adds nothing to the count it reports.
    static const auto realOpen = Real<int (*)(const char*, int, ...)>("open");
    static const auto realWrite = Real<ssize_t (*)(int, const void*, size_t)>("write");
    static const auto realClose = Real<int (*)(int)>("close");
    // Opened and closed for each name, with no buffer in the process: names already written stay
    // in the file when a later call is the one to be killed at.
    const int fd = realOpen(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        realWrite(fd, name, std::strlen(name));
        realWrite(fd, "\n", 1);
        realClose(fd);
    }
}

void Sleep(long ms)
{
    // 1500 ms becomes 1 s and 500,000,000 ns. A signal ends nanosleep early and leaves the
    // remaining time in `pause`, so the loop sleeps only for the rest.
    timespec pause{ms / 1000, (ms % 1000) * 1'000'000};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

void Pause(long ms)
{
    static const auto realOpen = Real<int (*)(const char*, int, ...)>("open");
    static const auto realClose = Real<int (*)(int)>("close");
    // Made before the wait starts, so a test can watch for this file to learn that the process has
    // reached call N, and then act while it is held there.
    if (const char* paused = std::getenv("TARVOLI_SHIM_PAUSED")) {
        const int fd = realOpen(paused, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            realClose(fd);
        }
    }
    const char* resume = std::getenv("TARVOLI_SHIM_RESUME");
    if (resume == nullptr) {
        Sleep(ms);
        return;
    }
    // Looks for the file about once a millisecond. `ms` still limits the number of looks, so a
    // test that never makes the file delays the call but does not hang it. With
    // TARVOLI_SHIM_PAUSE_MS unset the loop ends at once, even when a resume file is named.
    for (long waited = 0; waited < ms && access(resume, F_OK) != 0; ++waited) {
        Sleep(1);
    }
}

// Called before each counted call; true when the call is to fail.
bool Point(const char* name)
{
    if (inside) {
        return false;
    }
    inside = true;
    const long n = ++calls;
    // Comes before the trace, so the call killed at is not in it: with a kill at 3, a
    // single-threaded run leaves two names in a fresh trace. SIGKILL cannot be caught, so no
    // destructor or exit handler runs.
    if (n == EnvNumber("TARVOLI_SHIM_KILL_AT")) {
        raise(SIGKILL);
    }
    if (n == EnvNumber("TARVOLI_SHIM_PAUSE_AT")) {
        Pause(EnvNumber("TARVOLI_SHIM_PAUSE_MS"));
    }
    Trace(name);
    inside = false;
    // Compares the number taken above and not `calls`, which another thread may have moved on by
    // now. A call that is to fail has already been traced like the others.
    return n == EnvNumber("TARVOLI_SHIM_FAIL_AT");
}

int FailErrno()
{
    return static_cast<int>(EnvNumber("TARVOLI_SHIM_FAIL_ERRNO"));
}

// O_TMPFILE holds the bits of O_DIRECTORY: test it whole.
bool Creates(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode a creating open passes (read from `args`, 0 for any other open); false, with
// errno set, when this create is the one to fail.
bool AllowOpen(int flags, va_list args, mode_t& mode)
{
    if (!Creates(flags)) {
        return true;
    }
    // Read only for a creating open: other callers need not pass a mode, and va_arg on an argument
    // that is not there is undefined.
    mode = static_cast<mode_t>(va_arg(args, int));
    if (Point("open-create")) {
        errno = FailErrno();
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

// The C linkage and the exact name let the preloaded definition be found ahead of libc's. An open
// that does not create goes straight through, without a number.
int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    mode_t mode = 0;
    const bool allowed = AllowOpen(flags, args, mode);
    va_end(args);
    if (!allowed) {
        return -1;
    }
    static const auto real = Real<int (*)(const char*, int, ...)>("open");
    // For an open that does not create, the mode is 0 and the real call ignores it.
    return real(path, flags, mode);
}

// A symbol of its own in libc, which programs built for large files may call instead of open. It
// is traced under the same name.
int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    mode_t mode = 0;
    const bool allowed = AllowOpen(flags, args, mode);
    va_end(args);
    if (!allowed) {
        return -1;
    }
    static const auto real = Real<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    mode_t mode = 0;
    const bool allowed = AllowOpen(flags, args, mode);
    va_end(args);
    if (!allowed) {
        return -1;
    }
    static const auto real = Real<int (*)(int, const char*, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    mode_t mode = 0;
    const bool allowed = AllowOpen(flags, args, mode);
    va_end(args);
    if (!allowed) {
        return -1;
    }
    static const auto real = Real<int (*)(int, const char*, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

// Counts writes to any descriptor: one to standard output or a pipe takes a number just as one to
// a file does.
ssize_t write(int fd, const void* data, size_t size)
{
    const bool fails = Point("write");
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (fails) {
        // Set last, since the tracing and the lookup before it may change errno.
        errno = FailErrno();
        return -1;
    }
    return real(fd, data, size);
}

int ftruncate(int fd, off_t size)
{
    const bool fails = Point("ftruncate");
    static const auto real = Real<int (*)(int, off_t)>("ftruncate");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(fd, size);
}

// A folder's descriptor counts like a file's, so flushing a folder after a rename is a point of
// its own.
int fsync(int fd)
{
    const bool fails = Point("fsync");
    static const auto real = Real<int (*)(int)>("fsync");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(fd);
}

int fdatasync(int fd)
{
    const bool fails = Point("fdatasync");
    static const auto real = Real<int (*)(int)>("fdatasync");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(fd);
}

// Counts the close of any descriptor, also of one from a reading open that took no number itself.
int close(int fd)
{
    const bool fails = Point("close");
    static const auto real = Real<int (*)(int)>("close");
    if (fails) {
        // The descriptor is released first, so a simulated failure leaks nothing. Setting errno
        // afterwards replaces whatever the real close left there.
        real(fd);
        errno = FailErrno();
        return -1;
    }
    return real(fd);
}

int link(const char* from, const char* to)
{
    const bool fails = Point("link");
    static const auto real = Real<int (*)(const char*, const char*)>("link");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(from, to);
}

// A rename that is to fail never reaches the real call, so both names stay as they were.
int rename(const char* from, const char* to)
{
    const bool fails = Point("rename");
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    const bool fails = Point("renameat");
    static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    const bool fails = Point("renameat2");
    static const auto real =
        Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    const bool fails = Point("linkat");
    static const auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

int unlinkat(int folder, const char* path, int flags)
{
    const bool fails = Point("unlinkat");
    static const auto real = Real<int (*)(int, const char*, int)>("unlinkat");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(folder, path, flags);
}

int unlink(const char* path)
{
    const bool fails = Point("unlink");
    static const auto real = Real<int (*)(const char*)>("unlink");
    if (fails) {
        errno = FailErrno();
        return -1;
    }
    return real(path);
}

}  // extern "C"
