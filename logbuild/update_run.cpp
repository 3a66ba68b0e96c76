/*
 * Takes an update from its file names to a settled list of new posts, in stages that share one
 * UpdateRun. OpenInputs comes first, because the later stages use the open files, the header and
 * the reading rule it sets. One of ScanPages and ScanThreadPages follows, then SettleNewPosts. A
 * stage that returns an ending stops the run; nullopt lets it go on.
 */
#include "logbuild/update_run.h"

#include "formats/text_reader.h"
#include "logbuild/known_posts.h"

namespace tarvoli {

std::optional<Ending> OpenInputs(UpdateRun& run)
{
    run.additions = run.fs.OpenRead(run.paths.additions);
    if (!run.additions) {
        return EndingOfUnopened(run.fs, run.paths.additions, Ending::CannotOpenAdditions);
    }
    run.log = run.fs.OpenRead(run.paths.log);
    if (!run.log) {
        // A pseudo file names the file it is about, as a following page does.
        run.failedPage = &run.paths.log;
        return EndingOfUnopened(run.fs, run.paths.log, Ending::CannotOpenLog);
    }
    if (const auto failed = run.inputs.Take(*run.additions, *run.log)) {
        return failed;
    }
    TextReader log(*run.log);
    if (const auto failed = EndingOf(ReadLogHeader(log, run.header))) {
        return failed;
    }
    // The rule is drawn from the header, so it has to be set before the search for a first post;
    // Threaded() reads it too.
    run.rule = ReadingRuleOf(run.header);
    bool holdsPosts = true;
    if (!ReadLogHoldsPosts(log, run.rule, run.header, holdsPosts)) {
        return Ending::CannotReadLog;
    }
    run.pages.ForLogHoldingPosts(holdsPosts);
    return std::nullopt;
}

std::optional<Ending> ScanPages(UpdateRun& run)
{
    if (const auto failed = run.pages.Scan(*run.additions, run.rule, run.header)) {
        return failed;
    }
    for (const std::string& path : run.paths.nextPages) {
        // Set before the open, so that a failure at any step of this page leaves its name behind.
        // It points into paths.nextPages, which has to outlive its use.
        run.failedPage = &path;
        auto page = run.fs.OpenRead(path);
        if (!page) {
            return EndingOfUnopened(run.fs, path, Ending::CannotOpenAdditions);
        }
        if (const auto failed = run.inputs.TakeNextPage(*page)) {
            return failed;
        }
        if (const auto failed = run.pages.Scan(std::move(page), run.rule, run.header)) {
            return failed;
        }
    }
    // Reached once the following pages are all scanned: a later failure is then not put down to
    // the last of them.
    run.failedPage = nullptr;
    return std::nullopt;
}

std::optional<Ending> ScanThreadPages(UpdateRun& run)
{
    if (const auto failed = run.threads.Scan(*run.additions, run.rule)) {
        return failed;
    }
    for (const std::string& path : run.paths.nextPages) {
        run.failedPage = &path;
        auto page = run.fs.OpenRead(path);
        if (!page) {
            return Ending::CannotOpenAdditions;
        }
        if (const auto failed = run.inputs.TakeNextPage(*page)) {
            return failed;
        }
        if (const auto failed = run.threads.Scan(std::move(page), run.rule)) {
            return failed;
        }
    }
    run.failedPage = nullptr;
    return std::nullopt;
}

std::optional<Ending> SettleNewPosts(UpdateRun& run)
{
    // The list settled here has to be the one that was scanned. UpdateRun's counts and identifying
    // lines choose by the same test.
    if (run.Threaded()) {
        return run.threads.Settle(*run.log, run.rule, run.warnings);
    }
    return run.pages.Settle(*run.log, run.rule, run.header, run.warnings);
}

}  // namespace tarvoli
