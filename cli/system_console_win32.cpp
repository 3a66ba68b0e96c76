// <shellapi.h> needs <windows.h> before it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "cli/system_console.h"
#include "system/win32/wide_text.h"

namespace tarvoli::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) {
        return std::vector<std::string>(argv + 1, argv + argc);
    }
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        args.push_back(Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return args;
}

void UseUtf8Console()
{
    SetConsoleOutputCP(CP_UTF8);
}

// A closed pipe makes a write fail here; no signal ends the process.
void SurviveClosedOutput() {}

}  // namespace tarvoli::cli
