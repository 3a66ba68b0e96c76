#pragma once

#include <string>

#include "app/folders.h"
#include "app/platform.h"
#include "app/settings_file.h"
#include "system/file_system.h"

namespace tarvoli {

// The main window: three path fields, the update, the pickers and the view buttons.
class CTarvoliDlg : public Dialog {
public:
    CTarvoliDlg(Platform& platform, FileSystem& fs);

    const DialogTemplate& Template() const override;
    bool OnInitDialog() override;
    void OnCommand(int controlId) override;
    KeyRoute PreTranslateMessage(int keyCode) override;

    void OnUpdateLog();
    void OnOK();
    void OnOpenBaseLogDlg();
    void OnBrowseAdditions();
    void OnBrowseLog();
    void OnViewAdditions();
    void OnViewLog();

    const std::string& programFolder() const { return programFolder_; }
    const RememberedFolders& rememberedFolders() const { return rememberedFolders_; }
    const FileLocations& fileLocations() const { return locations_; }

private:
    void Browse(int fieldId, int slot);
    void View(int fieldId);

    Platform& platform_;
    FileSystem& fs_;
    // Both live as long as the main window's run, which is the program's.
    std::string programFolder_;
    FileLocations locations_;
    RememberedFolders rememberedFolders_;
};

}  // namespace tarvoli
