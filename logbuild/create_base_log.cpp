#include "logbuild/create_base_log.h"

#include <optional>

#include "formats/log_header.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "logbuild/log_lock.h"
#include "logbuild/page_check.h"
#include "logbuild/same_path.h"

namespace tarvoli {

namespace {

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

// The ending as it is given back, naming the file it is about.
Ending Tell(Ending ending, const std::string& file, EndingDetail* detail)
{
    if (detail != nullptr) {
        detail->file = file;
    }
    return ending;
}

std::optional<Ending> CopyPageHeader(TextReader& source, TextWriter& out, std::int32_t lines)
{
    LineBuffer line;
    for (std::int32_t i = 0; i < lines && out.Ok(); ++i) {
        if (!source.ReadLine(line)) {
            return source.Failed() ? Ending::CannotReadSource : Ending::SourceNotCorrect;
        }
        out.Write(line.view());
    }
    return std::nullopt;
}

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

Ending CreateBaseLog(FileSystem& fs, const std::string& sourcePath, const std::string& baseLogPath,
                     const BoardProfile* profile, ExistingLog existing, Warnings* warnings,
                     EndingDetail* detail)
{
    if (const WrongInput wrong = InputsFit(fs, sourcePath, baseLogPath, profile);
        wrong != WrongInput::None) {
        if (detail != nullptr) {
            detail->wrongInput = wrong;
        }
        return Ending::FillInProperly;
    }
    switch (FirstLineOf(fs, sourcePath)) {
        case FirstLine::Other:
            break;
        case FirstLine::Log:
            return Tell(Ending::SourceIsLog, sourcePath, detail);
        case FirstLine::Unreadable:
            return Tell(Ending::CannotReadSource, sourcePath, detail);
    }
    const auto lock = LockLog(fs, baseLogPath, {&baseLogPath});
    if (const auto failed = EndingOf(lock)) {
        return Tell(*failed, baseLogPath, detail);
    }
    const auto sourceFile = fs.OpenRead(sourcePath);
    if (!sourceFile) {
        return Tell(EndingOfUnopened(fs, sourcePath, Ending::CannotOpenFile), sourcePath, detail);
    }
    const std::optional<FileState> replaced =
        existing == ExistingLog::Replace ? StateOfExisting(fs, baseLogPath) : std::nullopt;
    const auto logFile = fs.CreateReplacement(baseLogPath);
    if (!logFile) {
        return Tell(Ending::CannotOpenFile, baseLogPath, detail);
    }
    TextReader source(*sourceFile);
    TextWriter out(*logFile);
    WriteLogHeader(out, *profile);
    if (const auto failed = CopyPageHeader(source, out, profile->pageHeaderLines)) {
        return Tell(*failed, sourcePath, detail);
    }
    WriteClosingTexts(out, *profile);
    if (!out.Flush()) {
        return Tell(Ending::CannotWriteLog, baseLogPath, detail);
    }
    // The check for a file already there is the commit itself: one that appeared after the
    // command started is found too. A log being replaced is replaced only as it was found.
    const auto committed = existing == ExistingLog::Replace
                               ? (replaced ? logFile->Commit(*replaced) : logFile->Commit())
                               : logFile->CommitAsNew();
    switch (committed) {
        case ReplacementFile::Committed::Done:
        case ReplacementFile::Committed::DoneNotFlushed:
            if (warnings != nullptr) {
                if (committed == ReplacementFile::Committed::DoneNotFlushed) {
                    warnings->Add(Warning::FolderNotFlushed);
                }
                AddAccessWarnings(*warnings, logFile->AccessCarried(), Warning::LogAclNotKept,
                                  Warning::LogAttributesNotKept);
            }
            return Ending::BaseLogCreated;
        case ReplacementFile::Committed::NameTaken:
            return Tell(Ending::LogExists, baseLogPath, detail);
        case ReplacementFile::Committed::NameChanged:
            return Tell(Ending::LogChanged, baseLogPath, detail);
        case ReplacementFile::Committed::NotDone:
            break;
    }
    return Tell(Ending::CannotWriteLog, baseLogPath, detail);
}

}  // namespace tarvoli
