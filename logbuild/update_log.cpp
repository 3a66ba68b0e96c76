#include "logbuild/update_log.h"

#include "formats/log_header.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "logbuild/find_new_posts.h"
#include "logbuild/input_states.h"
#include "logbuild/log_lock.h"
#include "logbuild/rewrite_log.h"

namespace tarvoli {

namespace {

// Equal texts, or two texts that name one existing file.
bool SamePath(FileSystem& fs, const std::string& a, const std::string& b)
{
    return SameLine(a, b) || fs.SameFile(a, b);
}

// A following page is one more additions file: it must differ from every other path.
bool NextPagesFit(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                  const std::string& backupPath, const std::vector<std::string>& nextPages)
{
    for (std::size_t i = 0; i < nextPages.size(); ++i) {
        const std::string& page = nextPages[i];
        if (page.empty() || SamePath(fs, page, additionsPath) || SamePath(fs, page, logPath) ||
            SamePath(fs, page, backupPath)) {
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

}  // namespace

Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, Warnings* warnings)
{
    return UpdateLog(fs, additionsPath, logPath, backupPath, UpdateOptions{}, warnings);
}

Ending UpdateLog(FileSystem& fs, const std::string& additionsPath, const std::string& logPath,
                 const std::string& backupPath, const UpdateOptions& options, Warnings* warnings)
{
    if (additionsPath.empty() || logPath.empty() || backupPath.empty()) {
        return Ending::FillInProperly;
    }
    if (SamePath(fs, backupPath, logPath) || SamePath(fs, backupPath, additionsPath) ||
        SamePath(fs, logPath, additionsPath) ||
        !NextPagesFit(fs, additionsPath, logPath, backupPath, options.nextPages)) {
        return Ending::FillInProperly;
    }
    // Held to the end, so that a second run reads the log only after this one replaced it.
    // A run that writes nothing needs no lock, and cleans up nothing.
    LockAttempt lock;
    if (options.preview == nullptr) {
        lock = LockLog(fs, logPath, {&logPath, &backupPath});
        if (!lock) {
            return EndingOf(lock);
        }
    }
    const auto additionsFile = fs.OpenRead(additionsPath);
    if (!additionsFile) {
        return Ending::CannotOpenAdditions;
    }
    const auto logFile = fs.OpenRead(logPath);
    if (!logFile) {
        return Ending::CannotOpenLog;
    }
    InputStates inputs;
    if (const Ending taken = inputs.Take(*additionsFile, *logFile);
        taken != Ending::WritingFinished) {
        return taken;
    }
    LogHeader header;
    {
        TextReader log(*logFile);
        switch (ReadLogHeader(log, header)) {
            case LogHeaderResult::NotLog:
                return Ending::WrongLog;
            case LogHeaderResult::ReadError:
                return Ending::CannotReadLog;
            case LogHeaderResult::Read:
                break;
        }
    }
    TextReader additions(*additionsFile);
    NewPostScan scan;
    FindNewPosts(additions, header, scan);
    if (additions.Failed()) {
        return Ending::CannotReadAdditions;
    }
    if (!scan.markerSeen) {
        return Ending::UnsupportedFile;
    }
    PageList pages(additions, scan);
    for (const std::string& next : options.nextPages) {
        if (const Ending added = pages.AddNextPage(fs, next, header, inputs);
            added != Ending::WritingFinished) {
            return added;
        }
    }
    // Said only when the update goes on to a success.
    Warnings found;
    if (const Ending settled = pages.Settle(*logFile, header, options.preview != nullptr, &found);
        settled != Ending::WritingFinished) {
        return settled;
    }
    Ending ending = Ending::NothingNew;
    if (pages.NewPostCount() > 0 && options.preview != nullptr) {
        *options.preview = pages.Preview();
        ending = Ending::WritingFinished;
    } else if (pages.NewPostCount() > 0) {
        ending = RewriteLog(fs, pages.ToCopy(), *logFile, logPath, backupPath, header,
                            pages.NewestIdLine(), inputs, warnings);
    }
    if (warnings != nullptr && IsSuccess(ending)) {
        found.ForEach([&](Warning warning) { warnings->Add(warning); });
    }
    return ending;
}

}  // namespace tarvoli
