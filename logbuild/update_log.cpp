#include "logbuild/update_log.h"

#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "logbuild/backup_check.h"
#include "logbuild/backup_generations.h"
#include "logbuild/log_lock.h"
#include "logbuild/old_log_copy.h"
#include "logbuild/page_check.h"
#include "logbuild/post_copy.h"
#include "logbuild/rewrite_log.h"
#include "logbuild/same_path.h"
#include "logbuild/update_run.h"

namespace tarvoli {

namespace {

// Every path given, each naming a file of its own; a following page is one more additions
// file. None when they fit, else the first field or pair that does not.
WrongInput PathsFit(FileSystem& fs, const UpdatePaths& paths)
{
    if (paths.additions.empty()) {
        return WrongInput::AdditionsEmpty;
    }
    if (paths.log.empty()) {
        return WrongInput::LogEmpty;
    }
    if (paths.backup.empty()) {
        return WrongInput::BackupEmpty;
    }
    if (SamePath(fs, paths.backup, paths.log)) {
        return WrongInput::BackupIsLog;
    }
    if (SamePath(fs, paths.backup, paths.additions)) {
        return WrongInput::BackupIsAdditions;
    }
    if (SamePath(fs, paths.log, paths.additions)) {
        return WrongInput::LogIsAdditions;
    }
    const std::vector<std::string>& nextPages = paths.nextPages;
    for (std::size_t i = 0; i < nextPages.size(); ++i) {
        const std::string& page = nextPages[i];
        if (page.empty()) {
            return WrongInput::NextPageEmpty;
        }
        if (SamePath(fs, page, paths.additions) || SamePath(fs, page, paths.log) ||
            SamePath(fs, page, paths.backup)) {
            return WrongInput::NextPageRepeated;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (SamePath(fs, page, nextPages[j])) {
                return WrongInput::NextPageRepeated;
            }
        }
    }
    return WrongInput::None;
}

// The file an ending of the update is about; empty for the endings about none.
std::string FileOf(Ending ending, const UpdatePaths& paths)
{
    switch (ending) {
        case Ending::CannotOpenAdditions:
        case Ending::UnsupportedFile:
        case Ending::AdditionsBroken:
        case Ending::CannotReadAdditions:
        case Ending::AdditionsChanged:
        case Ending::PostsShareIdentity:
        case Ending::PseudoFile:
            return paths.additions;
        case Ending::CannotOpenLog:
        case Ending::WrongLog:
        case Ending::CannotOpenLogForWriting:
        case Ending::NoFooter:
        case Ending::CannotReadLog:
        case Ending::CannotWriteLog:
        case Ending::LogBusy:
        case Ending::FolderUnreadable:
        case Ending::LogChanged:
            return paths.log;
        case Ending::CannotOpenBackup:
        case Ending::BackupOfAnotherLog:
        case Ending::CannotReopenBackup:
        case Ending::CannotWriteBackup:
            return paths.backup;
        default:
            return {};
    }
}

// The outcome of an ending, naming the file it is about.
UpdateOutcome Ended(Ending ending, const UpdatePaths& paths)
{
    UpdateOutcome outcome;
    outcome.ending = ending;
    outcome.detail.file = FileOf(ending, paths);
    return outcome;
}

// As above, naming the following page that ended the run in place of the additions page.
UpdateOutcome Ended(Ending ending, const UpdateRun& run)
{
    UpdateOutcome outcome = Ended(ending, run.paths);
    if (run.failedPage != nullptr && outcome.detail.file == run.paths.additions) {
        outcome.detail.file = *run.failedPage;
    }
    if (ending == Ending::PostsShareIdentity) {
        const std::size_t page = run.pages.SharedOnPage();
        if (page > 0) {
            outcome.detail.file = run.paths.nextPages[page - 1];
        }
        outcome.detail.firstPostAt = run.pages.FirstSharedAt();
        outcome.detail.secondPostAt = run.pages.SecondSharedAt();
    }
    return outcome;
}

// FillInProperly, saying which field or pair is wrong.
UpdateOutcome WronglyFilledIn(WrongInput wrong)
{
    UpdateOutcome outcome;
    outcome.ending = Ending::FillInProperly;
    outcome.detail.wrongInput = wrong;
    return outcome;
}

// A log is never a page: its posts would come back reversed, its header as a post.
std::optional<UpdateOutcome> RefusePages(FileSystem& fs, const UpdatePaths& paths)
{
    const std::optional<RefusedPage> refused =
        RefuseLogAsPage(fs, paths.additions, paths.nextPages);
    if (!refused) {
        return std::nullopt;
    }
    UpdateOutcome outcome = Ended(refused->ending, paths);
    if (refused->ending == Ending::PageIsLog) {
        outcome.logGivenAsPage = refused->path;
    }
    return outcome;
}

// An ending met once the new posts were known: the outcome tells them too.
UpdateOutcome EndedWithPosts(Ending ending, const UpdateRun& run, bool preview)
{
    UpdateOutcome outcome = Ended(ending, run);
    outcome.newPostCount = run.NewPostCount();
    outcome.newestIdLine = run.NewestIdLine();
    if (preview) {
        outcome.oldestIdLine = run.OldestIdLine();
    }
    return outcome;
}

// A success is told with its warnings: a failed update has none to give.
UpdateOutcome Succeeded(Ending ending, const UpdateRun& run, bool preview)
{
    UpdateOutcome outcome = ending == Ending::NothingNew ? Ended(ending, run.paths)
                                                         : EndedWithPosts(ending, run, preview);
    outcome.warnings = run.warnings;
    return outcome;
}

// The paths that do not fit, or a page that is refused before anything is read.
std::optional<UpdateOutcome> RefuseInputs(FileSystem& fs, const UpdatePaths& paths)
{
    if (const WrongInput wrong = PathsFit(fs, paths); wrong != WrongInput::None) {
        return WronglyFilledIn(wrong);
    }
    return RefusePages(fs, paths);
}

// A gap is told with the titles of the page and the log, read when the command is over, so
// that the front end need not read them itself.
UpdateOutcome WithTitles(FileSystem& fs, const UpdatePaths& paths, UpdateOutcome outcome)
{
    if (outcome.ending == Ending::GapNotAccepted) {
        outcome.titles = TitlesOf(fs, paths.additions, paths.log);
    }
    return outcome;
}

// The stages that read, shared by the update and its dry run.
std::optional<Ending> ReadNewPosts(UpdateRun& run)
{
    if (const auto failed = OpenInputs(run)) {
        return failed;
    }
    if (const auto failed = run.Threaded() ? ScanThreadPages(run) : ScanPages(run)) {
        return failed;
    }
    return SettleNewPosts(run);
}

// A gap that the user has not accepted is refused before anything is written: once the log
// names a newer post, the posts between can no longer be added.
std::optional<Ending> RefuseGap(const UpdateRun& run, const UpdateOptions& options)
{
    if (run.warnings.Has(Warning::PostsMayBeMissing) && !options.acceptGap) {
        return Ending::GapNotAccepted;
    }
    return std::nullopt;
}

// The file at the backup's name is replaced only when it is this log's backup, or the user
// allows it: another log's backup may be the only one it has.
std::optional<Ending> RefuseOthersBackup(UpdateRun& run, const UpdateOptions& options)
{
    if (options.forceBackup) {
        return std::nullopt;
    }
    switch (CheckBackupOf(run.fs, *run.log, run.paths.backup)) {
        case BackupCheck::NoFile:
        case BackupCheck::OfThisLog:
            return std::nullopt;
        case BackupCheck::OfAnotherLog:
        case BackupCheck::NotLog:
            return Ending::BackupOfAnotherLog;
        case BackupCheck::CannotReadBackup:
            return Ending::CannotOpenBackup;
        case BackupCheck::CannotReadLog:
            break;
    }
    return Ending::CannotReadLog;
}

// A file that takes every write and keeps nothing: the dry run's copy goes there.
class DiscardedFile : public File {
public:
    std::int64_t Read(char*, std::size_t) override { return 0; }
    bool Write(const char*, std::size_t) override { return true; }
    bool Seek(std::int64_t) override { return true; }
    bool Truncate(std::int64_t) override { return true; }
    bool Sync() override { return true; }
    bool Close() override { return true; }
    bool Describe(FileState&) override { return false; }
};

// Reads what the rewrite reads, as it reads it: the old log up to its footer, then the new
// posts; gives the failure the rewrite would meet there.
std::optional<Ending> CopyWithoutWriting(UpdateRun& run)
{
    DiscardedFile discarded;
    TextWriter out(discarded);
    if (!run.log->Seek(0)) {
        return Ending::CannotReadLog;
    }
    TextReader oldLog(*run.log);
    const OldLogCopy copied = CopyOldLog(oldLog, out, run.header, false);
    if (const auto* failed = std::get_if<Ending>(&copied)) {
        return *failed;
    }
    return CopyNewPosts(run, out);
}

// Everything the update and its dry run decide before anything is written, in one place,
// so that a dry run ends as the update would: the outcome when the run ends there.
std::optional<UpdateOutcome> EndBeforeWriting(UpdateRun& run, const UpdateOptions& options,
                                              bool preview)
{
    if (const auto failed = ReadNewPosts(run)) {
        return Ended(*failed, run);
    }
    if (run.NewPostCount() == 0) {
        return Succeeded(Ending::NothingNew, run, preview);
    }
    if (const auto failed = RefuseGap(run, options)) {
        return EndedWithPosts(*failed, run, preview);
    }
    if (const auto failed = RefuseOthersBackup(run, options)) {
        return EndedWithPosts(*failed, run, preview);
    }
    return std::nullopt;
}

UpdateOutcome Update(FileSystem& fs, const UpdatePaths& paths, const UpdateOptions& options)
{
    const bool preview = false;
    if (auto refused = RefuseInputs(fs, paths)) {
        return *refused;
    }
    // Held to the end, so that a second run reads the log only after this one replaced it.
    const LockAttempt lock = LockLog(fs, paths.log, {&paths.log, &paths.backup});
    if (const auto failed = EndingOf(lock)) {
        return Ended(*failed, paths);
    }
    // A run killed while it moved the older backups on left its copies beside them.
    for (std::int32_t age = 1; age < options.keptBackups; ++age) {
        fs.RemoveStaleReplacements(BackupGenerationPath(paths.backup, age));
    }
    UpdateRun run(fs, paths);
    if (auto ended = EndBeforeWriting(run, options, preview)) {
        return *ended;
    }
    run.keptBackups = options.keptBackups;
    if (const auto failed = RewriteLog(run)) {
        UpdateOutcome outcome = EndedWithPosts(*failed, run, preview);
        outcome.detail.backupReplaced = run.backupReplaced;
        return outcome;
    }
    UpdateOutcome outcome = Succeeded(Ending::WritingFinished, run, preview);
    outcome.detail.postsAdded = outcome.newPostCount;
    return outcome;
}

UpdateOutcome Preview(FileSystem& fs, const UpdatePaths& paths, const UpdateOptions& options)
{
    const bool preview = true;
    if (auto refused = RefuseInputs(fs, paths)) {
        return *refused;
    }
    // Nothing is written, so no lock is needed and nothing is cleaned up.
    UpdateRun run(fs, paths);
    if (auto ended = EndBeforeWriting(run, options, preview)) {
        return *ended;
    }
    if (const auto failed = CopyWithoutWriting(run)) {
        return EndedWithPosts(*failed, run, preview);
    }
    return Succeeded(Ending::WritingFinished, run, preview);
}

// A file that could not be opened or replaced: why, as the system tells it.
UpdateOutcome WithReason(FileSystem& fs, UpdateOutcome outcome)
{
    const Ending e = outcome.ending;
    if (!outcome.detail.file.empty() &&
        (e == Ending::CannotOpenAdditions || e == Ending::CannotOpenLog ||
         e == Ending::CannotOpenLogForWriting || e == Ending::CannotOpenBackup)) {
        outcome.detail.unopened = fs.WhyUnopened(outcome.detail.file);
    }
    return outcome;
}

}  // namespace

UpdateOutcome UpdateLog(FileSystem& fs, const std::string& additionsPath,
                        const std::string& logPath, const std::string& backupPath,
                        const UpdateOptions& options)
{
    const UpdatePaths paths{additionsPath, logPath, backupPath, options.nextPages};
    // After the run, as a front end would read them: the lock is let go and the files closed.
    return WithReason(fs, WithTitles(fs, paths, Update(fs, paths, options)));
}

UpdateOutcome PreviewUpdate(FileSystem& fs, const std::string& additionsPath,
                            const std::string& logPath, const std::string& backupPath,
                            const UpdateOptions& options)
{
    const UpdatePaths paths{additionsPath, logPath, backupPath, options.nextPages};
    return WithReason(fs, WithTitles(fs, paths, Preview(fs, paths, options)));
}

}  // namespace tarvoli
