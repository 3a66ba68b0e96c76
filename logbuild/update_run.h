#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/log_header.h"
#include "formats/reading_rule.h"
#include "logbuild/ending.h"
#include "logbuild/input_states.h"
#include "logbuild/page_list.h"
#include "logbuild/thread_list.h"
#include "logbuild/warning.h"
#include "system/file_system.h"

namespace tarvoli {

// The files an update is given, by name.
struct UpdatePaths {
    const std::string& additions;
    const std::string& log;
    const std::string& backup;
    // The board's following pages, saved with the additions page, in order.
    const std::vector<std::string>& nextPages;
};

// One update on its way: what it opened and what it learnt of it. Each stage takes the run
// and gives a failure, or nothing; only the command chooses how a run that got through
// ends.
struct UpdateRun {
    UpdateRun(FileSystem& fileSystem, const UpdatePaths& names) : fs(fileSystem), paths(names) {}

    FileSystem& fs;
    UpdatePaths paths;
    std::unique_ptr<File> additions;
    std::unique_ptr<File> log;
    InputStates inputs;
    LogHeader header;
    ReadingRule rule;  // the header's
    PageList pages;
    ThreadList threads;  // in place of the pages' list, for a log whose replies are posts
    // The following page that ended the run, when one did: the ending names it.
    const std::string* failedPage = nullptr;
    // Told only when the update ends in success.
    Warnings warnings;
    // How many backups the update keeps.
    std::int32_t keptBackups = 1;
    // A failed rewrite: the backup's name holds a copy of the log by then.
    bool backupReplaced = false;

    // The log reads each reply of a thread board as a post of its own.
    bool Threaded() const { return rule.replies.perPost; }
    // What the settled list found, of whichever kind the log reads.
    std::int64_t NewPostCount() const
    {
        return Threaded() ? threads.NewPostCount() : pages.NewPostCount();
    }
    const LineBuffer& NewestIdLine() const
    {
        return Threaded() ? threads.NewestIdLine() : pages.NewestIdLine();
    }
    const PostIdentity& NewestIdentity() const
    {
        return Threaded() ? threads.NewestIdentity() : pages.NewestIdentity();
    }
    const LineBuffer& OldestIdLine() const
    {
        return Threaded() ? threads.OldestIdLine() : pages.OldestIdLine();
    }
};

// Opens the additions page and the log, notes their states, reads the log's header and tells
// the pages whether the log holds a post.
std::optional<Ending> OpenInputs(UpdateRun& run);

// Scans the additions page, then opens and scans each following page, noting its state.
std::optional<Ending> ScanPages(UpdateRun& run);

// Scans the pages as ScanPages does, for a log whose replies are posts (see ThreadList).
std::optional<Ending> ScanThreadPages(UpdateRun& run);

// Decides which posts of the pages are new (see PageList::Settle, ThreadList::Settle).
std::optional<Ending> SettleNewPosts(UpdateRun& run);

}  // namespace tarvoli
