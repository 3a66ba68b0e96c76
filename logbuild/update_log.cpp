#include "logbuild/update_log.h"

#include "logbuild/log_lock.h"
#include "logbuild/rewrite_log.h"
#include "logbuild/same_path.h"
#include "logbuild/update_run.h"

namespace tarvoli {

namespace {

// Every path given, each naming a file of its own; a following page is one more additions
// file.
bool PathsFit(FileSystem& fs, const UpdatePaths& paths)
{
    if (paths.additions.empty() || paths.log.empty() || paths.backup.empty()) {
        return false;
    }
    if (SamePath(fs, paths.backup, paths.log) || SamePath(fs, paths.backup, paths.additions) ||
        SamePath(fs, paths.log, paths.additions)) {
        return false;
    }
    const std::vector<std::string>& nextPages = paths.nextPages;
    for (std::size_t i = 0; i < nextPages.size(); ++i) {
        const std::string& page = nextPages[i];
        if (page.empty() || SamePath(fs, page, paths.additions) || SamePath(fs, page, paths.log) ||
            SamePath(fs, page, paths.backup)) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (SamePath(fs, page, nextPages[j])) {
                return false;
            }
        }
    }
    return true;
}

// The stages that read, shared by the update and its dry run.
std::optional<Ending> ReadNewPosts(UpdateRun& run, bool preview)
{
    if (const auto failed = OpenInputs(run)) {
        return failed;
    }
    if (const auto failed = ScanPages(run)) {
        return failed;
    }
    return SettleNewPosts(run, preview);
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
                 const std::string& backupPath, const UpdateOptions& options, Warnings* warnings)
{
    const UpdatePaths paths{additionsPath, logPath, backupPath, options.nextPages};
    if (!PathsFit(fs, paths)) {
        return Ending::FillInProperly;
    }
    // Held to the end, so that a second run reads the log only after this one replaced it.
    const LockAttempt lock = LockLog(fs, logPath, {&logPath, &backupPath});
    if (const auto failed = EndingOf(lock)) {
        return *failed;
    }
    UpdateRun run(fs, paths);
    if (const auto failed = ReadNewPosts(run, false)) {
        return *failed;
    }
    if (run.pages.NewPostCount() == 0) {
        TellWarnings(run, warnings);
        return Ending::NothingNew;
    }
    if (const auto failed = RewriteLog(run)) {
        return *failed;
    }
    TellWarnings(run, warnings);
    return Ending::WritingFinished;
}

PreviewOutcome PreviewUpdate(FileSystem& fs, const std::string& additionsPath,
                             const std::string& logPath, const std::string& backupPath,
                             const UpdateOptions& options, Warnings* warnings)
{
    const UpdatePaths paths{additionsPath, logPath, backupPath, options.nextPages};
    if (!PathsFit(fs, paths)) {
        return Ending::FillInProperly;
    }
    // Nothing is written, so no lock is needed and nothing is cleaned up.
    UpdateRun run(fs, paths);
    if (const auto failed = ReadNewPosts(run, true)) {
        return *failed;
    }
    TellWarnings(run, warnings);
    UpdatePreview preview;
    preview.postCount = run.pages.NewPostCount();
    if (preview.postCount == 0) {
        return Ending::NothingNew;
    }
    preview.newestIdLine = run.pages.NewestIdLine();
    preview.oldestIdLine = run.pages.OldestIdLine();
    return preview;
}

}  // namespace tarvoli
