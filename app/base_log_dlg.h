#pragma once

#include <optional>
#include <string>

#include "app/platform.h"
#include "formats/board_profile.h"
#include "system/file_system.h"

namespace tarvoli {

// The base-log dialog: a source page, a new log's path and a profile from the list.
// One object serves one opening.
class CBaseLogDlg : public Dialog {
public:
    // `profileFile` is the default profile file, loaded at each opening.
    CBaseLogDlg(Platform& platform, FileSystem& fs, std::string profileFile);

    const DialogTemplate& Template() const override;
    bool OnInitDialog() override;
    void OnCommand(int controlId) override;

    // The create command.
    void OnOK();
    void OnBrowseSource();
    void OnBrowseBaseLog();
    void OnChangeProfileFile();

    const ProfileTable& profileTable() const { return table_; }
    // The path of the base log this opening made; nothing when it made none.
    const std::optional<std::string>& createdLog() const { return createdLog_; }

private:
    void ListProfileNames();
    void PickInto(int fieldId, PickMode mode);

    Platform& platform_;
    FileSystem& fs_;
    std::string profileFile_;
    ProfileTable table_;
    // Bound to the two fields; the fields only ever get these empty texts back.
    std::string sourcePath_;
    std::string baseLogPath_;
    std::optional<std::string> createdLog_;
};

}  // namespace tarvoli
