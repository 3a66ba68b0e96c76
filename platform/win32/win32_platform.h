#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/platform.h"
#include "system/os_folders.h"

namespace tarvoli {

// The system menu's command that shows the version box (system commands keep their low four
// bits clear, below those of the system's own).
inline constexpr UINT kIdmAbout = 0x0010;

// The platform on Win32: dialogs from the program's dialog resources, run modally by our
// own loop so that key messages reach the dialog before the dialog navigation does.
class Win32Platform : public Platform {
public:
    // A `programPath` stands in for the running program's own (tests keep their files apart).
    explicit Win32Platform(HINSTANCE instance, std::string programPath = {});
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    SystemFolders& Folders() override { return folders_; }
    DialogResult RunModal(Dialog& dialog, Window* owner) override;
    std::string DecodeProfileName(std::string_view shiftJisName) override;
    bool IsAbsolutePath(std::string_view path) const override;
    std::string OpenerFailureMessage() const override;
    std::string FolderFromSettings(std::string_view stored) override;
    std::string FolderForSettings(std::string_view folder) override;

    HINSTANCE instance() const { return instance_; }
    // Icon resource 128, for the dialog that stands for the program in the task bar.
    HICON programIcon() const { return icon_; }
    // The window that owns dialogs and message boxes opened without an owner of their own:
    // the first dialog still running, as the program's main window.
    HWND MainWindow() const;
    // What the shell gave back when it last could not open a file, which the failure names.
    void TellShellFailure(INT_PTR result) { shellFailure_ = result; }

private:
    INT_PTR shellFailure_ = 0;
    HINSTANCE instance_;
    HICON icon_;
    std::vector<HWND> running_;
    OsFolders folders_;
};

}  // namespace tarvoli
