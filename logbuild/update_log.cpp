#include "logbuild/update_log.h"

#include "formats/text_reader.h"
#include "formats/text_writer.h"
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
        case Ending::CannotReopenBackup:
        case Ending::CannotWriteBackup:
            return paths.backup;
        default:
            return {};
    }
}

// The ending as it is given back, with what it says besides its first line.
Ending Tell(Ending ending, const UpdatePaths& paths, EndingDetail* detail,
            std::int64_t postsAdded = 0)
{
    if (detail != nullptr) {
        detail->file = FileOf(ending, paths);
        detail->postsAdded = postsAdded;
    }
    return ending;
}

// As above, naming the following page that ended the run in place of the additions page.
Ending Tell(Ending ending, const UpdateRun& run, EndingDetail* detail)
{
    Tell(ending, run.paths, detail);
    if (detail != nullptr && run.failedPage != nullptr && detail->file == run.paths.additions) {
        detail->file = *run.failedPage;
    }
    if (detail != nullptr && ending == Ending::PostsShareIdentity) {
        const std::size_t page = run.pages.SharedOnPage();
        if (page > 0) {
            detail->file = run.paths.nextPages[page - 1];
        }
        detail->firstPostAt = run.pages.FirstSharedAt();
        detail->secondPostAt = run.pages.SecondSharedAt();
    }
    return ending;
}

// FillInProperly, saying which field or pair is wrong.
Ending TellWrongInput(WrongInput wrong, EndingDetail* detail)
{
    if (detail != nullptr) {
        detail->wrongInput = wrong;
    }
    return Ending::FillInProperly;
}

// The stages that read, shared by the update and its dry run.
std::optional<Ending> ReadNewPosts(UpdateRun& run)
{
    if (const auto failed = OpenInputs(run)) {
        return failed;
    }
    if (const auto failed = ScanPages(run)) {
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

// Called only when the update ends in success: a failed one has no warning to give.
void TellWarnings(const UpdateRun& run, Warnings* warnings)
{
    if (warnings != nullptr) {
        warnings->AddAll(run.warnings);
    }
}

}  // namespace

Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, Warnings* warnings)
{
    return UpdateLog(fs, additionsPath, logPath, backupPath, UpdateOptions{}, warnings);
}

Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, const UpdateOptions& options, Warnings* warnings,
                 EndingDetail* detail)
{
    const UpdatePaths paths{additionsPath, logPath, backupPath, options.nextPages};
    if (const WrongInput wrong = PathsFit(fs, paths); wrong != WrongInput::None) {
        return TellWrongInput(wrong, detail);
    }
    // A log is never a page: its posts would come back reversed, its header as a post.
    if (const auto failed = RefuseLogAsPage(fs, paths.additions, paths.nextPages)) {
        return Tell(*failed, paths, detail);
    }
    // Held to the end, so that a second run reads the log only after this one replaced it.
    const LockAttempt lock = LockLog(fs, logPath, {&logPath, &backupPath});
    if (const auto failed = EndingOf(lock)) {
        return Tell(*failed, paths, detail);
    }
    UpdateRun run(fs, paths);
    if (const auto failed = ReadNewPosts(run)) {
        return Tell(*failed, run, detail);
    }
    if (run.pages.NewPostCount() == 0) {
        TellWarnings(run, warnings);
        return Tell(Ending::NothingNew, paths, detail);
    }
    if (const auto failed = RefuseGap(run, options)) {
        return *failed;
    }
    if (const auto failed = RewriteLog(run)) {
        return Tell(*failed, paths, detail);
    }
    TellWarnings(run, warnings);
    return Tell(Ending::WritingFinished, paths, detail, run.pages.NewPostCount());
}

PreviewOutcome PreviewUpdate(FileSystem& fs, const std::string& additionsPath,
                             const std::string& logPath, const std::string& backupPath,
                             const UpdateOptions& options, Warnings* warnings, EndingDetail* detail)
{
    const UpdatePaths paths{additionsPath, logPath, backupPath, options.nextPages};
    if (const WrongInput wrong = PathsFit(fs, paths); wrong != WrongInput::None) {
        return TellWrongInput(wrong, detail);
    }
    // A log is never a page: its posts would come back reversed, its header as a post.
    if (const auto failed = RefuseLogAsPage(fs, paths.additions, paths.nextPages)) {
        return Tell(*failed, paths, detail);
    }
    // Nothing is written, so no lock is needed and nothing is cleaned up.
    UpdateRun run(fs, paths);
    if (const auto failed = ReadNewPosts(run)) {
        return Tell(*failed, run, detail);
    }
    UpdatePreview preview;
    preview.postCount = run.pages.NewPostCount();
    if (preview.postCount == 0) {
        TellWarnings(run, warnings);
        return Tell(Ending::NothingNew, paths, detail);
    }
    preview.newestIdLine = run.pages.NewestIdLine();
    preview.oldestIdLine = run.pages.OldestIdLine();
    if (const auto failed = RefuseGap(run, options)) {
        preview.ending = *failed;
    } else if (const auto broken = CopyWithoutWriting(run)) {
        preview.ending = Tell(*broken, run, detail);
    } else {
        TellWarnings(run, warnings);
    }
    return preview;
}

}  // namespace tarvoli
