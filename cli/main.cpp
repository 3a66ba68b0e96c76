/*
 * Starts the command-line program. It gathers the file system, the profile file's location, the
 * output streams and the path separators into one CliContext, then gives RunCommandLine's status
 * back as the exit status.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/system_console.h"
#include "frontend/folders.h"
#include "system/os_folders.h"
#include "system/system_file_system.h"

namespace {

// The path the system gives for the running program; where it gives none, argv[0] made
// absolute.
std::string CommandLineProgramPath(const char* argv0)
{
    std::string path = tarvoli::OsFolders().ProgramPath();
    if (path.empty()) {
        // With `ec` a failure gives an empty path instead of an exception.
        std::error_code ec;
        path = std::filesystem::absolute(argv0, ec).string();
    }
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before anything here can write to a closed output.
    tarvoli::cli::SurviveClosedOutput();
    const auto fs = tarvoli::MakeSystemFileSystem();
    tarvoli::OsFolders folders(CommandLineProgramPath(argv[0]));
    const tarvoli::FileLocations locations = tarvoli::LocateFiles(folders, *fs);
    tarvoli::cli::CliContext context{*fs, locations.profileFile, std::cout, std::cerr,
                                     folders.PathSeparators()};
    tarvoli::cli::UseUtf8Console();
    const std::vector<std::string> args = tarvoli::cli::ProgramArguments(argc, argv);
    return tarvoli::cli::RunCommandLine(context, args);
}
