#include "logbuild/create_base_log.h"

#include <optional>

#include "formats/log_header.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "logbuild/log_lock.h"
#include "logbuild/page_check.h"
#include "logbuild/page_head.h"
#include "logbuild/same_path.h"
#include "logbuild/whole_file.h"

namespace tarvoli {

namespace {

// Tests for empty fields first, so SamePath gets two non-empty paths, and returns at the first
// thing wrong: with both paths empty, only SourceEmpty is told. None is what lets CreateBaseLog
// dereference `profile`.
WrongInput InputsFit(FileSystem& fs, const std::string& sourcePath, const std::string& baseLogPath,
                     const BoardProfile* profile)
{
    if (sourcePath.empty()) {
        return WrongInput::SourceEmpty;
    }
    if (baseLogPath.empty()) {
        return WrongInput::BaseLogEmpty;
    }
    if (SamePath(fs, sourcePath, baseLogPath)) {
        return WrongInput::BaseLogIsSource;
    }
    return profile == nullptr ? WrongInput::NoProfile : WrongInput::None;
}

// The outcome of an ending, naming the file it is about.
CreateOutcome Ended(Ending ending, const std::string& file)
{
    CreateOutcome outcome;
    outcome.ending = ending;
    outcome.detail.file = file;
    return outcome;
}

// The page head, ended where the page stands in text: a head that ends inside a comment,
// a script, a style or a tag would hide the whole log from a browser.
std::optional<Ending> CopyPageHeader(TextReader& source, TextWriter& out, std::int32_t lines,
                                     bool& cut)
{
    const PageHead head = PageHeadOf(source, lines);
    if (!head.complete) {
        return source.Failed() ? Ending::CannotReadSource : Ending::SourceNotCorrect;
    }
    cut = head.cut;
    if (!source.Seek(0)) {
        return Ending::CannotReadSource;
    }
    LineBuffer line;
    for (std::int32_t i = 0; i < head.lines && out.Ok(); ++i) {
        if (!source.ReadLine(line)) {
            return source.Failed() ? Ending::CannotReadSource : Ending::SourceNotCorrect;
        }
        out.Write(line.view());
    }
    return std::nullopt;
}

// Works on copies of both texts, because DecodeProfileText changes the buffer it is given and the
// profile is const.
void WriteClosingTexts(TextWriter& out, const BoardProfile& profile)
{
    LineBuffer afterHeader = profile.afterHeaderText;
    DecodeProfileText(afterHeader);
    out.Write(afterHeader.view());
    // The footer must start a line of its own, or no update can find it.
    if (out.LastByte() != '\n') {
        out.Write("\n");
    }
    LineBuffer footer = profile.footerText;
    DecodeProfileText(footer);
    out.Write(footer.view());
}

// The success, with what the user should know besides it.
CreateOutcome Created(const WholeFileOutcome& written, bool headCut)
{
    CreateOutcome created;
    if (headCut) {
        created.warnings.Add(Warning::PageHeadShortened);
    }
    if (written.folderNotFlushed) {
        created.warnings.Add(Warning::FolderNotFlushed);
    }
    AddAccessWarnings(created.warnings, written.access, Warning::LogAclNotKept,
                      Warning::LogAttributesNotKept);
    return created;
}

// The state of the file a forced create is to replace, noted under the lock; nothing when no
// readable file is there.
std::optional<FileState> StateOfExisting(FileSystem& fs, const std::string& path)
{
    const auto file = fs.OpenRead(path);
    FileState state;
    if (!file || !file->Describe(state)) {
        return std::nullopt;
    }
    return state;
}

}  // namespace

CreateOutcome CreateBaseLog(FileSystem& fs, const std::string& sourcePath,
                            const std::string& baseLogPath, const BoardProfile* profile,
                            ExistingLog existing)
{
    if (const WrongInput wrong = InputsFit(fs, sourcePath, baseLogPath, profile);
        wrong != WrongInput::None) {
        CreateOutcome outcome;
        outcome.ending = Ending::FillInProperly;
        outcome.detail.wrongInput = wrong;
        return outcome;
    }
    switch (FirstLineOf(fs, sourcePath)) {
        case FirstLine::Other:
            break;
        case FirstLine::Log:
            return Ended(Ending::SourceIsLog, sourcePath);
        case FirstLine::Unreadable:
            return Ended(Ending::CannotReadSource, sourcePath);
    }
    const auto lock = LockLog(fs, baseLogPath, {&baseLogPath});
    if (const auto failed = EndingOf(lock)) {
        return Ended(*failed, baseLogPath);
    }
    const auto sourceFile = fs.OpenRead(sourcePath);
    if (!sourceFile) {
        return Ended(EndingOfUnopened(fs, sourcePath, Ending::CannotOpenFile), sourcePath);
    }
    const std::optional<FileState> replaced =
        existing == ExistingLog::Replace ? StateOfExisting(fs, baseLogPath) : std::nullopt;
    TextReader source(*sourceFile);
    std::optional<Ending> sourceFailed;
    bool headCut = false;
    // The check for a file already there is the commit itself: one that appeared after the
    // command started is found too. A log being replaced is replaced only as it was found.
    const WholeFileOutcome written = WriteWholeFile(
        fs, baseLogPath,
        existing == ExistingLog::Replace ? ExistingFile::Replace : ExistingFile::Keep, replaced,
        [&](TextWriter& out) {
            WriteLogHeader(out, *profile);
            sourceFailed = CopyPageHeader(source, out, profile->pageHeaderLines, headCut);
            if (sourceFailed) {
                return false;
            }
            WriteClosingTexts(out, *profile);
            return true;
        });
    switch (written.status) {
        case WholeFileOutcome::Status::Written:
            return Created(written, headCut);
        case WholeFileOutcome::Status::NotCreated:
            return Ended(Ending::CannotOpenFile, baseLogPath);
        case WholeFileOutcome::Status::Abandoned:
            return Ended(*sourceFailed, sourcePath);
        case WholeFileOutcome::Status::NameTaken:
            return Ended(Ending::LogExists, baseLogPath);
        case WholeFileOutcome::Status::NameChanged:
            return Ended(Ending::LogChanged, baseLogPath);
        case WholeFileOutcome::Status::NotWritten:
            break;
    }
    return Ended(Ending::CannotWriteLog, baseLogPath);
}

}  // namespace tarvoli
