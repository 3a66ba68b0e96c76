/*
 * Passes argv on unchanged and ignores SIGPIPE, so a write to a closed pipe fails with an error.
 */
#include <csignal>

#include "cli/system_console.h"

namespace tarvoli::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void UseUtf8Console() {}

void SurviveClosedOutput()
{
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace tarvoli::cli
