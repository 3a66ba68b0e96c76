/*
 * Turns what a step of a command reported into an Ending, and an Ending into the text the user
 * reads. The EndingOf overloads map the result of a profile load, a lock attempt, a header read or
 * a backup step to the ending its failure gives, or to nothing when the command may go on.
 * MessageOf looks up an ending's fixed text, and its overload with a detail works the facts of the
 * run in after the first line. A failed profile load is worded by ProfileLoadMessage, which puts
 * the faulty line and the reason after the text. Nothing here keeps state between calls.
 */
#include "logbuild/ending.h"

#include <algorithm>

#include "formats/named_profile_file.h"
#include "logbuild/backup.h"
#include "words/common_words.h"
#include "words/ending_words.h"
#include "words/filled.h"

namespace tarvoli {

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when an ending is added without a message.
std::string_view MessageOf(Ending ending)
{
    switch (ending) {
        case Ending::WritingFinished:
            return kWritingFinished;
        case Ending::NothingNew:
            return kNothingNew;
        case Ending::FillInProperly:
            return kFillInProperly;
        case Ending::CannotOpenAdditions:
            return kCannotOpenAdditions;
        case Ending::CannotOpenLog:
            return kCannotOpenLog;
        case Ending::WrongLog:
            return kWrongLog;
        case Ending::UnsupportedFile:
            return kUnsupportedFile;
        case Ending::CannotOpenBackup:
            return kCannotOpenBackup;
        case Ending::CannotReopenBackup:
            return kCannotReopenBackup;
        case Ending::CannotOpenLogForWriting:
            return kCannotOpenLogForWriting;
        case Ending::NoFooter:
            return kNoFooter;
        case Ending::AdditionsBroken:
            return kAdditionsBroken;
        case Ending::CannotReadAdditions:
            return kCannotReadAdditions;
        case Ending::CannotReadLog:
            return kCannotReadLog;
        case Ending::CannotWriteBackup:
            return kCannotWriteBackup;
        case Ending::CannotWriteLog:
            return kCannotWriteLog;
        case Ending::LogBusy:
            return kLogBusy;
        case Ending::AdditionsChanged:
            return kAdditionsChanged;
        case Ending::LogChanged:
            return kLogChanged;
        case Ending::FolderUnreadable:
            return kFolderUnreadable;
        case Ending::GapNotAccepted:
            return kGapNotAccepted;
        case Ending::BackupOfAnotherLog:
            return kBackupOfAnotherLog;
        case Ending::PageIsLog:
            return kPageIsLog;
        case Ending::PostsShareIdentity:
            return kPostsShareIdentity;
        case Ending::PseudoFile:
            return kPseudoFile;
        case Ending::BaseLogCreated:
            return kBaseLogCreated;
        case Ending::CannotOpenFile:
            return kCannotOpenFile;
        case Ending::SourceNotCorrect:
            return kSourceNotCorrect;
        case Ending::CannotReadSource:
            return kCannotReadSource;
        case Ending::LogExists:
            return kLogExists;
        case Ending::SourceIsLog:
            return kSourceIsLog;
        case Ending::CannotOpenProfileFile:
            return kCannotOpenProfileFile;
        case Ending::NotProfileFile:
            return kNotProfileFile;
        case Ending::ProfileFileFaulty:
            return kProfileFileFaulty;
    }
    // An ending without a case would get an empty text, and the full message would then start with
    // an empty first line.
    return {};
}

namespace {

// None has no sentence of its own; the caller tests for it first and falls back to the general
// text of FillInProperly.
std::string_view TextOf(WrongInput input)
{
    switch (input) {
        case WrongInput::None:
            return {};
        case WrongInput::AdditionsEmpty:
            return kAdditionsEmpty;
        case WrongInput::LogEmpty:
            return kLogEmpty;
        case WrongInput::BackupEmpty:
            return kBackupEmpty;
        case WrongInput::NextPageEmpty:
            return kNextPageEmpty;
        case WrongInput::BackupIsLog:
            return kBackupIsLog;
        case WrongInput::BackupIsAdditions:
            return kBackupIsAdditions;
        case WrongInput::LogIsAdditions:
            return kLogIsAdditions;
        case WrongInput::NextPageRepeated:
            return kNextPageRepeated;
        case WrongInput::SourceEmpty:
            return kSourceEmpty;
        case WrongInput::BaseLogEmpty:
            return kBaseLogEmpty;
        case WrongInput::BaseLogIsSource:
            return kBaseLogIsSource;
        case WrongInput::NoProfile:
            return kNoProfile;
    }
    return {};
}

// What the user can do about a file the system refused, where it tells why.
std::string_view WhyUnopenedText(Unopened why)
{
    // An empty text means that there is no reason to show: the caller then adds no line at all,
    // rather than a blank one.
    switch (why) {
        case Unopened::Unknown:
            return {};
        case Unopened::InUse:
            return kFileInUse;
        case Unopened::ReadOnly:
            return kFileReadOnly;
        case Unopened::NoWriteRight:
            return kFileNoWriteRight;
        case Unopened::ReadOnlyFolder:
            return kFolderReadOnly;
        case Unopened::NoPermission:
            return kFileNoPermission;
        case Unopened::NoSuchFile:
            return kFileNotThere;
    }
    return {};
}

}  // namespace

std::string MessageOf(Ending ending, const EndingDetail& detail)
{
    // The wrong field's sentence is the whole message: it names the field and what to do.
    if (ending == Ending::FillInProperly && detail.wrongInput != WrongInput::None) {
        return std::string(TextOf(detail.wrongInput));
    }
    // The text is split at its first line feed, and the additions go between the halves. For
    // "ab\ncd" the split is at 2: "ab" comes first, then the added lines, then "\ncd", which
    // brings its own line feed. In a text of one line find gives npos, min turns that into the
    // text's size, and the second half is empty.
    const std::string_view text = MessageOf(ending);
    const std::size_t firstLineEnd = std::min(text.find('\n'), text.size());
    std::string added;
    // A finished update shows its number of posts in place of a file, so detail.file is not shown
    // for it. FillInProperly without a wrong field gets neither; for other endings an empty file
    // name adds no line.
    if (ending == Ending::WritingFinished) {
        added = Filled(kPostsAdded, {std::to_string(detail.postsAdded)});
    } else if (ending != Ending::FillInProperly) {
        added = detail.file;
    }
    // Line numbers start above 0 here, so a secondPostAt of 0 means that the posts' places were
    // not filled in. With a file name present, the places go on the line below it; without one,
    // they take its line and no blank line appears.
    if (ending == Ending::PostsShareIdentity && detail.secondPostAt > 0) {
        added += (added.empty() ? "" : "\n") +
                 Filled(kPostsShareIdentityPosts,
                        {std::to_string(detail.firstPostAt), std::to_string(detail.secondPostAt)});
    }
    std::string message(text.substr(0, firstLineEnd));
    if (!added.empty()) {
        message += '\n';
        message += added;
    }
    // A file to be written need not be there: that it is not is no reason.
    const bool written =
        ending == Ending::CannotOpenBackup || ending == Ending::CannotOpenLogForWriting;
    // The missing file is left out only for the two endings in `written`. CannotReopenBackup is
    // not one of them, so there NoSuchFile is still given as the reason.
    if (const std::string_view why = WhyUnopenedText(detail.unopened);
        !why.empty() && !(written && detail.unopened == Unopened::NoSuchFile)) {
        message += '\n';
        message += why;
    }
    // Stands after the file and the reason, since it tells of the state the failed update left
    // behind and not of why it failed.
    if (detail.backupReplaced) {
        message += '\n';
        message += kBackupNowCopyOfLog;
    }
    // Goes last, so that the closing line of a two-line text stays at the end whatever was added
    // above it.
    message += text.substr(firstLineEnd);
    return message;
}

// NothingNew counts as a success although nothing was appended. An ending added to the enum is a
// failure until it is listed here.
bool IsSuccess(Ending ending)
{
    return ending == Ending::WritingFinished || ending == Ending::NothingNew ||
           ending == Ending::BaseLogCreated;
}

// The same failure to open has two endings: a file the user picked gets CannotOpenFile, the one
// beside the program CannotOpenProfileFile. The other failures do not depend on `picked`.
std::optional<Ending> EndingOf(ProfileLoadResult result, bool picked)
{
    switch (result) {
        case ProfileLoadResult::Loaded:
            return std::nullopt;
        case ProfileLoadResult::CannotOpen:
            return picked ? Ending::CannotOpenFile : Ending::CannotOpenProfileFile;
        case ProfileLoadResult::NotProfileFile:
            return Ending::NotProfileFile;
        case ProfileLoadResult::Faulty:
            return Ending::ProfileFileFaulty;
    }
    return std::nullopt;
}

namespace {

// Words one fault of a profile file, filling in the key's name, and a limit or the accepted words
// where the fault has them.
std::string FaultText(const ProfileFileFault& fault)
{
    // A fault need not concern a known key. An index below 0 or past the table gives a null key
    // and an empty name, so the table is not read out of its range.
    const bool hasKey = fault.key >= 0 && fault.key < static_cast<int>(kProfileKeys.size());
    const ProfileKey* key = hasKey ? &kProfileKeys[static_cast<std::size_t>(fault.key)] : nullptr;
    const std::string named = key != nullptr ? Filled(kFaultKeyName, {key->utf8}) : std::string();
    switch (fault.fault) {
        case ProfileFault::NotASetting:
            return std::string(kFaultNotASetting);
        case ProfileFault::SpacingAroundEquals:
            return Filled(kFaultSpacingAroundEquals, {named});
        case ProfileFault::UnknownKey:
            return std::string(kFaultUnknownKey);
        case ProfileFault::SettingBeforeName:
            return std::string(kFaultSettingBeforeName);
        case ProfileFault::EmptyName:
            return std::string(kFaultEmptyName);
        case ProfileFault::MissingKey:
            return Filled(kFaultMissingKey, {named});
        case ProfileFault::RepeatedKey:
            return Filled(kFaultRepeatedKey, {named});
        case ProfileFault::BadNumber:
            // BadNumber, like BadChoice and ValueTooLongForLog below, reads from the key itself
            // and not just its name. Whoever reports one of these three must set fault.key to an
            // index within kProfileKeys.
            return Filled(kFaultBadNumber, {named, std::to_string(key->minimum)});
        case ProfileFault::ValueTooLong:
            return std::string(kFaultValueTooLong);
        case ProfileFault::TooManyEndBlockLines:
            return std::string(kFaultTooManyEndBlockLines);
        case ProfileFault::TooManyProfiles:
            return std::string(kFaultTooManyProfiles);
        case ProfileFault::BadIdentityLines:
            return Filled(kFaultBadIdentityLines, {named});
        case ProfileFault::TooManyIdentityLines:
            return Filled(kFaultTooManyIdentityLines, {std::to_string(kIdentityLinesMax)});
        case ProfileFault::TooManyDropStarts:
            return Filled(kFaultTooManyDropStarts, {std::to_string(kDropStartsMax)});
        case ProfileFault::BadLetterCase:
            return Filled(kFaultBadLetterCase, {named});
        case ProfileFault::BadChoice:
            return Filled(kFaultBadChoice, {named, key->words.onUtf8, key->words.offUtf8});
        case ProfileFault::EmptyBeginning:
            return Filled(kFaultEmptyBeginning, {named});
        case ProfileFault::CarriageReturnLineEnds:
            return std::string(kFaultCarriageReturnLineEnds);
        case ProfileFault::ReplyBoundaryUnusable:
            return std::string(kFaultReplyBoundaryUnusable);
        case ProfileFault::ValueTooLongForLog:
            return Filled(kFaultValueTooLongForLog,
                          {named, std::to_string(NamedValueMaxInLog(*key))});
    }
    return {};
}

}  // namespace

std::string ProfileLoadMessage(Ending ending, const ProfileFileFault& fault,
                               std::string_view shownLine)
{
    std::string message(MessageOf(ending));
    if (ending == Ending::ProfileFileFaulty) {
        message += "\n" + Filled(kLineNumber, {std::to_string(fault.line)}) + ": " +
                   std::string(shownLine) + "\n" + FaultText(fault);
    }
    return message;
}

// Meant for after an open has failed: the path is looked at only to choose the ending, and
// `otherwise` carries the caller's own ending for an ordinary file.
Ending EndingOfUnopened(FileSystem& fs, const std::string& path, Ending otherwise)
{
    return fs.IsPseudoFile(path) ? Ending::PseudoFile : otherwise;
}

std::optional<Ending> EndingOf(const LockAttempt& attempt)
{
    switch (attempt.status) {
        case LockAttempt::Status::Held:
            return std::nullopt;
        case LockAttempt::Status::FolderUnreadable:
            return Ending::FolderUnreadable;
        case LockAttempt::Status::Busy:
            break;
    }
    // Busy leaves the switch to end here, so a status without a case is also reported as a busy
    // log and never taken for a held lock.
    return Ending::LogBusy;
}

std::optional<Ending> EndingOf(LogHeaderResult result)
{
    switch (result) {
        case LogHeaderResult::Read:
            return std::nullopt;
        case LogHeaderResult::NotLog:
            return Ending::WrongLog;
        case LogHeaderResult::ReadError:
            return Ending::CannotReadLog;
    }
    // A result without a case counts as a read failure, so an update does not go on with a header
    // that may not have been read.
    return Ending::CannotReadLog;
}

std::optional<Ending> EndingOf(BackupOutcome outcome)
{
    switch (outcome) {
        // A backup that is ready but was not flushed does not stop the update; both outcomes let
        // it go on.
        case BackupOutcome::Ready:
        case BackupOutcome::ReadyNotFlushed:
            return std::nullopt;
        case BackupOutcome::CannotOpen:
            return Ending::CannotOpenBackup;
        case BackupOutcome::CannotReadLog:
            return Ending::CannotReadLog;
        case BackupOutcome::CannotWrite:
            return Ending::CannotWriteBackup;
        case BackupOutcome::LogChanged:
            return Ending::LogChanged;
        // The failure lies with the log and not with the backup, so it shares the ending of a log
        // that cannot be written. An outcome without a case ends the same way.
        case BackupOutcome::LogNotCommitted:
            break;
    }
    return Ending::CannotWriteLog;
}

}  // namespace tarvoli
