#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/platform.h"

namespace tarvoli {

// The platform on Win32: dialogs from the program's dialog resources, run modally by our
// own loop so that key messages reach the dialog before the dialog navigation does.
class Win32Platform : public Platform {
public:
    explicit Win32Platform(HINSTANCE instance);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    DialogResult RunModal(Dialog& dialog, Window* owner) override;
    std::string ProgramPath() override;
    std::string DecodeProfileName(std::string_view shiftJisName) override;
    std::string_view PathSeparators() const override { return "\\/"; }
    bool IsAbsolutePath(std::string_view path) const override;
    std::string OpenerFailureMessage() const override;
    std::string FolderFromSettings(std::string_view stored) override;
    std::string FolderForSettings(std::string_view folder) override;
    std::string UserFolder() override;
    std::string DataFolder(const std::string& programFolder) override;
    bool CanWriteIn(const std::string& folder) override;
    bool MakeFolder(const std::string& folder) override;

    HINSTANCE instance() const { return instance_; }
    // Icon resource 128, for the dialog that stands for the program in the task bar.
    HICON programIcon() const { return icon_; }
    // The window that owns dialogs and message boxes opened without an owner of their own:
    // the first dialog still running, as the program's main window.
    HWND MainWindow() const;

private:
    HINSTANCE instance_;
    HICON icon_;
    std::vector<HWND> running_;
};

}  // namespace tarvoli
