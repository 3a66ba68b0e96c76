#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "system/system_file_system.h"

namespace {

std::string ProgramFolder(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        self = std::filesystem::absolute(argv0, ec);
    }
    std::string folder = self.parent_path().string();
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that went away must not end the process between the commit and its report:
    // the write fails instead, and the exit status still tells the ending.
    std::signal(SIGPIPE, SIG_IGN);
    const auto fs = tarvoli::MakeSystemFileSystem();
    tarvoli::cli::CliContext context{*fs, ProgramFolder(argv[0]), std::cout, std::cerr};
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tarvoli::cli::RunCommandLine(context, args);
}
