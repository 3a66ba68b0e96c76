#include "app/base_log_dlg.h"

#include <memory>
#include <utility>
#include <variant>

#include "app/dialog_templates.h"
#include "app/warning_boxes.h"
#include "formats/profile_file.h"
#include "frontend/check_texts.h"
#include "frontend/folders.h"
#include "frontend/profile_loading.h"
#include "frontend/proven_profile.h"
#include "frontend/suggested_profile_file.h"
#include "frontend/whole_text_file.h"
#include "logbuild/backup_path.h"
#include "logbuild/create_base_log.h"
#include "logbuild/ending.h"
#include "logbuild/profile_check.h"
#include "logbuild/profile_suggestion.h"
#include "logbuild/same_path.h"
#include "logbuild/update_log.h"
#include "words/check_words.h"
#include "words/common_words.h"
#include "words/dialog_words.h"
#include "words/filled.h"

namespace tarvoli {

namespace {

// A faulty file's line is shown as its profile names would be.
ShowProfileLine ShownAsNames(Platform& platform)
{
    return [&platform](std::string_view text, bool utf8) {
        return utf8 ? std::string(text) : platform.DecodeProfileName(text);
    };
}

}  // namespace

CBaseLogDlg::CBaseLogDlg(Platform& platform, FileSystem& fs, std::string profileFile,
                         BaseLogStartFolders startFolders)
    : platform_(platform),
      fs_(fs),
      profileFile_(std::move(profileFile)),
      listedFile_(profileFile_),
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
    if (const auto failed =
            LoadProfileTable(fs_, profileFile_, false, table_, ShownAsNames(platform_))) {
        ShowEnding(window(), failed->ending, failed->message);
        window().EndDialog(DialogResult::Cancel);
    } else {
        ListProfileNames();
        ShowPageSummary();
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
        case kIdSuggestProfile:
            OnSuggestProfile();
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
    ShowPageSummary();
}

void CBaseLogDlg::OnControlChanged(int controlId)
{
    if (controlId == kIdSourcePath || controlId == kIdProfileList) {
        ShowPageSummary();
    }
}

void CBaseLogDlg::OnOK()
{
    const std::string source = window().FieldText(kIdSourcePath);
    const std::string baseLog = window().FieldText(kIdBaseLogPath);
    const int slot = window().ListSelection(kIdProfileList);
    // No selection (an empty list) reads no slot: the create command then asks for
    // proper input, as for an empty field.
    const BoardProfile* profile = nullptr;
    if (slot >= 0 && slot < table_.LoadedCount()) {
        profile = &table_.slots[static_cast<std::size_t>(slot)];
    }
    // Paths that the create command refuses need no question first.
    const bool checked = profile && !source.empty() && !baseLog.empty() && source != baseLog;
    const bool pageHasPosts = checked && PageHasPosts(source, *profile);
    if (checked && !pageHasPosts && !MayCreateWithoutPosts(source)) {
        return;
    }
    // Asked only about a file that is there and that the save picker has not asked about;
    // a "no" goes back to the dialog as it stood.
    if (baseLog != confirmedLog_ && IsReadableFile(fs_, baseLog) &&
        window().ShowMessage(kConfirmInitialiseLog, MessageStyle::OkCancelInformation) ==
            MessageChoice::Cancel) {
        return;
    }
    sourcePath_ = source;
    baseLogPath_ = baseLog;
    // Whatever follows, the dialog has done its part: the outcome is told over the main window.
    window().EndDialog(DialogResult::Ok);

    // A log already there is replaced: the user agreed to that, here or in the picker.
    const CreateOutcome created =
        CreateBaseLog(fs_, sourcePath_, baseLogPath_, profile, ExistingLog::Replace);
    if (IsSuccess(created.ending)) {
        createdLog_ = baseLogPath_;
    }
    ShowEnding(window(), created.ending, MessageOf(created.ending, created.detail));
    ShowWarnings(window(), created.warnings);
    // A page without posts has none to add: the update would only refuse it.
    if (IsSuccess(created.ending) && pageHasPosts) {
        OfferToAddPagePosts(sourcePath_, baseLogPath_);
    }
}

bool CBaseLogDlg::PageHasPosts(const std::string& source, const BoardProfile& profile)
{
    return !CheckPage(fs_, source, ReadingRuleOf(profile), -1, table_.utf8).NoPostFound();
}

bool CBaseLogDlg::MayCreateWithoutPosts(const std::string& source)
{
    const std::string question =
        std::string(kNoPostOnPage) + '\n' + source + '\n' + std::string(kAskCreateWithoutPosts);
    return window().ShowMessage(question, MessageStyle::YesNoQuestion) == MessageChoice::Ok;
}

void CBaseLogDlg::OfferToAddPagePosts(const std::string& source, const std::string& log)
{
    if (window().ShowMessage(kAskAddPagePosts, MessageStyle::YesNoQuestion) ==
        MessageChoice::Cancel) {
        return;
    }
    // The backup that the main window would offer for this log.
    const std::string backup = DefaultBackupPath(log, platform_.Folders().PathSeparators());
    const UpdateOutcome updated = UpdateLog(fs_, source, log, backup);
    ShowEnding(window(), updated.ending, MessageOf(updated.ending, updated.detail));
    ShowWarnings(window(), updated.warnings);
}

void CBaseLogDlg::ShowPageSummary()
{
    window().SetFieldText(kIdPageSummary, PageSummary());
}

std::string CBaseLogDlg::PageSummary()
{
    const std::string source = window().FieldText(kIdSourcePath);
    const int slot = window().ListSelection(kIdProfileList);
    if (source.empty() || slot < 0 || slot >= table_.LoadedCount()) {
        return {};
    }
    // The check command's own reading of the profile and the page, so that both tell alike.
    auto check = std::make_unique<ProfileCheck>();
    if (CheckProfileFile(fs_, listedFile_, listedFileSigned_, slot, *check) !=
        ProfileLoadResult::Loaded) {
        return {};
    }
    // A page's line is shown as the profile names are, without its line feed.
    const auto shown = [&](std::string_view bytes) {
        if (!bytes.empty() && bytes.back() == '\n') {
            bytes.remove_suffix(1);
        }
        return check->utf8 ? std::string(bytes) : platform_.DecodeProfileName(bytes);
    };
    if (!check->findings.empty()) {
        const ProfileFinding& finding = check->findings.front();
        return Filled(kProfileFileAtLine, {CheckLineText(finding.line)}) +
               ProfileProblemText(finding, shown(finding.bytes));
    }
    const PageCheck page = CheckPage(fs_, source, ReadingRuleOf(check->profile),
                                     check->profile.pageHeaderLines, check->utf8);
    if (const auto problem = FirstPageProblem(page, true, shown(page.sharedIdLine.view()))) {
        return std::string(kCheckProblem) + *problem;
    }
    return std::string(kCheckPostCount) + std::to_string(page.postCount) + "\n" +
           Filled(kNewestPostAt, {std::to_string(page.firstIdLineAt)}) +
           shown(page.firstIdLine.view());
}

void CBaseLogDlg::OnBrowseSource()
{
    PickInto(kIdSourcePath, PickMode::MustExist, startFolders_.source);
    ShowPageSummary();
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

    if (const auto failed = LoadProfileTable(fs_, *picked, true, table_, ShownAsNames(platform_))) {
        ShowEnding(window(), failed->ending, failed->message);
        window().EndDialog(DialogResult::Cancel);
        return;
    }
    listedFile_ = *picked;
    listedFileSigned_ = true;
    ListProfileNames();
    window().SetFieldText(kIdSourcePath, sourcePath_);
    window().SetFieldText(kIdBaseLogPath, baseLogPath_);
    ShowPageSummary();
}

void CBaseLogDlg::OnSuggestProfile()
{
    const std::string source = window().FieldText(kIdSourcePath);
    if (source.empty()) {
        window().ShowMessage(kEnterFileName, MessageStyle::OkWarning);
        return;
    }
    std::string page;
    switch (ReadSavedPage(fs_, source, page)) {
        case PageRead::Read:
            break;
        case PageRead::CannotOpen:
            window().ShowMessage(std::string(kPageNotOpened) + '\n' + source,
                                 MessageStyle::OkError);
            return;
        case PageRead::CannotRead:
            window().ShowMessage(std::string(kPageNotRead) + '\n' + source, MessageStyle::OkError);
            return;
    }
    // A page that shows nothing to go by, or whose profile would not stand its trial on the
    // page, needs no file name first.
    const ProvenProfile proven =
        SuggestProvenProfile(fs_, {source}, {page}, SuggestedBy::BaseLogDialog);
    if (proven.fault) {
        window().ShowMessage(MessageOf(*proven.fault), MessageStyle::OkError);
        return;
    }
    if (!proven.file) {
        window().ShowMessage(NotProvenText(proven, {source}, ShownAsNames(platform_)),
                             MessageStyle::OkError);
        return;
    }
    PickRequest request;
    request.mode = PickMode::NewFile;
    request.filter = kProfileFileFilter;
    request.defaultExtension = kProfileFileExtension;
    request.initialFolder = StartIn({});
    const std::optional<std::string> picked = window().PickFile(request);
    if (!picked) {
        return;
    }
    if (SamePath(fs_, source, *picked)) {
        window().ShowMessage(std::string(kSuggestOntoPage) + '\n' + *picked, MessageStyle::OkError);
        return;
    }
    if (!WriteProfileFile(*picked, *proven.file)) {
        return;
    }

    // As a change of profile file loads it, but the fields keep the page, so that the summary
    // tells what the new profile finds there.
    ProfileTable loaded;
    if (const auto failed = LoadProfileTable(fs_, *picked, true, loaded, ShownAsNames(platform_))) {
        ShowEnding(window(), failed->ending, failed->message);
        return;
    }
    table_ = loaded;
    listedFile_ = *picked;
    listedFileSigned_ = true;
    ListProfileNames();
    // The file holds the new profile alone.
    window().SelectListEntry(kIdProfileList, table_.LoadedCount() - 1);
    ShowPageSummary();
}

bool CBaseLogDlg::WriteProfileFile(const std::string& path, const std::string& text)
{
    const auto notWritten = [&] {
        window().ShowMessage(std::string(kProfileFileNotWritten) + '\n' + path,
                             MessageStyle::OkError);
        return false;
    };
    // The save picker asked before a file that was there; one that has appeared since is
    // asked about here.
    bool replace = IsReadableFile(fs_, path);
    for (;;) {
        const WholeFileOutcome written = WriteWholeTextFile(
            fs_, path, text, replace ? ExistingFile::Replace : ExistingFile::Keep);
        if (written.status == WholeFileOutcome::Status::NameTaken) {
            const std::string question = std::string(kProfileFileAppeared) + '\n' + path + '\n' +
                                         std::string(kAskReplaceProfileFileEnd);
            if (window().ShowMessage(question, MessageStyle::YesNoWarning) ==
                MessageChoice::Cancel) {
                return false;
            }
            replace = true;
            continue;
        }
        if (written.status != WholeFileOutcome::Status::Written) {
            return notWritten();
        }
        if (written.folderNotFlushed) {
            Warnings warnings;
            warnings.Add(Warning::FolderNotFlushed);
            ShowWarnings(window(), warnings);
        }
        return true;
    }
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
