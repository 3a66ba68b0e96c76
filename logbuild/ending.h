#pragma once

#include <optional>
#include <string_view>

#include "formats/profile_file.h"

namespace tarvoli {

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
    // Create
    BaseLogCreated,
    CannotOpenFile,
    SourceNotCorrect,
    CannotReadSource,
    LogExists,
    // Profile files
    CannotOpenProfileFile,
    NotProfileFile,
};

// The message text, UTF-8.
std::string_view MessageOf(Ending ending);

// True for the endings after which the command did its job.
bool IsSuccess(Ending ending);

// How a load of a profile file ends when it fails: a file the user picked (`picked`), or
// bbs.tvl beside the program. Nothing for a load that succeeded.
std::optional<Ending> EndingOf(ProfileLoadResult result, bool picked);

}  // namespace tarvoli
