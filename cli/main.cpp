#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/folders.h"
#include "app/system_folders.h"
#include "cli/cli_commands.h"
#include "cli/system_console.h"
#include "system/system_file_system.h"
#include "system/user_folders.h"

namespace {

// The operating system's folders, as the desktop programs see them.
class CommandLineFolders : public tarvoli::SystemFolders {
public:
    explicit CommandLineFolders(const char* argv0) : argv0_(argv0) {}

    std::string ProgramPath() override
    {
        std::string path = tarvoli::RunningProgramPath();
        if (path.empty()) {
            std::error_code ec;
            path = std::filesystem::absolute(argv0_, ec).string();
        }
        return path;
    }
    std::string_view PathSeparators() const override
    {
        return std::filesystem::path::preferred_separator == '\\' ? "\\/" : "/";
    }
    std::string UserFolder() override { return tarvoli::UserConfigFolder(); }
    std::string DataFolder(const std::string& programFolder) override
    {
        return tarvoli::InstalledDataFolder(programFolder);
    }
    bool CanWriteIn(const std::string& folder) override
    {
        return tarvoli::CanWriteInFolder(folder);
    }
    bool MakeFolder(const std::string& folder) override { return tarvoli::MakeFolderPath(folder); }

private:
    const char* argv0_;
};

}  // namespace

int main(int argc, char** argv)
{
    tarvoli::cli::SurviveClosedOutput();
    const auto fs = tarvoli::MakeSystemFileSystem();
    CommandLineFolders folders(argv[0]);
    const tarvoli::FileLocations locations = tarvoli::LocateFiles(folders, *fs);
    tarvoli::cli::CliContext context{*fs, locations.profileFile, std::cout, std::cerr};
    tarvoli::cli::UseUtf8Console();
    const std::vector<std::string> args = tarvoli::cli::ProgramArguments(argc, argv);
    return tarvoli::cli::RunCommandLine(context, args);
}
