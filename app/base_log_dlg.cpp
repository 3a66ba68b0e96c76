#include "app/base_log_dlg.h"

#include <utility>

#include "app/dialog_templates.h"
#include "app/messages.h"
#include "app/warning_boxes.h"
#include "formats/profile_file.h"
#include "logbuild/create_base_log.h"
#include "logbuild/ending.h"

namespace tarvoli {

CBaseLogDlg::CBaseLogDlg(Platform& platform, FileSystem& fs, std::string profileFile)
    : platform_(platform), fs_(fs), profileFile_(std::move(profileFile))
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
        ShowEnding(window(), *failed, MessageOf(*failed, EndingDetail{{}, profileFile_, 0}));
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

void CBaseLogDlg::OnOK()
{
    sourcePath_ = window().FieldText(kIdSourcePath);
    baseLogPath_ = window().FieldText(kIdBaseLogPath);
    const int slot = window().ListSelection(kIdProfileList);
    // The dialog is gone before anything is asked; the user never comes back to it.
    window().EndDialog(DialogResult::Ok);

    const MessageChoice choice =
        window().ShowMessage(kConfirmInitialiseLog, MessageStyle::OkCancelInformation);
    if (choice == MessageChoice::Cancel) {
        return;
    }

    // The user has just agreed to start the log afresh, so a log already there is replaced.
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
    PickInto(kIdSourcePath, PickMode::MustExist);
}

void CBaseLogDlg::OnBrowseBaseLog()
{
    PickInto(kIdBaseLogPath, PickMode::MayBeNew);
}

void CBaseLogDlg::OnChangeProfileFile()
{
    PickRequest request;
    request.mode = PickMode::MustExist;
    request.filter = kProfileFileFilter;
    request.defaultExtension = kProfileFileExtension;
    request.initialName = kProfileFileInitialName;
    const std::optional<std::string> picked = window().PickFile(request);
    if (!picked) {
        return;
    }

    if (const auto failed = EndingOf(LoadProfileFile(fs_, *picked, true, table_), true)) {
        ShowEnding(window(), *failed, MessageOf(*failed, EndingDetail{{}, *picked, 0}));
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

void CBaseLogDlg::PickInto(int fieldId, PickMode mode)
{
    PickRequest request;
    request.mode = mode;
    request.content = PickContent::HtmlPages;
    const std::optional<std::string> picked = window().PickFile(request);
    if (picked) {
        window().SetFieldText(fieldId, *picked);
    }
}

}  // namespace tarvoli
