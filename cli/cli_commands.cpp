/*
 * Runs one command from its arguments and gives the exit status: 0 for success, 1 for failure, 2
 * for arguments that cannot be used. RunCommandLine picks the handler by the first argument and
 * passes the whole list on, so the parsers start at index 1. Update, undo, create and profiles are
 * handled here; check and suggest have their own files. The handlers here write results to
 * context.out and warnings and failures to context.err, and most endings pass through Report,
 * which settles both the stream and the status.
 */
#include "cli/cli_commands.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/check_command.h"
#include "cli/suggest_command.h"
#include "cli/visible_text.h"
#include "formats/profile_file.h"
#include "frontend/profile_loading.h"
#include "frontend/shift_jis.h"
#include "logbuild/backup_generations.h"
#include "logbuild/backup_path.h"
#include "logbuild/create_base_log.h"
#include "logbuild/page_check.h"
#include "logbuild/profile_check.h"
#include "logbuild/undo_update.h"
#include "logbuild/update_log.h"
#include "tarvoli_version.h"
#include "words/command_line_words.h"
#include "words/common_words.h"
#include "words/filled.h"

namespace tarvoli::cli {

namespace {

// The two literals are joined at compile time, so TARVOLI_VERSION_TEXT has to be a string literal.
constexpr std::string_view kVersion = "tarvoli-cli " TARVOLI_VERSION_TEXT;

std::string Usage()
{
    return std::string(kUsage);
}

// False, with a line on standard error, when what went to standard output was lost
// (a closed pipe, a full disk).
bool OutputWritten(CliContext& context)
{
    // Buffered text may fail only when it is really written, so the stream is flushed before its
    // state is tested. The test also catches a write that failed earlier.
    if (context.out.flush()) {
        return true;
    }
    context.err << kStandardOutputNotWritten << '\n';
    return false;
}

// Prints the warnings first and the message last, on the stream that fits the ending. The message
// is only viewed, never stored, because callers pass temporary strings that end with the call.
int Report(CliContext& context, Ending ending, const Warnings& warnings = {},
           std::string_view message = {})
{
    warnings.ForEach([&](Warning warning) {
        context.err << WarningText(warnings, warning, ShownIdLine) << '\n';
    });
    // An empty message stands for the ending's own text, so callers pass one only when they have
    // more to say.
    if (message.empty()) {
        message = MessageOf(ending);
    }
    if (IsSuccess(ending)) {
        context.out << message << '\n';
        // The command has done its job by now: a lost message must not read as a failure.
        if (!OutputWritten(context)) {
            context.err << message << '\n';
        }
        return 0;
    }
    context.err << message << '\n';
    return 1;
}

}  // namespace

// Stands outside the unnamed namespace because Check, in another file, ends with it too.
int UsageError(CliContext& context)
{
    context.err << Usage();
    return 2;
}

namespace {

// The profile table as the base-log dialog would load it: the default "bbs.tvl" without a
// signature check, or a file of the user's with one. The exit status when it failed.
std::optional<int> LoadProfiles(CliContext& context, const std::string& profilesFile,
                                ProfileTable& table)
{
    const bool change = !profilesFile.empty();
    const std::string path = change ? profilesFile : context.profileFile;
    if (const auto failed = LoadProfileTable(context.fs, path, change, table, Shown)) {
        // The failure is reported here, so a caller only has to return the status it gets. An
        // empty result means that the table is loaded.
        return Report(context, failed->ending, {}, failed->message);
    }
    return std::nullopt;
}

// Accepts a text only when all of it is a number of at least 1: "3" passes, while "3x", "0" and an
// empty text do not. It also reads the count given to --keep. The position may have been changed
// even when the answer is false.
bool ParsePosition(std::string_view text, int& position)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, position);
    return ec == std::errc{} && ptr == end && position >= 1;
}

// The paths keep the order typed: page, log and, when there are three, the backup.
struct UpdateArgs {
    std::vector<std::string> paths;
    UpdateOptions options;
    bool dryRun = false;
};

bool ParseUpdate(const std::vector<std::string>& args, UpdateArgs& parsed)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // May be given several times; the pages are kept in the order typed.
        if (arg == "--next" && i + 1 < args.size()) {
            parsed.options.nextPages.push_back(args[++i]);
        } else if (arg == "--dry-run") {
            parsed.dryRun = true;
        } else if (arg == "--accept-gap") {
            parsed.options.acceptGap = true;
        } else if (arg == "--force-backup") {
            parsed.options.forceBackup = true;
        } else if (arg == "--keep" && i + 1 < args.size()) {
            int keep = 0;
            // The count must lie between 1 and kMaxBackupGenerations, both included; anything else
            // is a usage error.
            if (!ParsePosition(args[++i], keep) || keep > kMaxBackupGenerations) {
                return false;
            }
            parsed.options.keptBackups = keep;
        } else if (arg.rfind("--", 0) == 0) {
            // Catches unknown options, and also --next or --keep as the last argument, since those
            // need a value after them.
            return false;
        } else {
            parsed.paths.push_back(arg);
        }
    }
    return parsed.paths.size() == 2 || parsed.paths.size() == 3;
}

// The message of an update's ending as the command line gives it: the file it names, and
// for a gap, a note on another board's page first and what to do after. A success names the
// log and the backup after the lines it has always had.
std::string UpdateEndingText(const UpdateOutcome& outcome, const std::string& log,
                             const std::string& backup)
{
    std::string message = MessageOf(outcome.ending, outcome.detail);
    if (outcome.ending == Ending::WritingFinished) {
        message += '\n' + std::string(kLogFileLine) + log;
        message += '\n' + std::string(kBackupFileLine) + backup;
    } else if (outcome.ending == Ending::BackupOfAnotherLog) {
        // The message itself comes first, then the log it concerns, and the advice on
        // --force-backup last.
        message += '\n' + std::string(kLogFileLine) + log;
        message += '\n';
        message += kForceBackupAdvice;
    } else if (outcome.ending == Ending::PageIsLog) {
        message += '\n' + outcome.logGivenAsPage;
    } else if (outcome.ending == Ending::GapNotAccepted) {
        const BoardTitles& titles = outcome.titles;
        // When the page's title and the log's differ, the gap may simply come from a page of
        // another board. That note goes before the gap message, and the advice still ends the
        // text.
        if (titles.Differ()) {
            message =
                OtherBoardNote(ShiftJisForDisplay(titles.page), ShiftJisForDisplay(titles.log)) +
                '\n' + message;
        }
        message += '\n';
        message += kGapAdvice;
    }
    return message;
}

void ReportPreview(CliContext& context, const UpdateOutcome& preview)
{
    // In a gap nothing would be added: only what accepting it would add.
    const std::string_view count =
        preview.ending == Ending::GapNotAccepted ? kGapPreviewPostCount : kPreviewPostCount;
    context.out << Filled(count, {std::to_string(preview.newPostCount)}) << '\n'
                << kPreviewNewestPost << Shown(preview.newestIdLine.view()) << '\n'
                << kPreviewOldestPost << Shown(preview.oldestIdLine.view()) << '\n'
                << kDryRunNote << '\n';
}

int Update(CliContext& context, const std::vector<std::string>& args)
{
    UpdateArgs parsed;
    if (!ParseUpdate(args, parsed)) {
        return UsageError(context);
    }
    // A BACKUP that is typed is the shell's: relative to the current folder.
    const std::string backup = parsed.paths.size() == 3
                                   ? parsed.paths[2]
                                   : DefaultBackupPath(parsed.paths[1], context.pathSeparators);
    // A dry run takes the same paths and options as the update but calls PreviewUpdate, and never
    // reaches UpdateLog.
    if (parsed.dryRun) {
        const UpdateOutcome preview =
            PreviewUpdate(context.fs, parsed.paths[0], parsed.paths[1], backup, parsed.options);
        const auto warn = [&](Warning warning) {
            context.err << PreviewWarningText(preview.warnings, warning) << '\n';
        };
        if (preview.newPostCount > 0) {
            // The ending the update would give, then what it would have appended.
            const bool fails = preview.ending != Ending::WritingFinished;
            if (fails) {
                context.err << UpdateEndingText(preview, parsed.paths[1], backup) << '\n';
            }
            preview.warnings.ForEach(warn);
            ReportPreview(context, preview);
            // OutputWritten stands first so that lost output is reported even when the update
            // would fail. The status is 0 only when the preview was written and the update would
            // succeed.
            return OutputWritten(context) && !fails ? 0 : 1;
        }
        // The warnings are printed here in their preview wording, so Report gets an empty set;
        // passing them on would print them twice.
        preview.warnings.ForEach(warn);
        return Report(context, preview.ending, {},
                      UpdateEndingText(preview, parsed.paths[1], backup));
    }
    const UpdateOutcome updated =
        UpdateLog(context.fs, parsed.paths[0], parsed.paths[1], backup, parsed.options);
    return Report(context, updated.ending, updated.warnings,
                  UpdateEndingText(updated, parsed.paths[1], backup));
}

// undo LOG [BACKUP]: the backup as the update would name it when none is given.
int Undo(CliContext& context, const std::vector<std::string>& args)
{
    // The count includes the command's own name: 2 means the log alone, 3 the log and a backup.
    if (args.size() < 2 || args.size() > 3) {
        return UsageError(context);
    }
    // undo has no options, so anything that starts with "--" is a usage error and not taken for a
    // file name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            return UsageError(context);
        }
    }
    const std::string& log = args[1];
    const std::string backup =
        args.size() == 3 ? args[2] : DefaultBackupPath(log, context.pathSeparators);
    // The name is worked out before the undo because both UndoUpdate and the message need it.
    const std::string undone = UndonePath(log, context.pathSeparators);
    const UndoOutcome outcome = UndoUpdate(context.fs, log, backup, undone);
    const std::string message = MessageOf(outcome, log, backup, undone);
    if (outcome.ending != UndoEnding::Undone) {
        context.err << message << '\n';
        return 1;
    }
    // The undo itself has succeeded by then; this is only a warning and the status stays 0.
    if (outcome.folderNotFlushed) {
        context.err << MessageOf(Warning::FolderNotFlushed) << '\n';
    }
    context.out << message << '\n';
    // A success message that was lost is repeated on standard error. The status stays 0, because
    // the log has already been changed back.
    if (!OutputWritten(context)) {
        context.err << message << '\n';
    }
    return 0;
}

// The position counts from 1 and defaults to the first profile; an empty profilesFile stands for
// the default file.
struct CreateOptions {
    std::string source;
    std::string log;
    std::string profilesFile;
    int position = 1;
    bool force = false;
    bool addPosts = false;
};

bool ParseCreate(const std::vector<std::string>& args, CreateOptions& options)
{
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--force") {
            options.force = true;
        } else if (arg == "--add-posts") {
            options.addPosts = true;
        } else if (arg == "--profile" && i + 1 < args.size()) {
            if (!ParsePosition(args[++i], options.position)) {
                return false;
            }
        } else if (arg == "--profiles" && i + 1 < args.size()) {
            options.profilesFile = args[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            paths.push_back(arg);
        }
    }
    // Exactly two paths are needed, first the source page and then the log to create.
    if (paths.size() != 2) {
        return false;
    }
    options.source = paths[0];
    options.log = paths[1];
    return true;
}

int Create(CliContext& context, const std::vector<std::string>& args)
{
    CreateOptions options;
    if (!ParseCreate(args, options)) {
        return UsageError(context);
    }
    ProfileTable table;
    // The profiles are loaded before CreateBaseLog is called, so a bad profile file ends the
    // command with the log untouched.
    if (const auto failed = LoadProfiles(context, options.profilesFile, table)) {
        return *failed;
    }
    // A position past the loaded profiles gives nullptr: with 3 loaded, position 3 is slot 2 and
    // position 4 has none. CreateBaseLog is called either way, and its ending decides what is
    // reported.
    const BoardProfile* profile = options.position <= table.LoadedCount()
                                      ? &table.slots[static_cast<std::size_t>(options.position - 1)]
                                      : nullptr;
    const CreateOutcome created =
        CreateBaseLog(context.fs, options.source, options.log, profile,
                      options.force ? ExistingLog::Replace : ExistingLog::Keep);
    // Handled apart from the other endings, because the command line names the file and adds
    // advice of its own.
    if (created.ending == Ending::LogExists) {
        context.err << kLogExistsFirstLine << '\n'
                    << created.detail.file << '\n'
                    << kLogExistsAdvice << '\n';
        return 1;
    }
    if (created.ending != Ending::BaseLogCreated) {
        return Report(context, created.ending, created.warnings,
                      MessageOf(created.ending, created.detail));
    }
    const bool change = !options.profilesFile.empty();
    // Runs only once the log has been created. The signature flag follows the same rule as in
    // LoadProfiles, so the file is read here the way it was loaded there.
    WarnOfProfileProblems(context, change ? options.profilesFile : context.profileFile, change,
                          options.position);
    // A profile that finds nothing here makes a log that no update can fill. A page that could
    // not be read again says nothing either way.
    const PageCheck page = CheckPage(context.fs, options.source, ReadingRuleOf(*profile), -1,
                                     table.utf8, PageExtent::ToFirstPost);
    // Only a note on standard error: the log has been created, and the status below does not
    // depend on it.
    if (page.NoPostFound()) {
        context.err << kNoPostOnPage << '\n'
                    << options.source << '\n'
                    << kNoPostOnSourceAdvice << '\n';
    }
    // The creation is reported before any posts are added, so its message stands even if the
    // update then fails. With --add-posts this status is dropped and the update's is returned.
    const int status = Report(context, created.ending, created.warnings);
    if (!options.addPosts) {
        return status;
    }
    const std::string backup = DefaultBackupPath(options.log, context.pathSeparators);
    // The source page serves again, now as the page to take posts from. The update runs with
    // default options and the default backup name, since create has no arguments for either.
    const UpdateOutcome updated = UpdateLog(context.fs, options.source, options.log, backup);
    return Report(context, updated.ending, updated.warnings,
                  UpdateEndingText(updated, options.log, backup));
}

int Profiles(CliContext& context, const std::vector<std::string>& args)
{
    // Takes at most one argument, a profile file; without it the default file is listed.
    if (args.size() > 2) {
        return UsageError(context);
    }
    ProfileTable table;
    if (const auto failed =
            LoadProfiles(context, args.size() == 2 ? args[1] : std::string(), table)) {
        return *failed;
    }
    // A file that loads but holds no profiles counts as a failure, so a script does not take an
    // empty list for a result.
    if (table.LoadedCount() == 0) {
        context.err << kNoProfiles << '\n';
        return 1;
    }
    // Prints one profile on each line: its number, a tab and its name. The numbers count from 1
    // and are the ones --profile takes.
    for (int s = 0; s < table.LoadedCount(); ++s) {
        const std::string_view name = table.slots[static_cast<std::size_t>(s)].name.view();
        context.out << s + 1 << '\t' << (table.utf8 ? std::string(name) : ShiftJisForDisplay(name))
                    << '\n';
    }
    // The list is all this command produces, so losing it is a failure. In Report the work is
    // already done by then, and a lost message leaves the status at 0.
    return OutputWritten(context) ? 0 : 1;
}

}  // namespace

// Compares the first argument with each command in turn. Options such as --help count only in that
// first place; later ones belong to the command's own parser.
int RunCommandLine(CliContext& context, const std::vector<std::string>& args)
{
    if (args.empty()) {
        return UsageError(context);
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        context.out << Usage();
        return OutputWritten(context) ? 0 : 1;
    }
    if (command == "--version") {
        context.out << kVersion << '\n';
        return OutputWritten(context) ? 0 : 1;
    }
    if (command == "update") {
        return Update(context, args);
    }
    if (command == "undo") {
        return Undo(context, args);
    }
    if (command == "create") {
        return Create(context, args);
    }
    if (command == "profiles") {
        return Profiles(context, args);
    }
    if (command == "check") {
        return Check(context, args);
    }
    if (command == "suggest") {
        return Suggest(context, args);
    }
    // The unknown word is named first, then the usage text follows on the same stream, and the
    // status is 2.
    context.err << kUnknownCommand << command << '\n';
    return UsageError(context);
}

}  // namespace tarvoli::cli
