#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/log_header.h"
#include "formats/profile_file.h"
#include "system/file_system.h"

namespace tarvoli {

enum class BackupOutcome;  // logbuild/backup.h

// How a command ended; each ending has one message that the user sees.
enum class Ending {
    // Update
    WritingFinished,
    NothingNew,
    FillInProperly,
    CannotOpenAdditions,
    CannotOpenLog,
    WrongLog,
    UnsupportedFile,
    CannotOpenBackup,
    CannotReopenBackup,
    CannotOpenLogForWriting,
    NoFooter,
    AdditionsBroken,
    CannotReadAdditions,
    CannotReadLog,
    CannotWriteBackup,
    CannotWriteLog,
    LogBusy,
    FolderUnreadable,
    AdditionsChanged,
    LogChanged,
    // None of the log's posts is on the pages, and the user did not accept the gap.
    GapNotAccepted,
    // The additions page or a following page is a log.
    PageIsLog,
    // Two posts of one page have one identity but differ.
    PostsShareIdentity,
    // A page, a log or a source is a file of a pseudo file system (procfs, sysfs...), which a
    // read may never finish.
    PseudoFile,
    // The file at the backup's name is not a backup of this log (another log's, or no log),
    // and the user did not allow it to be replaced.
    BackupOfAnotherLog,
    // Create
    BaseLogCreated,
    CannotOpenFile,
    SourceNotCorrect,
    CannotReadSource,
    LogExists,
    SourceIsLog,
    // Profile files
    CannotOpenProfileFile,
    NotProfileFile,
    ProfileFileFaulty,
};

// The message text, UTF-8.
std::string_view MessageOf(Ending ending);

// Which field, or which pair of fields, an ending of FillInProperly is about.
enum class WrongInput {
    None,
    AdditionsEmpty,
    LogEmpty,
    BackupEmpty,
    NextPageEmpty,
    BackupIsLog,
    BackupIsAdditions,
    LogIsAdditions,
    NextPageRepeated,  // a next page names the additions, the log, the backup or another one
    SourceEmpty,
    BaseLogEmpty,
    BaseLogIsSource,
    NoProfile,
};

// What an ending says besides its first line.
struct EndingDetail {
    WrongInput wrongInput = WrongInput::None;
    // The file an ending about one file is about; empty when it is about none.
    std::string file;
    // WritingFinished: the posts appended.
    std::int64_t postsAdded = 0;
    // A failed update: the backup had been replaced by a copy of the log as it is.
    bool backupReplaced = false;
    // A file that could not be opened: why, where the system told.
    Unopened unopened = Unopened::Unknown;
    // PostsShareIdentity: the two posts, by the line numbers of their marker lines.
    std::int64_t firstPostAt = 0;
    std::int64_t secondPostAt = 0;
};

// The whole message: the ending's text with what `detail` adds, each on a line of its own
// right after the first, so that a message of two lines keeps its last line last.
std::string MessageOf(Ending ending, const EndingDetail& detail);

// True for the endings after which the command did its job.
bool IsSuccess(Ending ending);

// How a load of a profile file ends when it fails: a file the user picked (`picked`), or
// bbs.tvl beside the program. Nothing for a load that succeeded.
std::optional<Ending> EndingOf(ProfileLoadResult result, bool picked);

// The message of a profile load that ended with `ending`: for a file with a fault, the
// ending's text, then the line by its number and `shownLine` (its text as the screen shows
// it), then what is wrong there.
std::string ProfileLoadMessage(Ending ending, const ProfileFileFault& fault,
                               std::string_view shownLine);

// How a command ends whose file at `path` could not be opened for reading: PseudoFile for a
// file of a pseudo file system, which the system refuses to read, `otherwise` for the rest.
Ending EndingOfUnopened(FileSystem& fs, const std::string& path, Ending otherwise);

// How a command ends whose lock was not had; nothing when it holds the lock.
std::optional<Ending> EndingOf(const LockAttempt& attempt);

// How an update ends when the log's header cannot be read; nothing when it was read.
std::optional<Ending> EndingOf(LogHeaderResult result);

// How an update ends when a step of the backup failed; nothing when it went on.
std::optional<Ending> EndingOf(BackupOutcome outcome);

}  // namespace tarvoli
