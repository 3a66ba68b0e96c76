/*
 * Runs the main window: its fields name a page, a log and a backup, and its buttons hand these to
 * the update, the preview, the undo and the base-log dialog. OnInitDialog loads the settings, and
 * Leave saves them after OnOK and OnCancel alike. Beside the fields the dialog keeps followedLog_,
 * offeredBackupName_ and namedBackup_, with which FollowLog ties the backup name to the current
 * log. Actions that use the backup therefore call FollowLog before BackupPathFor reads the field.
 * Pages from one pick are kept beside the page field and count only while its text is unchanged.
 */
#include "app/tarvoli_dlg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/base_log_dlg.h"
#include "app/dialog_templates.h"
#include "app/portable_path.h"
#include "app/warning_boxes.h"
#include "frontend/folders.h"
#include "logbuild/backup_generations.h"
#include "logbuild/backup_path.h"
#include "logbuild/ending.h"
#include "logbuild/page_check.h"
#include "logbuild/undo_update.h"
#include "logbuild/update_log.h"
#include "words/dialog_words.h"
#include "words/filled.h"

namespace tarvoli {
namespace {

// A page of another board is said first: saving its next pages would not help.
std::string GapQuestion(Platform& platform, const BoardTitles& titles, const std::string& page,
                        const std::string& log)
{
    std::string question = std::string(kAskBeforeGap) + "\n\n" + std::string(kGapPageLabel) + page +
                           '\n' + std::string(kLogFileLabel) + log;
    if (titles.Differ()) {
        // Titles are Shift-JIS, as profile names are.
        question = OtherBoardNote(platform.DecodeProfileName(titles.page),
                                  platform.DecodeProfileName(titles.log)) +
                   '\n' + question;
    }
    return question;
}

// The time of day, as the last result shows it.
std::string TimeOfDay()
{
    const std::time_t now = std::time(nullptr);
    // Stays zeroed when localtime fails, and the text is then "00:00".
    std::tm local{};
    // One thread: the shared buffer of localtime is copied at once.
    if (const std::tm* shared = std::localtime(&now)) {  // NOLINT(concurrency-mt-unsafe)
        local = *shared;
    }
    std::array<char, 16> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%H:%M", &local);
    return std::string(text.data(), length);
}

// "x y width height", as line 9 of the settings keeps the window's place.
std::string WindowPlaceText(const WindowPlace& place)
{
    return std::to_string(place.x) + ' ' + std::to_string(place.y) + ' ' +
           std::to_string(place.width) + ' ' + std::to_string(place.height);
}

std::optional<WindowPlace> WindowPlaceOf(std::string_view text)
{
    WindowPlace place;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // Strict, so that a damaged line moves nothing: one space between two numbers, none elsewhere.
    // "100 80 640 480" is taken; "100 80 640" fails at the missing space, and a number too large
    // for an int fails in from_chars. x and y may be negative, as on a screen left of the main
    // one.
    for (int* value : {&place.x, &place.y, &place.width, &place.height}) {
        if (value != &place.x) {
            if (at == end || *at != ' ') {
                return std::nullopt;
            }
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, *value);
        if (error != std::errc{}) {
            return std::nullopt;
        }
        at = next;
    }
    if (at != end || place.width <= 0 || place.height <= 0) {
        return std::nullopt;
    }
    return place;
}

// What an update would add, read off the window's thread: a page may be large, and a file
// may be one that the system never ends.
class PreviewRead : public BackgroundRead {
public:
    using Show = std::function<void(const UpdateOutcome&)>;

    // The page, the log and the backup, in this order.
    PreviewRead(FileSystem& fs, std::array<std::string, 3> paths, UpdateOptions options, Show show)
        : fs_(fs), paths_(std::move(paths)), options_(std::move(options)), show_(std::move(show))
    {
    }
    // Works on the copies made at construction, so later changes in the window's fields do not
    // reach it. It touches only the file system and outcome_; the window comes in through show_ in
    // OnDone.
    void Run(ReadControl& /*control*/) override
    {
        outcome_ = PreviewUpdate(fs_, paths_[0], paths_[1], paths_[2], options_);
    }
    void OnDone() override { show_(outcome_); }

private:
    FileSystem& fs_;
    std::array<std::string, 3> paths_;
    UpdateOptions options_;
    Show show_;
    UpdateOutcome outcome_;
};

std::string KeptBackupsText(std::int32_t keep)
{
    return std::to_string(keep);
}

// The number of backups to keep that `text` gives, when it gives one the update takes.
std::optional<std::int32_t> KeptBackupsOf(std::string_view text)
{
    std::int32_t keep = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), keep);
    // from_chars stops at the first character that is no digit, so the end is checked too: "3 "
    // and "3a" are refused, as are an empty text and 0.
    if (error != std::errc{} || end != text.data() + text.size() || keep < 1 ||
        keep > kMaxBackupGenerations) {
        return std::nullopt;
    }
    return keep;
}

}  // namespace

CTarvoliDlg::CTarvoliDlg(Platform& platform, FileSystem& fs) : platform_(platform), fs_(fs) {}

const DialogTemplate& CTarvoliDlg::Template() const
{
    return kMainDialogTemplate;
}

bool CTarvoliDlg::OnInitDialog()
{
    // The field and offeredBackupName_ start equal, which tells FollowLog and FieldsToRemember
    // that the user has typed no name yet.
    offeredBackupName_ = kDefaultBackupName;
    window().SetFieldText(kIdBackupPath, offeredBackupName_);
    window().SetFieldText(kIdKeptBackups, KeptBackupsText(1));
    // Set before RestoreFields, whose calls to Restored resolve stored paths against it.
    programFolder_ = FindProgramFolder(platform_.Folders());
    locations_ = LocateFiles(platform_.Folders(), fs_);
    if (!locations_.settingsFolder.empty()) {
        const std::optional<RememberedFields> fields =
            LoadSettings(fs_, locations_.settingsFolder, rememberedFolders_);
        // These two are stored as whole folders by Leave, so they skip the step that Restored adds
        // for relative paths.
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
        const std::string path = Restored(*text);
        if (!path.empty() && IsReadableFile(fs_, path)) {
            window().SetFieldText(fieldId, path);
        }
    }
    profileFileInUse_ = Restored(stored.profileFile);
    // Taken over in stored order, newest first, and without a look whether each log is still
    // there.
    for (const RecentLog& recent : stored.recentLogs) {
        recentLogs_.push_back(
            {Restored(recent.log), Restored(recent.pageFolder), Restored(recent.profileFile)});
    }
    OfferRecentLogs();
    if (const std::optional<WindowPlace> place = WindowPlaceOf(stored.windowPlace)) {
        window().MoveTo(*place);
        // Kept as text, to be written back by FieldsToRemember when the window reports no place of
        // its own.
        restoredPlace_ = stored.windowPlace;
    }
    if (const std::optional<std::int32_t> keep = KeptBackupsOf(stored.keptBackups)) {
        window().SetFieldText(kIdKeptBackups, KeptBackupsText(*keep));
    }
    // A backup comes back only with the log it was named for: any other log takes its own.
    const std::string log = window().FieldText(kIdLogPath);
    // The field is asked, not the stored text, because a log that could not be read was not put
    // there. The default backup name then stays.
    if (log.empty()) {
        return;
    }
    // A bare name is taken from the log's folder; a full path needs its own folder.
    const std::string backup = platform_.FolderFromSettings(stored.backupPath);
    const std::string_view separators = platform_.Folders().PathSeparators();
    if (!backup.empty() && Restored(stored.backupNamedFor) == log &&
        (!platform_.IsAbsolutePath(backup) ||
         platform_.Folders().IsFolder(FolderOf(backup, separators) + separators.front()))) {
        // Set before FollowLog, which looks here first and offers this name instead of the log's
        // default one.
        namedBackup_ = {log, backup};
    }
    FollowLog(log, false);
}

std::optional<RememberedFields> CTarvoliDlg::FieldsToRemember()
{
    const std::string log = window().FieldText(kIdLogPath);
    const std::string backup = window().FieldText(kIdBackupPath);
    // A text that the window did not offer was put there by the user since the last FollowLog, so
    // it belongs to the log shown now.
    if (backup != offeredBackupName_) {
        namedBackup_ = {log, backup};
    }
    // Also true for a name restored or typed earlier and since offered again, which the comparison
    // above does not see.
    const bool named = namedBackup_ && namedBackup_->first == log && namedBackup_->second == backup;
    // A number that is not valid is saved as nothing, and the next start shows 1. One itself is
    // not written either, being the default.
    const std::optional<std::int32_t> keep = KeptBackupsShown();
    RememberedFields fields{PagesInField().page,
                            log,
                            backup,
                            named ? log : std::string(),
                            keep && *keep != 1 ? KeptBackupsText(*keep) : std::string(),
                            profileFileInUse_,
                            {},
                            {}};
    // A window that was never moved opens where the system puts it, as at a first start.
    const std::optional<WindowPlace> place = window().Place();
    fields.windowPlace = place ? WindowPlaceText(*place) : restoredPlace_;
    for (const RecentLog& recent : recentLogs_) {
        fields.recentLogs.push_back(
            {Stored(recent.log), Stored(recent.pageFolder),
             recent.profileFile.empty() ? std::string() : Stored(recent.profileFile)});
    }
    // Compared before Stored rewrites the page and log paths. When nothing differs from a fresh
    // window the file ends after the two folders; a moved window or one recent log is enough to
    // have the lines written.
    if (fields == RememberedFields{"", "", std::string(kDefaultBackupName), "", "", "", "", {}}) {
        return std::nullopt;
    }
    for (std::string* text : {&fields.additionsPath, &fields.logPath}) {
        *text = Stored(*text);
    }
    // Empty, the line is not written at all.
    if (!fields.profileFile.empty()) {
        fields.profileFile = Stored(fields.profileFile);
    }
    // A bare name is the log's folder's already.
    fields.backupPath = platform_.FolderForSettings(fields.backupPath);
    // Empty, the line is not written at all.
    if (named) {
        fields.backupNamedFor = Stored(fields.backupNamedFor);
    }
    return fields;
}

// The way back from Restored, so its steps run in the opposite order: first relative to the
// program folder, for a portable copy only, then FolderForSettings.
std::string CTarvoliDlg::Stored(const std::string& path)
{
    // Lines 1 and 2 are not made here: Tarvoli 0.6 reads them, and as absolute folders.
    return platform_.FolderForSettings(
        locations_.portable
            ? PortablePath(path, programFolder_, platform_.Folders().PathSeparators())
            : path);
}

// Does not ask whether this copy is portable: the stored path itself tells, as a relative one is
// joined to the program folder and an absolute one is kept.
std::string CTarvoliDlg::Restored(std::string_view stored)
{
    const std::string path = platform_.FolderFromSettings(stored);
    return FromPortablePath(path, programFolder_, platform_.Folders().PathSeparators(),
                            platform_.IsAbsolutePath(path));
}

std::string CTarvoliDlg::StartFolder(int slot)
{
    // `slot` is an index without a check and must be kAdditionsSlot or kLogSlot.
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
        case kIdUndoLog:
            OnUndoLog();
            break;
        case kIdPreviewUpdate:
            OnPreviewUpdate();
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
            // Neither key goes on to the window, so pressing one in a field does not leave the
            // dialog.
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
    const std::optional<std::int32_t> keep = KeptBackups();
    if (!keep) {
        return;
    }
    FieldPages pages = PagesInField();
    const std::string additionsPath = pages.page;
    const std::string logPath = window().FieldText(kIdLogPath);
    // A log typed into the field has had no pick to name its backup.
    FollowLog(logPath, true);
    // Read after FollowLog, which may just have put this log's own name in the field; before it,
    // the previous log's backup would be named.
    const std::string backupPath = BackupPathFor(logPath);
    UpdateOptions options;
    options.nextPages = std::move(pages.nextPages);
    options.keptBackups = *keep;
    UpdateOutcome outcome = UpdateLog(fs_, additionsPath, logPath, backupPath, options);
    // Nothing is written yet: a gap taken now stays in the log for good, and another log's
    // backup, once replaced, is gone. Each is asked about for as long as it stands.
    while (outcome.ending == Ending::GapNotAccepted ||
           outcome.ending == Ending::BackupOfAnotherLog) {
        // Each answer is kept in `options` and the update is run again from the start. If a gap is
        // accepted and another log's backup is met next, the run after that carries both answers.
        if (outcome.ending == Ending::BackupOfAnotherLog) {
            if (!AskReplaceOthersBackup(backupPath, logPath)) {
                return;
            }
            options.forceBackup = true;
            outcome = UpdateLog(fs_, additionsPath, logPath, backupPath, options);
            continue;
        }
        const MessageChoice choice =
            window().ShowMessage(GapQuestion(platform_, outcome.titles, additionsPath, logPath),
                                 MessageStyle::PickUpdateCancelWarning);
        if (choice == MessageChoice::Cancel) {
            return;
        }
        if (choice == MessageChoice::Ok) {
            options.acceptGap = true;
        } else {
            std::optional<std::vector<std::string>> nextPages = PickNextPages(additionsPath);
            if (!nextPages) {
                // A cancelled pick changes nothing, so the loop asks the same question again.
                continue;
            }
            // Copied before the page is put in front: the update takes the page apart from its
            // next pages, while ShowPages takes all of them in one list. The pick replaces next
            // pages chosen earlier.
            options.nextPages = *nextPages;
            nextPages->insert(nextPages->begin(), additionsPath);
            ShowPages(std::move(*nextPages));
        }
        outcome = UpdateLog(fs_, additionsPath, logPath, backupPath, options);
    }
    // A file that another program holds may be let go: the user says when to try again.
    while (outcome.detail.unopened == Unopened::InUse) {
        if (window().ShowMessage(MessageOf(outcome.ending, outcome.detail),
                                 MessageStyle::RetryCancelWarning) != MessageChoice::Ok) {
            return;
        }
        outcome = UpdateLog(fs_, additionsPath, logPath, backupPath, options);
    }
    ShowEnding(window(), outcome.ending, MessageOf(outcome.ending, outcome.detail));
    ShowWarnings(window(), outcome.warnings);
    if (outcome.ending == Ending::WritingFinished) {
        ShowLastResult(outcome.detail.postsAdded, backupPath);
    }
    if (IsSuccess(outcome.ending)) {
        RememberRecentLog(logPath, FolderOf(additionsPath, platform_.Folders().PathSeparators()));
    }
}

// Uses the backup field as it stands, so a caller must run FollowLog first.
std::string CTarvoliDlg::BackupPathFor(const std::string& logPath) const
{
    const std::string backupName = window().FieldText(kIdBackupPath);
    // Beside the log, not in whatever folder the process stands in after the last pick.
    return BackupPathBeside(logPath, backupName, platform_.Folders().PathSeparators(),
                            platform_.IsAbsolutePath(backupName));
}

// Silent on a wrong number, for saving; KeptBackups is the same check with a message, for the
// commands that need the number.
std::optional<std::int32_t> CTarvoliDlg::KeptBackupsShown() const
{
    return KeptBackupsOf(window().FieldText(kIdKeptBackups));
}

std::optional<std::int32_t> CTarvoliDlg::KeptBackups()
{
    const std::optional<std::int32_t> keep = KeptBackupsShown();
    if (!keep) {
        window().ShowMessage(kKeptBackupsWrong, MessageStyle::OkWarning);
    }
    return keep;
}

bool CTarvoliDlg::AskReplaceOthersBackup(const std::string& backupPath, const std::string& logPath)
{
    const std::string question = std::string(kOthersBackup) + "\n" + std::string(kBackupFileLabel) +
                                 backupPath + "\n" + std::string(kLogFileLabel) + logPath + "\n" +
                                 std::string(kAskReplaceOthersBackupEnd);
    // Yes comes back as MessageChoice::Ok; any other answer counts as no.
    return window().ShowMessage(question, MessageStyle::YesNoWarning) == MessageChoice::Ok;
}

void CTarvoliDlg::ShowLastResult(std::int64_t postsAdded, const std::string& backupPath)
{
    window().SetFieldText(kIdLastResult, TimeOfDay() + " " + std::to_string(postsAdded) +
                                             std::string(kLastResultPosts) + "\n" +
                                             std::string(kLastResultBackup) + backupPath);
}

// Takes the same steps as OnUpdateLog up to the update, so both work on the same files. It asks
// nothing about a gap or another log's backup: such an ending is told by ShowPreview.
void CTarvoliDlg::OnPreviewUpdate()
{
    const std::optional<std::int32_t> keep = KeptBackups();
    if (!keep) {
        return;
    }
    FieldPages pages = PagesInField();
    const std::string logPath = window().FieldText(kIdLogPath);
    FollowLog(logPath, true);
    UpdateOptions options;
    options.nextPages = std::move(pages.nextPages);
    options.keptBackups = *keep;
    ReadPreview(pages.page, logPath, BackupPathFor(logPath), options);
}

// When an ending other than WritingFinished comes with new posts, both are shown, in the style of
// a warning. A finished preview without new posts is a warning too.
void CTarvoliDlg::ShowPreview(const UpdateOutcome& preview)
{
    std::string text;
    if (preview.ending != Ending::WritingFinished) {
        text = MessageOf(preview.ending, preview.detail) + '\n';
    }
    if (preview.newPostCount > 0) {
        // Identifying lines are the page's bytes, Shift-JIS as profile names are.
        const auto shown = [&](std::string_view line) {
            if (!line.empty() && line.back() == '\n') {
                line.remove_suffix(1);
            }
            return platform_.DecodeProfileName(line);
        };
        text += Filled(kPreviewPosts, {std::to_string(preview.newPostCount)}) + '\n' +
                std::string(kPreviewOldest) + shown(preview.oldestIdLine.view()) + '\n' +
                std::string(kPreviewNewest) + shown(preview.newestIdLine.view()) + '\n';
    }
    text += kPreviewNothingWritten;
    window().ShowMessage(text, preview.newPostCount > 0 && preview.ending == Ending::WritingFinished
                                   ? MessageStyle::OkInformation
                                   : MessageStyle::OkWarning);
    ShowPreviewWarnings(window(), preview.warnings);
}

void CTarvoliDlg::ReadPreview(const std::string& additionsPath, const std::string& logPath,
                              const std::string& backupPath, const UpdateOptions& options)
{
    // The callback holds the dialog by its bare pointer, so the dialog must still be there when
    // the read ends. The paths and options are copied into the read.
    window().StartRead(std::make_shared<PreviewRead>(
        fs_, std::array{additionsPath, logPath, backupPath}, options,
        [this](const UpdateOutcome& preview) { ShowPreview(preview); }));
}

void CTarvoliDlg::RememberRecentLog(const std::string& logPath, const std::string& pageFolder)
{
    // `logPath` must not refer into recentLogs_, since the erase would take the text away before
    // it is inserted.
    std::erase_if(recentLogs_, [&](const RecentLog& r) { return r.log == logPath; });
    // A log already listed moves to the front with its new folder and profile file. With eight
    // logs listed, a ninth drops the oldest.
    recentLogs_.insert(recentLogs_.begin(), {logPath, pageFolder, profileFileInUse_});
    if (recentLogs_.size() > kMostRecentLogs) {
        recentLogs_.resize(kMostRecentLogs);
    }
    OfferRecentLogs();
}

// The field gets its own list of names, so this has to follow every change of recentLogs_.
void CTarvoliDlg::OfferRecentLogs()
{
    std::vector<std::string> logs;
    for (const RecentLog& recent : recentLogs_) {
        logs.push_back(recent.log);
    }
    window().SetFieldChoices(kIdLogPath, logs);
}

void CTarvoliDlg::OnFieldChoice(int controlId)
{
    if (controlId != kIdLogPath) {
        return;
    }
    const std::string log = window().FieldText(kIdLogPath);
    const auto recent = std::find_if(recentLogs_.begin(), recentLogs_.end(),
                                     [&](const RecentLog& r) { return r.log == log; });
    if (recent == recentLogs_.end()) {
        return;
    }
    // Copied: FollowLog may not touch the list, but the entry is read after it.
    const RecentLog chosen = *recent;
    FollowLog(log, false);
    // An empty folder says nothing and leaves the remembered one, but an empty profile file means
    // the default one and is taken over.
    if (!chosen.pageFolder.empty()) {
        rememberedFolders_.slots[kAdditionsSlot] = chosen.pageFolder;
    }
    profileFileInUse_ = chosen.profileFile;
}

void CTarvoliDlg::OnUndoLog()
{
    const std::string logPath = window().FieldText(kIdLogPath);
    FollowLog(logPath, true);
    const std::string backupPath = BackupPathFor(logPath);
    const std::string undonePath = UndonePath(logPath, platform_.Folders().PathSeparators());
    // CheckUndo comes before the question, which needs its count of posts; UndoUpdate then gets
    // the same three paths, so the user agrees to what is done.
    const UndoOutcome checked = CheckUndo(fs_, logPath, backupPath, undonePath);
    if (checked.ending != UndoEnding::CanUndo) {
        window().ShowMessage(MessageOf(checked, logPath, backupPath, undonePath),
                             MessageStyle::OkError);
        return;
    }
    const std::string question =
        std::string(kAskUndoFirst) + "\n" + std::to_string(checked.postsTakenAway) +
        std::string(kAskUndoPostsAfter) + "\n" + std::string(kLogFileLabel) + logPath + "\n" +
        std::string(kUndoBackupLabel) + backupPath + "\n" + std::string(kUndoKeptLabel) +
        undonePath;
    if (window().ShowMessage(question, MessageStyle::YesNoWarning) != MessageChoice::Ok) {
        return;
    }
    const UndoOutcome outcome = UndoUpdate(fs_, logPath, backupPath, undonePath);
    const bool undone = outcome.ending == UndoEnding::Undone;
    window().ShowMessage(MessageOf(outcome, logPath, backupPath, undonePath),
                         undone ? MessageStyle::OkInformation : MessageStyle::OkError);
    if (undone) {
        // The last result told of an update, and one has just been taken back.
        window().SetFieldText(kIdLastResult, "");
        if (outcome.folderNotFlushed) {
            Warnings warnings;
            warnings.Add(Warning::FolderNotFlushed);
            ShowWarnings(window(), warnings);
        }
    }
}

void CTarvoliDlg::OnDropFiles(int controlId, const std::vector<std::string>& paths)
{
    if (paths.empty()) {
        return;
    }
    // Anywhere else on the window, a dropped file is the page to update with.
    const bool onPathField =
        controlId == kIdAdditionsPath || controlId == kIdLogPath || controlId == kIdBackupPath;
    // Tied to the log in the field at this moment, where a typed name would wait for the next
    // FollowLog.
    if (controlId == kIdBackupPath) {
        namedBackup_ = {window().FieldText(kIdLogPath), paths.front()};
    }
    // Several pages are the page and its next ones; the first is the page itself.
    window().SetFieldText(onPathField ? controlId : kIdAdditionsPath, paths.front());
    // A name typed into the backup field was meant for the log before this one, hence false.
    if (controlId == kIdLogPath) {
        FollowLog(paths.front(), false);
    }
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
    // The fields are read while the window is still open, before EndDialog.
    const std::optional<RememberedFields> fields = FieldsToRemember();
    window().EndDialog(result);
    RememberedFolders stored;
    for (std::size_t s = 0; s < stored.slots.size(); ++s) {
        // Converted without Stored, so these two are not made relative even in a portable copy.
        stored.slots[s] = platform_.FolderForSettings(rememberedFolders_.slots[s]);
    }
    // Said now, while the user can still do something about it; else the folders are lost
    // at every start without a word.
    if (!MakeSettingsFolder(platform_.Folders(), locations_) ||
        !SaveSettings(fs_, locations_.settingsFolder, stored, fields)) {
        // One message for both failures; when the folder cannot be made, the file is not tried.
        window().ShowMessage(kSettingsNotSaved, MessageStyle::OkWarning);
    }
}

void CTarvoliDlg::OnOpenBaseLogDlg()
{
    // Looked for again at each opening: a "bbs.tvl" of the user's own may have come since.
    const FileLocations found = LocateFiles(platform_.Folders(), fs_);
    // Made now, so that a profile file made in the dialog can be proposed beside bbs.tvl.
    const std::string profiles =
        MakeSettingsFolder(platform_.Folders(), found) ? found.settingsFolder : std::string();
    // Large (it holds the whole profile table) and fresh for each opening.
    auto dialog = std::make_unique<CBaseLogDlg>(
        platform_, fs_, found.profileFile,
        BaseLogStartFolders{StartFolder(kAdditionsSlot), StartFolder(kLogSlot), profiles},
        profileFileInUse_);
    platform_.RunModal(*dialog, &window());
    // Taken before RememberRecentLog, which copies it into the entry of the new log.
    profileFileInUse_ = dialog->listedProfileFile();
    // The next step with a new base log is its first update.
    if (dialog->createdLog()) {
        window().SetFieldText(kIdLogPath, *dialog->createdLog());
        rememberedFolders_.slots[kLogSlot] =
            FolderOf(*dialog->createdLog(), platform_.Folders().PathSeparators());
        FollowLog(*dialog->createdLog(), false);
        profileFileInUse_ = dialog->listedProfileFile();
        RememberRecentLog(*dialog->createdLog(),
                          FolderOf(dialog->sourcePage(), platform_.Folders().PathSeparators()));
    }
}

void CTarvoliDlg::OnBrowseAdditions()
{
    std::optional<std::vector<std::string>> picked =
        window().PickFiles(PagesRequest(kAdditionsSlot));
    if (!picked || picked->empty()) {
        return;
    }
    // Read before ShowPages, since the move takes the list away.
    rememberedFolders_.slots[kAdditionsSlot] =
        FolderOf(picked->front(), platform_.Folders().PathSeparators());
    ShowPages(std::move(*picked));
}

// `pages` must hold at least one path. Three pages show as the first path and a note that counts 2
// more. The text is remembered exactly as it is put in the field, as PagesInField compares the two
// to tell whether the pick still holds.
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
    // Once the text differs, the pick does not count and the text is one page as typed. Untouched,
    // a pick of three pages gives the first as the page and the other two as its next ones.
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
    // Only for a full path, as a bare name does not tell where the page lies; otherwise the picker
    // opens in the folder from StartFolder.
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
        FollowLog(window().FieldText(kIdLogPath), false);
    }
}

// Keeps the backup name with its log. A text in the backup field that the window did not offer is
// the user's own: with `typedWithIt` it belongs to `logPath`, else to the log followed until now,
// or to `logPath` when there was none. A new log is then offered the name remembered for it, or
// its default. Say "a.html" is followed and the user types "a.old", then picks "b.html": the pair
// is kept, "b.html" gets its default name, and picking "a.html" again brings "a.old" back.
void CTarvoliDlg::FollowLog(const std::string& logPath, bool typedWithIt)
{
    const std::string backup = window().FieldText(kIdBackupPath);
    if (backup != offeredBackupName_) {
        // There is one pair only: naming a backup for another log replaces it.
        namedBackup_ = {typedWithIt || followedLog_.empty() ? logPath : followedLog_, backup};
        // From here the name counts as offered, so the next call does not take it for a new one
        // and tie it to another log.
        offeredBackupName_ = backup;
    }
    // The same log keeps whatever stands in the field, a name typed just now included.
    if (logPath.empty() || logPath == followedLog_) {
        return;
    }
    followedLog_ = logPath;
    offeredBackupName_ = namedBackup_ && namedBackup_->first == logPath
                             ? namedBackup_->second
                             : DefaultBackupName(logPath, platform_.Folders().PathSeparators());
    window().SetFieldText(kIdBackupPath, offeredBackupName_);
}

void CTarvoliDlg::OnViewAdditions()
{
    // The field's text may end in the note about more pages, which is no path; the first page is.
    View(PagesInField().page);
}

void CTarvoliDlg::OnViewLog()
{
    View(window().FieldText(kIdLogPath));
}

// Serves both slots: the log is picked as an HTML page too.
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
    // A reference into the remembered folders: PagesRequest starts the picker from the old folder,
    // and only a finished pick replaces it.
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
