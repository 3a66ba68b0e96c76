#include "app/tarvoli_dlg.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/base_log_dlg.h"
#include "app/dialog_templates.h"
#include "app/warning_boxes.h"
#include "frontend/folders.h"
#include "logbuild/backup_path.h"
#include "logbuild/ending.h"
#include "logbuild/page_check.h"
#include "logbuild/update_log.h"
#include "words/dialog_words.h"

namespace tarvoli {
namespace {

// A page of another board is said first: saving its next pages would not help.
std::string GapQuestion(Platform& platform, const BoardTitles& titles)
{
    std::string question(kAskBeforeGap);
    if (titles.Differ()) {
        // Titles are Shift-JIS, as profile names are.
        question = OtherBoardNote(platform.DecodeProfileName(titles.page),
                                  platform.DecodeProfileName(titles.log)) +
                   '\n' + question;
    }
    return question;
}

}  // namespace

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
    if (!locations_.settingsFolder.empty()) {
        const std::optional<RememberedFields> fields =
            LoadSettings(fs_, locations_.settingsFolder, rememberedFolders_);
        for (std::string& folder : rememberedFolders_.slots) {
            folder = platform_.FolderFromSettings(folder);
        }
        if (fields) {
            RestoreFields(*fields);
        }
    }
    return true;
}

void CTarvoliDlg::RestoreFields(const RememberedFields& stored)
{
    // Only what still works: a page or a log that has gone would fail the first update.
    for (const auto& [fieldId, text] : {std::pair{kIdAdditionsPath, &stored.additionsPath},
                                        std::pair{kIdLogPath, &stored.logPath}}) {
        const std::string path = platform_.FolderFromSettings(*text);
        if (!path.empty() && IsReadableFile(fs_, path)) {
            window().SetFieldText(fieldId, path);
        }
    }
    // A bare name is taken from the log's folder; a full path needs its own folder.
    const std::string backup = platform_.FolderFromSettings(stored.backupPath);
    const std::string_view separators = platform_.Folders().PathSeparators();
    if (!backup.empty() &&
        (!platform_.IsAbsolutePath(backup) ||
         platform_.Folders().IsFolder(FolderOf(backup, separators) + separators.front()))) {
        window().SetFieldText(kIdBackupPath, backup);
    }
}

std::optional<RememberedFields> CTarvoliDlg::FieldsToRemember()
{
    RememberedFields fields{PagesInField().page, window().FieldText(kIdLogPath),
                            window().FieldText(kIdBackupPath)};
    if (fields == RememberedFields{"", "", std::string(kDefaultBackupName)}) {
        return std::nullopt;
    }
    for (std::string* text : {&fields.additionsPath, &fields.logPath, &fields.backupPath}) {
        *text = platform_.FolderForSettings(*text);
    }
    return fields;
}

std::string CTarvoliDlg::StartFolder(int slot)
{
    const std::string& folder = rememberedFolders_.slots[static_cast<std::size_t>(slot)];
    // A remembered folder that has gone (removed, or another machine's) is passed over.
    if (!folder.empty() && platform_.Folders().IsFolder(folder)) {
        return folder;
    }
    return platform_.Folders().DocumentsFolder();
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
    FieldPages pages = PagesInField();
    const std::string additionsPath = pages.page;
    const std::string logPath = window().FieldText(kIdLogPath);
    const std::string backupName = window().FieldText(kIdBackupPath);
    // Beside the log, not in whatever folder the process stands in after the last pick.
    const std::string backupPath =
        BackupPathBeside(logPath, backupName, platform_.Folders().PathSeparators(),
                         platform_.IsAbsolutePath(backupName));
    UpdateOptions options;
    options.nextPages = std::move(pages.nextPages);
    UpdateOutcome outcome = UpdateLog(fs_, additionsPath, logPath, backupPath, options);
    // Nothing is written yet: a gap taken now stays in the log for good. The next pages that
    // close it are asked about for as long as one is missing.
    while (outcome.ending == Ending::GapNotAccepted) {
        const MessageChoice choice = window().ShowMessage(GapQuestion(platform_, outcome.titles),
                                                          MessageStyle::YesNoCancelWarning);
        if (choice == MessageChoice::Cancel) {
            return;
        }
        if (choice == MessageChoice::Ok) {
            options.acceptGap = true;
        } else {
            std::optional<std::vector<std::string>> nextPages = PickNextPages(additionsPath);
            if (!nextPages) {
                continue;
            }
            options.nextPages = *nextPages;
            nextPages->insert(nextPages->begin(), additionsPath);
            ShowPages(std::move(*nextPages));
        }
        outcome = UpdateLog(fs_, additionsPath, logPath, backupPath, options);
    }
    ShowEnding(window(), outcome.ending, MessageOf(outcome.ending, outcome.detail));
    ShowWarnings(window(), outcome.warnings);
}

void CTarvoliDlg::OnDropFiles(int controlId, const std::vector<std::string>& paths)
{
    if (paths.empty()) {
        return;
    }
    // Anywhere else on the window, a dropped file is the page to update with.
    const bool onPathField =
        controlId == kIdAdditionsPath || controlId == kIdLogPath || controlId == kIdBackupPath;
    // Several pages are the page and its next ones; the first is the page itself.
    window().SetFieldText(onPathField ? controlId : kIdAdditionsPath, paths.front());
}

void CTarvoliDlg::OnOK()
{
    Leave(DialogResult::Ok);
}

void CTarvoliDlg::OnCancel()
{
    Leave(DialogResult::Cancel);
}

void CTarvoliDlg::Leave(DialogResult result)
{
    const std::optional<RememberedFields> fields = FieldsToRemember();
    window().EndDialog(result);
    RememberedFolders stored;
    for (std::size_t s = 0; s < stored.slots.size(); ++s) {
        stored.slots[s] = platform_.FolderForSettings(rememberedFolders_.slots[s]);
    }
    // Said now, while the user can still do something about it; else the folders are lost
    // at every start without a word.
    if (!MakeSettingsFolder(platform_.Folders(), locations_) ||
        !SaveSettings(fs_, locations_.settingsFolder, stored, fields)) {
        window().ShowMessage(kSettingsNotSaved, MessageStyle::OkWarning);
    }
}

void CTarvoliDlg::OnOpenBaseLogDlg()
{
    // Looked for again at each opening: a "bbs.tvl" of the user's own may have come since.
    const std::string profileFile = LocateFiles(platform_.Folders(), fs_).profileFile;
    // Large (it holds the whole profile table) and fresh for each opening.
    auto dialog = std::make_unique<CBaseLogDlg>(
        platform_, fs_, profileFile,
        BaseLogStartFolders{StartFolder(kAdditionsSlot), StartFolder(kLogSlot)});
    platform_.RunModal(*dialog, &window());
    // The next step with a new base log is its first update.
    if (dialog->createdLog()) {
        window().SetFieldText(kIdLogPath, *dialog->createdLog());
        rememberedFolders_.slots[kLogSlot] =
            FolderOf(*dialog->createdLog(), platform_.Folders().PathSeparators());
        OfferBackupName();
    }
}

void CTarvoliDlg::OnBrowseAdditions()
{
    std::optional<std::vector<std::string>> picked =
        window().PickFiles(PagesRequest(kAdditionsSlot));
    if (!picked || picked->empty()) {
        return;
    }
    rememberedFolders_.slots[kAdditionsSlot] =
        FolderOf(picked->front(), platform_.Folders().PathSeparators());
    ShowPages(std::move(*picked));
}

void CTarvoliDlg::ShowPages(std::vector<std::string> pages)
{
    pickedPagesText_ = pages.front();
    if (pages.size() > 1) {
        pickedPagesText_ += std::string(kMorePagesBefore) + std::to_string(pages.size() - 1) +
                            std::string(kMorePagesAfter);
    }
    pickedPages_ = std::move(pages);
    window().SetFieldText(kIdAdditionsPath, pickedPagesText_);
}

CTarvoliDlg::FieldPages CTarvoliDlg::PagesInField() const
{
    std::string text = window().FieldText(kIdAdditionsPath);
    if (pickedPages_.empty() || text != pickedPagesText_) {
        return {std::move(text), {}};
    }
    return {pickedPages_.front(), {pickedPages_.begin() + 1, pickedPages_.end()}};
}

std::optional<std::vector<std::string>> CTarvoliDlg::PickNextPages(const std::string& page)
{
    const std::string_view separators = platform_.Folders().PathSeparators();
    PickRequest request = PagesRequest(kAdditionsSlot);
    // Saved at the same time, the next pages are most likely beside the page.
    const std::string pageFolder = FolderOf(page, separators);
    if (platform_.IsAbsolutePath(page) && platform_.Folders().IsFolder(pageFolder)) {
        request.initialFolder = pageFolder;
    }
    std::optional<std::vector<std::string>> picked = window().PickFiles(request);
    if (!picked || picked->empty()) {
        return std::nullopt;
    }
    rememberedFolders_.slots[kAdditionsSlot] = FolderOf(picked->front(), separators);
    return picked;
}

void CTarvoliDlg::OnBrowseLog()
{
    if (Browse(kIdLogPath, kLogSlot)) {
        OfferBackupName();
    }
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
    View(PagesInField().page);
}

void CTarvoliDlg::OnViewLog()
{
    View(window().FieldText(kIdLogPath));
}

PickRequest CTarvoliDlg::PagesRequest(int slot)
{
    PickRequest request;
    request.mode = PickMode::MustExist;
    request.content = PickContent::HtmlPages;
    request.initialFolder = StartFolder(slot);
    return request;
}

bool CTarvoliDlg::Browse(int fieldId, int slot)
{
    std::string& folder = rememberedFolders_.slots[static_cast<std::size_t>(slot)];
    const std::optional<std::string> picked = window().PickFile(PagesRequest(slot));
    if (!picked) {
        return false;
    }
    window().SetFieldText(fieldId, *picked);
    folder = FolderOf(*picked, platform_.Folders().PathSeparators());
    return true;
}

void CTarvoliDlg::View(const std::string& path)
{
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
