#include "app/tarvoli_dlg.h"

#include <memory>

#include "app/base_log_dlg.h"
#include "app/dialog_templates.h"
#include "app/folders.h"
#include "app/messages.h"
#include "app/warning_boxes.h"
#include "logbuild/backup_path.h"
#include "logbuild/ending.h"
#include "logbuild/update_log.h"

namespace tarvoli {

CTarvoliDlg::CTarvoliDlg(Platform& platform, FileSystem& fs) : platform_(platform), fs_(fs) {}

const DialogTemplate& CTarvoliDlg::Template() const
{
    return kMainDialogTemplate;
}

bool CTarvoliDlg::OnInitDialog()
{
    offeredBackupName_ = kDefaultBackupName;
    window().SetFieldText(kIdBackupPath, offeredBackupName_);
    programFolder_ = FindProgramFolder(platform_.Folders());
    locations_ = LocateFiles(platform_.Folders(), fs_);
    if (locations_.settingsFolder.empty()) {
        rememberedFolders_.slots.fill(std::string(kDefaultRememberedFolder));
    } else {
        LoadSettings(fs_, locations_.settingsFolder, rememberedFolders_);
        for (std::string& folder : rememberedFolders_.slots) {
            folder = platform_.FolderFromSettings(folder);
        }
    }
    return true;
}

void CTarvoliDlg::OnCommand(int controlId)
{
    switch (controlId) {
        case kIdUpdateLog:
            OnUpdateLog();
            break;
        case kIdOk:
            OnOK();
            break;
        case kIdOpenBaseLogDlg:
            OnOpenBaseLogDlg();
            break;
        case kIdBrowseAdditions:
            OnBrowseAdditions();
            break;
        case kIdBrowseLog:
            OnBrowseLog();
            break;
        case kIdViewAdditions:
            OnViewAdditions();
            break;
        case kIdViewLog:
            OnViewLog();
            break;
        default:
            break;
    }
}

KeyRoute CTarvoliDlg::PreTranslateMessage(int keyCode)
{
    switch (keyCode) {
        case kKeyEnter:
        case kKeyEscape:
            return KeyRoute::Swallow;
        case kKeyEnd:
            // The update first; then the key still moves the caret as it would.
            OnUpdateLog();
            return KeyRoute::PassOn;
        default:
            return KeyRoute::PassOn;
    }
}

void CTarvoliDlg::OnUpdateLog()
{
    // A log typed into the field has had no pick to name its backup.
    OfferBackupName();
    const std::string additionsPath = window().FieldText(kIdAdditionsPath);
    const std::string logPath = window().FieldText(kIdLogPath);
    const std::string backupName = window().FieldText(kIdBackupPath);
    // Beside the log, not in whatever folder the process stands in after the last pick.
    const std::string backupPath =
        BackupPathBeside(logPath, backupName, platform_.Folders().PathSeparators(),
                         platform_.IsAbsolutePath(backupName));
    Warnings warnings;
    EndingDetail detail;
    const Ending ending =
        UpdateLog(fs_, additionsPath, logPath, backupPath, {}, &warnings, &detail);
    ShowEnding(window(), ending, MessageOf(ending, detail));
    ShowWarnings(window(), warnings);
}

void CTarvoliDlg::OnOK()
{
    window().EndDialog(DialogResult::Ok);
    RememberedFolders stored;
    for (std::size_t s = 0; s < stored.slots.size(); ++s) {
        stored.slots[s] = platform_.FolderForSettings(rememberedFolders_.slots[s]);
    }
    // Said now, while the user can still do something about it; else the folders are lost
    // at every start without a word.
    if (!MakeSettingsFolder(platform_.Folders(), locations_) ||
        !SaveSettings(fs_, locations_.settingsFolder, stored)) {
        window().ShowMessage(kSettingsNotSaved, MessageStyle::OkWarning);
    }
}

void CTarvoliDlg::OnOpenBaseLogDlg()
{
    // Large (it holds the whole profile table) and fresh for each opening.
    auto dialog = std::make_unique<CBaseLogDlg>(platform_, fs_, locations_.profileFile);
    platform_.RunModal(*dialog, &window());
    // The next step with a new base log is its first update.
    if (dialog->createdLog()) {
        window().SetFieldText(kIdLogPath, *dialog->createdLog());
        OfferBackupName();
    }
}

void CTarvoliDlg::OnBrowseAdditions()
{
    Browse(kIdAdditionsPath, kAdditionsSlot);
}

void CTarvoliDlg::OnBrowseLog()
{
    Browse(kIdLogPath, kLogSlot);
    OfferBackupName();
}

void CTarvoliDlg::OfferBackupName()
{
    const std::string logPath = window().FieldText(kIdLogPath);
    if (logPath.empty() || window().FieldText(kIdBackupPath) != offeredBackupName_) {
        return;
    }
    offeredBackupName_ = DefaultBackupName(logPath, platform_.Folders().PathSeparators());
    window().SetFieldText(kIdBackupPath, offeredBackupName_);
}

void CTarvoliDlg::OnViewAdditions()
{
    View(kIdAdditionsPath);
}

void CTarvoliDlg::OnViewLog()
{
    View(kIdLogPath);
}

void CTarvoliDlg::Browse(int fieldId, int slot)
{
    std::string& folder = rememberedFolders_.slots[static_cast<std::size_t>(slot)];
    PickRequest request;
    request.mode = PickMode::MustExist;
    request.content = PickContent::HtmlPages;
    request.initialFolder = folder;
    const std::optional<std::string> picked = window().PickFile(request);
    if (!picked) {
        return;
    }
    window().SetFieldText(fieldId, *picked);
    folder = FolderOf(*picked, platform_.Folders().PathSeparators());
}

void CTarvoliDlg::View(int fieldId)
{
    const std::string path = window().FieldText(fieldId);
    if (path.empty()) {
        window().ShowMessage(kEnterFileName, MessageStyle::OkWarning);
        return;
    }
    switch (window().OpenWithRegisteredProgram(path)) {
        case OpenOutcome::Started:
            break;
        case OpenOutcome::NoSuchFile:
            window().ShowMessage(std::string(kFileNotFound) + "\n" + path, MessageStyle::OkError);
            break;
        case OpenOutcome::OpenerDidNotStart:
            window().ShowMessage(platform_.OpenerFailureMessage(), MessageStyle::OkError);
            break;
    }
}

}  // namespace tarvoli
