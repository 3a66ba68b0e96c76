#pragma once

#include <string>
#include <string_view>

#include "system/system_folders.h"

namespace tarvoli {

// The operating system's own folders: "$XDG_CONFIG_HOME/tarvoli/" (by default
// "~/.config/tarvoli/") and "../share/tarvoli/" from the program on Linux,
// "%APPDATA%\Tarvoli\" and the program's own folder on Windows. One definition per platform.
class OsFolders final : public SystemFolders {
public:
    // `programPath`, when given, stands in for the path the system gives for the running
    // program (tests keep their files apart with it).
    explicit OsFolders(std::string programPath = {}) : programPath_(std::move(programPath)) {}

    // Empty when neither `programPath` nor the system tells.
    std::string ProgramPath() override
    {
        return programPath_.empty() ? RunningProgramPath() : programPath_;
    }
    std::string_view PathSeparators() const override;
    // Empty when neither the variable nor a home folder is known.
    std::string UserFolder() override;
    std::string DataFolder(const std::string& programFolder) override;
    bool CanWriteIn(const std::string& folder) override;
    bool MakeFolder(const std::string& folder) override;
    std::string DocumentsFolder() override;
    bool IsFolder(const std::string& folder) override;

private:
    static std::string RunningProgramPath();

    std::string programPath_;
};

}  // namespace tarvoli
