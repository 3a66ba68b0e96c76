#include "app/base_log_dlg.h"

#include <utility>

#include "app/dialog_templates.h"
#include "app/folders.h"
#include "app/messages.h"
#include "app/warning_boxes.h"
#include "formats/profile_file.h"
#include "logbuild/create_base_log.h"
#include "logbuild/ending.h"

namespace tarvoli {

namespace {

// A faulty file's line is shown as its profile names would be.
std::string LoadFailureMessage(Platform& platform, Ending ending, const ProfileFileFault& fault)
{
    return ProfileLoadMessage(ending, fault,
                              fault.utf8 ? fault.text : platform.DecodeProfileName(fault.text));
}

}  // namespace

CBaseLogDlg::CBaseLogDlg(Platform& platform, FileSystem& fs, std::string profileFile,
                         BaseLogStartFolders startFolders)
    : platform_(platform),
      fs_(fs),
      profileFile_(std::move(profileFile)),
      startFolders_(std::move(startFolders))
{
}

const DialogTemplate& CBaseLogDlg::Template() const
{
    return kBaseLogDialogTemplate;
}

bool CBaseLogDlg::OnInitDialog()
{
    window().SetFieldText(kIdSourcePath, sourcePath_);
    window().SetFieldText(kIdBaseLogPath, baseLogPath_);
    if (const auto failed = EndingOf(LoadProfileFile(fs_, profileFile_, false, table_), false)) {
        ShowEnding(window(), *failed,
                   *failed == Ending::ProfileFileFaulty
                       ? LoadFailureMessage(platform_, *failed, table_.fault)
                       : MessageOf(*failed, EndingDetail{{}, profileFile_, 0}));
        window().EndDialog(DialogResult::Cancel);
    } else {
        ListProfileNames();
    }
    return true;
}

void CBaseLogDlg::OnCommand(int controlId)
{
    switch (controlId) {
        case kIdOk:
            OnOK();
            break;
        case kIdCancel:
            OnCancel();
            break;
        case kIdBrowseSource:
            OnBrowseSource();
            break;
        case kIdBrowseBaseLog:
            OnBrowseBaseLog();
            break;
        case kIdChangeProfileFile:
            OnChangeProfileFile();
            break;
        default:
            break;
    }
}

void CBaseLogDlg::OnDropFiles(int controlId, const std::vector<std::string>& paths)
{
    if (paths.empty()) {
        return;
    }
    // Anywhere else on the window, a dropped file is the page to start from.
    const bool onPathField = controlId == kIdSourcePath || controlId == kIdBaseLogPath;
    window().SetFieldText(onPathField ? controlId : kIdSourcePath, paths.front());
}

void CBaseLogDlg::OnOK()
{
    const std::string source = window().FieldText(kIdSourcePath);
    const std::string baseLog = window().FieldText(kIdBaseLogPath);
    // Asked only about a file that is there and that the save picker has not asked about;
    // a "no" goes back to the dialog as it stood.
    if (baseLog != confirmedLog_ && IsReadableFile(fs_, baseLog) &&
        window().ShowMessage(kConfirmInitialiseLog, MessageStyle::OkCancelInformation) ==
            MessageChoice::Cancel) {
        return;
    }
    sourcePath_ = source;
    baseLogPath_ = baseLog;
    const int slot = window().ListSelection(kIdProfileList);
    // Whatever follows, the dialog has done its part: the outcome is told over the main window.
    window().EndDialog(DialogResult::Ok);

    // A log already there is replaced: the user agreed to that, here or in the picker.
    // No selection (an empty list) reads no slot: the create command then asks for
    // proper input, as for an empty field.
    const BoardProfile* profile = nullptr;
    if (slot >= 0 && slot < table_.LoadedCount()) {
        profile = &table_.slots[static_cast<std::size_t>(slot)];
    }
    Warnings warnings;
    EndingDetail detail;
    const Ending ending = CreateBaseLog(fs_, sourcePath_, baseLogPath_, profile,
                                        ExistingLog::Replace, &warnings, &detail);
    if (IsSuccess(ending)) {
        createdLog_ = baseLogPath_;
    }
    ShowEnding(window(), ending, MessageOf(ending, detail));
    ShowWarnings(window(), warnings);
}

void CBaseLogDlg::OnBrowseSource()
{
    PickInto(kIdSourcePath, PickMode::MustExist, startFolders_.source);
}

void CBaseLogDlg::OnBrowseBaseLog()
{
    if (auto picked = PickInto(kIdBaseLogPath, PickMode::NewFile, startFolders_.baseLog)) {
        confirmedLog_ = std::move(picked);
    }
}

void CBaseLogDlg::OnChangeProfileFile()
{
    PickRequest request;
    request.mode = PickMode::MustExist;
    request.filter = kProfileFileFilter;
    request.defaultExtension = kProfileFileExtension;
    request.initialName = kProfileFileInitialName;
    request.initialFolder = StartIn({});
    const std::optional<std::string> picked = window().PickFile(request);
    if (!picked) {
        return;
    }

    if (const auto failed = EndingOf(LoadProfileFile(fs_, *picked, true, table_), true)) {
        ShowEnding(window(), *failed,
                   *failed == Ending::ProfileFileFaulty
                       ? LoadFailureMessage(platform_, *failed, table_.fault)
                       : MessageOf(*failed, EndingDetail{{}, *picked, 0}));
        window().EndDialog(DialogResult::Cancel);
        return;
    }
    ListProfileNames();
    window().SetFieldText(kIdSourcePath, sourcePath_);
    window().SetFieldText(kIdBaseLogPath, baseLogPath_);
}

void CBaseLogDlg::ListProfileNames()
{
    window().ResetList(kIdProfileList);
    for (int s = 0; s < table_.LoadedCount(); ++s) {
        const BoardProfile& profile = table_.slots[static_cast<std::size_t>(s)];
        window().AddListEntry(kIdProfileList,
                              table_.utf8 ? std::string(profile.name.view())
                                          : platform_.DecodeProfileName(profile.name.view()));
    }
    window().SelectListEntry(kIdProfileList, 0);
}

std::optional<std::string> CBaseLogDlg::PickInto(int fieldId, PickMode mode,
                                                 const std::string& folder)
{
    PickRequest request;
    request.mode = mode;
    request.content = PickContent::HtmlPages;
    request.initialFolder = StartIn(folder);
    std::optional<std::string> picked = window().PickFile(request);
    if (picked) {
        window().SetFieldText(fieldId, *picked);
    }
    return picked;
}

std::string CBaseLogDlg::StartIn(const std::string& folder)
{
    return folder.empty() ? platform_.Folders().DocumentsFolder() : folder;
}

}  // namespace tarvoli
