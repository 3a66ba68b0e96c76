#pragma once

#include <string_view>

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

}  // namespace tarvoli
