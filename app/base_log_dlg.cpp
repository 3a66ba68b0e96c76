#include "app/base_log_dlg.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "app/dialog_templates.h"
#include "app/profile_file_name.h"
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

// A file read for the page summary: each read tells how far the reading is, and fails
// once the summary is no longer wanted, so that the check ends early.
class WatchedFile : public File {
public:
    WatchedFile(std::unique_ptr<File> file, ReadControl& control, std::int64_t& total, bool tell)
        : file_(std::move(file)), control_(control), total_(total), tell_(tell)
    {
    }
    std::int64_t Read(char* data, std::size_t size) override
    {
        if (control_.Cancelled()) {
            return -1;
        }
        const std::int64_t n = file_->Read(data, size);
        constexpr std::int64_t kStep = std::int64_t{8} << 20;
        if (tell_ && n > 0 && (total_ + n) / kStep != total_ / kStep) {
            control_.Progress(Filled(kReadingPage, {std::to_string((total_ + n) >> 20)}));
        }
        total_ += n > 0 ? n : 0;
        return n;
    }
    bool Write(const char* data, std::size_t size) override { return file_->Write(data, size); }
    bool Seek(std::int64_t offset) override { return file_->Seek(offset); }
    bool Truncate(std::int64_t size) override { return file_->Truncate(size); }
    bool Sync() override { return file_->Sync(); }
    bool Close() override { return file_->Close(); }
    bool Describe(FileState& state) override { return file_->Describe(state); }

private:
    std::unique_ptr<File> file_;
    ReadControl& control_;
    std::int64_t& total_;
    bool tell_;
};

// Reads, each through a WatchedFile; writes only in the temporary folders it made, as a
// suggestion's trials do.
class WatchedFileSystem : public FileSystem {
public:
    WatchedFileSystem(FileSystem& fs, ReadControl& control) : fs_(fs), control_(control) {}
    std::unique_ptr<File> OpenRead(const std::string& path) override
    {
        auto file = fs_.OpenRead(path);
        if (!file) {
            return nullptr;
        }
        return std::make_unique<WatchedFile>(std::move(file), control_, total_, tell_);
    }
    // Files opened from now on still stop once cancelled, but tell nothing of their reading.
    void StopTelling() { tell_ = false; }
    std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override
    {
        return Temporary(path) ? fs_.CreateReplacement(path) : nullptr;
    }
    std::unique_ptr<ReplacementFile> CreateCopy(const std::string& path,
                                                const std::string& original) override
    {
        return Temporary(path) ? fs_.CreateCopy(path, original) : nullptr;
    }
    bool SameFile(const std::string& a, const std::string& b) override
    {
        return fs_.SameFile(a, b);
    }
    LockAttempt LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override
    {
        return Temporary(path) ? fs_.LockForUpdate(path, wait) : LockAttempt{};
    }
    void RemoveStaleReplacements(const std::string& /*path*/) override {}
    bool IsPseudoFile(const std::string& path) override { return fs_.IsPseudoFile(path); }
    std::string MakeTemporaryFolder() override
    {
        std::string folder = fs_.MakeTemporaryFolder();
        if (!folder.empty()) {
            folders_.push_back(folder);
        }
        return folder;
    }
    bool RemoveFile(const std::string& path) override
    {
        return (Temporary(path) ||
                std::find(folders_.begin(), folders_.end(), path) != folders_.end()) &&
               fs_.RemoveFile(path);
    }

private:
    bool Temporary(const std::string& path) const
    {
        return std::any_of(folders_.begin(), folders_.end(), [&](const std::string& folder) {
            return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
        });
    }

    FileSystem& fs_;
    ReadControl& control_;
    std::int64_t total_ = 0;
    bool tell_ = true;
    std::vector<std::string> folders_;
};

// What profile `slot` of the listed file finds on the page, through the check command's own
// reading of both, so that both tell alike. The texts are made on the window's thread, where
// the platform decodes the page's lines.
class PageSummaryRead : public BackgroundRead {
public:
    using Show = std::function<void(const std::string&, bool done)>;

    PageSummaryRead(FileSystem& fs, std::string profileFile, bool profileFileSigned, int slot,
                    std::string source, ShowProfileLine decode, Show show)
        : fs_(fs),
          profileFile_(std::move(profileFile)),
          profileFileSigned_(profileFileSigned),
          slot_(slot),
          source_(std::move(source)),
          decode_(std::move(decode)),
          show_(std::move(show))
    {
    }

    void Run(ReadControl& control) override
    {
        WatchedFileSystem watched(fs_, control);
        loaded_ = CheckProfileFile(watched, profileFile_, profileFileSigned_, slot_, *check_) ==
                  ProfileLoadResult::Loaded;
        if (loaded_ && check_->findings.empty()) {
            page_ = CheckPage(watched, source_, ReadingRuleOf(check_->profile),
                              check_->profile.pageHeaderLines, check_->utf8);
        }
    }
    void OnProgress(const std::string& text) override { show_(text, false); }
    void OnDone() override { show_(Text(), true); }

private:
    std::string Text() const
    {
        if (!loaded_) {
            return {};
        }
        // A page's line is shown as the profile names are, without its line feed.
        const auto shown = [&](std::string_view bytes) {
            if (!bytes.empty() && bytes.back() == '\n') {
                bytes.remove_suffix(1);
            }
            return decode_(bytes, check_->utf8);
        };
        if (!check_->findings.empty()) {
            const ProfileFinding& finding = check_->findings.front();
            return Filled(kProfileFileAtLine, {CheckLineText(finding.line)}) +
                   ProfileProblemText(finding, shown(finding.bytes));
        }
        if (const auto problem = FirstPageProblem(page_, true, shown(page_.sharedIdLine.view()))) {
            return std::string(kCheckProblem) + *problem;
        }
        return std::string(kCheckPostCount) + std::to_string(page_.postCount) + "\n" +
               Filled(kNewestPostAt, {std::to_string(page_.firstIdLineAt)}) +
               shown(page_.firstIdLine.view());
    }

    FileSystem& fs_;
    std::string profileFile_;
    bool profileFileSigned_;
    int slot_;
    std::string source_;
    ShowProfileLine decode_;
    Show show_;
    bool loaded_ = false;
    std::unique_ptr<ProfileCheck> check_ = std::make_unique<ProfileCheck>();
    PageCheck page_;
};

// Whether a profile finds a post on the page, before a log is made from it.
class PostsCheckRead : public BackgroundRead {
public:
    using Progress = std::function<void(const std::string&)>;
    using Done = std::function<void(bool hasPosts)>;

    // The profile is a copy: the table may change while a cancelled read still runs.
    PostsCheckRead(FileSystem& fs, std::string source, const BoardProfile& profile, bool utf8,
                   Progress progress, Done done)
        : fs_(fs),
          source_(std::move(source)),
          profile_(profile),
          utf8_(utf8),
          progress_(std::move(progress)),
          done_(std::move(done))
    {
    }

    void Run(ReadControl& control) override
    {
        WatchedFileSystem watched(fs_, control);
        hasPosts_ = !CheckPage(watched, source_, ReadingRuleOf(profile_), -1, utf8_,
                               PageExtent::ToFirstPost)
                         .NoPostFound();
    }
    void OnProgress(const std::string& text) override { progress_(text); }
    void OnDone() override { done_(hasPosts_); }

private:
    FileSystem& fs_;
    std::string source_;
    BoardProfile profile_;
    bool utf8_;
    Progress progress_;
    Done done_;
    bool hasPosts_ = false;
};

// 掲示板情報を作る: the page read, profiles suggested from it and each tried on it, until one
// stands. Only the outcome reaches the window's thread, which then asks and writes.
class SuggestionRead : public BackgroundRead {
public:
    using Progress = std::function<void(const std::string&)>;
    using Done = std::function<void(PageRead, const ProvenProfile&)>;

    SuggestionRead(FileSystem& fs, std::string source, Progress progress, Done done)
        : fs_(fs),
          source_(std::move(source)),
          progress_(std::move(progress)),
          done_(std::move(done))
    {
    }

    void Run(ReadControl& control) override
    {
        WatchedFileSystem watched(fs_, control);
        Making making(watched, control);
        proven_ = SuggestProvenProfile(watched, {source_}, SuggestedBy::BaseLogDialog, &making);
        if (proven_.fault == SuggestionFault::PageNotRead) {
            read_ = watched.OpenRead(source_) ? PageRead::CannotRead : PageRead::CannotOpen;
            return;
        }
        read_ = PageRead::Read;
    }
    void OnProgress(const std::string& text) override { progress_(text); }
    void OnDone() override { done_(read_, proven_); }

private:
    FileSystem& fs_;
    std::string source_;
    Progress progress_;
    Done done_;
    // The page's first reading tells its megabytes; then the making is told.
    class Making : public SuggestionControl {
    public:
        Making(WatchedFileSystem& watched, ReadControl& control)
            : watched_(watched), control_(control)
        {
        }
        bool Stopped() const override { return control_.Cancelled(); }
        void PagesRead() override
        {
            // The suggestion may read the page again, the trials again and again:
            // megabytes would only mislead.
            watched_.StopTelling();
            control_.Progress(std::string(kMakingProfile));
        }

    private:
        WatchedFileSystem& watched_;
        ReadControl& control_;
    };

    PageRead read_ = PageRead::CannotRead;
    ProvenProfile proven_;
};

}  // namespace

CBaseLogDlg::CBaseLogDlg(Platform& platform, FileSystem& fs, std::string profileFile,
                         BaseLogStartFolders startFolders, std::string profileFileInUse)
    : platform_(platform),
      fs_(fs),
      profileFile_(std::move(profileFile)),
      profileFileInUse_(std::move(profileFileInUse)),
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
    window().EnableControl(kIdStopReading, false);
    // The file of the last opening, while it is still a profile file; else the default, as
    // at a first start.
    if (!profileFileInUse_.empty() && IsReadableFile(fs_, profileFileInUse_) &&
        !LoadProfileTable(fs_, profileFileInUse_, true, table_, ShownAsNames(platform_))) {
        listedFile_ = profileFileInUse_;
        listedFileSigned_ = true;
        ListProfileNames();
        ShowPageSummary();
        return true;
    }
    table_ = ProfileTable{};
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
        case kIdStopReading:
            OnStopReading();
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
    // Of several dropped files the first is taken and the rest are ignored.
    window().SetFieldText(onPathField ? controlId : kIdSourcePath, paths.front());
    ShowPageSummary();
}

void CBaseLogDlg::OnControlChanged(int controlId)
{
    // The base log's path is left out because PageSummary reads nothing but the source field and
    // the list selection.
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
    if (!profile || source.empty() || baseLog.empty() || source == baseLog) {
        Create(source, baseLog, slot, std::nullopt);
        return;
    }
    // The page may be large or stall: whether it has posts is read off the window's thread,
    // and the create goes on once it is known.
    StartReading(Reading::PostsCheck);
    window().StartRead(std::make_shared<PostsCheckRead>(
        fs_, source, *profile, table_.utf8,
        [this](const std::string& text) { window().SetFieldText(kIdPageSummary, text); },
        [this, source, baseLog, slot](bool hasPosts) {
            EndReading();
            Create(source, baseLog, slot, hasPosts);
        }));
}

void CBaseLogDlg::Create(const std::string& source, const std::string& baseLog, int slot,
                         std::optional<bool> pageHasPosts)
{
    const BoardProfile* profile = nullptr;
    if (slot >= 0 && slot < table_.LoadedCount()) {
        profile = &table_.slots[static_cast<std::size_t>(slot)];
    }
    if (pageHasPosts == false && !MayCreateWithoutPosts(source)) {
        ShowPageSummary();
        return;
    }
    // Asked only about a file that is there and that the save picker has not asked about;
    // a "no" goes back to the dialog as it stood.
    if (baseLog != confirmedLog_ && IsReadableFile(fs_, baseLog) &&
        window().ShowMessage(kConfirmInitialiseLog, MessageStyle::OkCancelInformation) ==
            MessageChoice::Cancel) {
        // The check's reading took the summary's place.
        if (pageHasPosts.has_value()) {
            ShowPageSummary();
        }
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
    if (IsSuccess(created.ending) && pageHasPosts == true) {
        OfferToAddPagePosts(sourcePath_, baseLogPath_);
    }
}

void CBaseLogDlg::StartReading(Reading reading)
{
    window().CancelRead();
    reading_ = reading;
    window().SetFieldText(kIdPageSummary, Filled(kReadingPage, {"0"}));
    window().EnableControl(kIdStopReading, true);
}

void CBaseLogDlg::EndReading()
{
    reading_ = Reading::None;
    window().EnableControl(kIdStopReading, false);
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
    window().CancelRead();
    EndReading();
    const std::string source = window().FieldText(kIdSourcePath);
    const int slot = window().ListSelection(kIdProfileList);
    if (source.empty() || slot < 0 || slot >= table_.LoadedCount()) {
        window().SetFieldText(kIdPageSummary, "");
        return;
    }
    StartReading(Reading::Summary);
    window().StartRead(std::make_shared<PageSummaryRead>(
        fs_, listedFile_, listedFileSigned_, slot, source, ShownAsNames(platform_),
        [this](const std::string& text, bool done) {
            if (done) {
                EndReading();
            }
            window().SetFieldText(kIdPageSummary, text);
        }));
}

void CBaseLogDlg::OnStopReading()
{
    const bool suggesting = reading_ == Reading::Suggestion;
    window().CancelRead();
    EndReading();
    window().SetFieldText(kIdPageSummary,
                          suggesting ? kMakingProfileCancelled : kPageReadCancelled);
}

void CBaseLogDlg::OnBrowseSource()
{
    PickInto(kIdSourcePath, PickMode::MustExist, startFolders_.source);
    // Also runs after a cancelled pick; the field is unchanged then and the summary is merely
    // worked out again.
    ShowPageSummary();
}

void CBaseLogDlg::OnBrowseBaseLog()
{
    if (auto picked = PickInto(kIdBaseLogPath, PickMode::NewFile, startFolders_.baseLog)) {
        // OnOK skips its question while the field still equals this path. Editing the field after
        // the pick makes the two differ, and an empty optional equals no string, so in both cases
        // an existing file is asked about. A cancelled pick keeps the earlier path.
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
    StartReading(Reading::Suggestion);
    window().StartRead(std::make_shared<SuggestionRead>(
        fs_, source,
        [this](const std::string& text) { window().SetFieldText(kIdPageSummary, text); },
        [this, source](PageRead read, const ProvenProfile& proven) {
            EndReading();
            OfferSuggestion(source, read, proven);
            ShowPageSummary();
        }));
}

void CBaseLogDlg::OfferSuggestion(const std::string& source, PageRead read,
                                  const ProvenProfile& proven)
{
    switch (read) {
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
    if (proven.fault) {
        window().ShowMessage(MessageOf(*proven.fault), MessageStyle::OkError);
        return;
    }
    if (!proven.file) {
        window().ShowMessage(NotProvenText(proven, {source}, ShownAsNames(platform_)),
                             MessageStyle::OkError);
        return;
    }
    // What the profile finds is read before anything is written; いいえ writes nothing.
    if (window().ShowMessage(TrialReportText(proven, {source}, ShownAsNames(platform_)) + '\n' +
                                 std::string(kAskSaveSuggestedProfile),
                             MessageStyle::YesNoQuestion) == MessageChoice::Cancel) {
        return;
    }
    PickRequest request;
    request.mode = PickMode::NewFile;
    request.filter = kProfileFileFilter;
    request.defaultExtension = kProfileFileExtension;
    // Beside bbs.tvl, where the next opening looks for profiles of the user's own.
    const bool settingsFolder =
        !startFolders_.profiles.empty() && platform_.Folders().IsFolder(startFolders_.profiles);
    request.initialFolder = settingsFolder ? startFolders_.profiles : StartIn({});
    request.initialName = ProposedProfileFileName(
        proven.utf8 ? proven.title : platform_.DecodeProfileName(proven.title));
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
    window().ShowMessage(std::string(kProfileFileSaved) + '\n' + *picked,
                         MessageStyle::OkInformation);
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

// Adds the names in slot order and skips none, so that entry 2 of the list is slot 2 of the table.
// OnOK and PageSummary use the list index that way; sorting or filtering here would make them pick
// the wrong profile.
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

// Serves both path fields. A cancelled pick leaves the field alone, and the returned path lets
// OnBrowseBaseLog remember what was confirmed.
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

// Calls with {} take the documents folder, as both profile-file pickers do.
std::string CBaseLogDlg::StartIn(const std::string& folder)
{
    return folder.empty() ? platform_.Folders().DocumentsFolder() : folder;
}

}  // namespace tarvoli
