// Runs one update with the Win32 files, for commit_kill_test. Counts the calls that open,
// write, flush, close, rename or delete files (by redirecting this program's own imports) and
// can end the process abruptly just before one of them:
//   update_child [--kill-at N] [--trace FILE] PAGE LOG BACKUP
// Exit status as in update_child_status.h. --trace writes the name of each counted call, a line
// each, once the update is over.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "system/win32/wide_text.h"
#include "tests/win32/update_child_status.h"

namespace {

long killAt = 0;
long calls = 0;
bool counting = true;
std::vector<const char*> reached;

void Reached(const char* name)
{
    if (!counting) {
        return;
    }
    if (++calls == killAt) {
        // As a crash would end it: no handler runs, nothing is cleaned up.
        TerminateProcess(GetCurrentProcess(), tarvoli::testing::kKilled);
    }
    reached.push_back(name);
}

// Points this program's import of `name` at `replacement`; the old target goes to `real`.
bool Redirect(const char* name, ULONG_PTR replacement, ULONG_PTR& real)
{
    auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    bool found = false;
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name != 0; ++dll) {
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (dll->OriginalFirstThunk != 0 ? dll->OriginalFirstThunk : dll->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) {
                continue;
            }
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            real = slots->u1.Function;
            slots->u1.Function = replacement;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            found = true;
        }
    }
    return found;
}

template <int Id, typename Result, typename... Args>
struct Counted {
    static inline const char* name = nullptr;
    static inline Result(WINAPI* real)(Args...) = nullptr;
    static Result WINAPI Call(Args... args)
    {
        Reached(name);
        return real(args...);
    }
};

template <int Id, typename Result, typename... Args>
bool Count(const char* name, Result(WINAPI*)(Args...))
{
    using Point = Counted<Id, Result, Args...>;
    Point::name = name;
    ULONG_PTR real = 0;
    if (!Redirect(name, reinterpret_cast<ULONG_PTR>(&Point::Call), real)) {
        return false;
    }
    Point::real = reinterpret_cast<Result(WINAPI*)(Args...)>(real);
    return true;
}

// Every call that can change a file on the way to a commit. Without one of the first five
// there would be no kill points worth the name; the others are counted where they are used.
bool CountFileCalls()
{
    const bool needed = Count<0>("CreateFileW", CreateFileW) && Count<1>("WriteFile", WriteFile) &&
                        Count<2>("FlushFileBuffers", FlushFileBuffers) &&
                        Count<3>("CloseHandle", CloseHandle) &&
                        Count<4>("MoveFileExW", MoveFileExW);
    Count<5>("DeleteFileW", DeleteFileW);
    Count<6>("SetEndOfFile", SetEndOfFile);
    Count<7>("SetFileInformationByHandle", SetFileInformationByHandle);
    Count<8>("SetFileAttributesW", SetFileAttributesW);
    Count<9>("ReplaceFileW", ReplaceFileW);
    return needed;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(tarvoli::Utf8FromWide(argv[i]));
    }
    std::string trace;
    std::size_t at = 0;
    for (; at + 1 < args.size() && args[at].starts_with("--"); at += 2) {
        if (args[at] == "--kill-at") {
            killAt = std::atol(args[at + 1].c_str());
        } else if (args[at] == "--trace") {
            trace = args[at + 1];
        } else {
            return tarvoli::testing::kNotRunnable;
        }
    }
    if (args.size() - at != 3 || !CountFileCalls()) {
        return tarvoli::testing::kNotRunnable;
    }
    auto fs = tarvoli::MakeSystemFileSystem();
    const tarvoli::Ending ending =
        tarvoli::UpdateLog(*fs, args[at], args[at + 1], args[at + 2]).ending;
    counting = false;
    if (!trace.empty()) {
        std::ofstream out(std::filesystem::u8path(trace), std::ios::binary);
        for (const char* name : reached) {
            out << name << "\n";
        }
    }
    switch (ending) {
        case tarvoli::Ending::WritingFinished:
            return tarvoli::testing::kWritten;
        case tarvoli::Ending::NothingNew:
            return tarvoli::testing::kNothingNew;
        default:
            return tarvoli::testing::kOtherEnding;
    }
}
