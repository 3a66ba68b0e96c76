/*
 * Carries out one `suggest` command from its arguments to its exit status. The arguments are
 * parsed, the output name and the pages are checked, and only then does SuggestProvenProfile do
 * the long work on the pages. Its result is either a fault, a profile that was not proven, or the
 * text of a profile file. The text goes through WriteOutput to a file or straight to standard
 * output, and the report on it takes the stream that the text does not use.
 */
#include "cli/suggest_command.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "cli/visible_text.h"
#include "frontend/proven_profile.h"
#include "frontend/suggested_profile_file.h"
#include "frontend/whole_text_file.h"
#include "logbuild/ending.h"
#include "logbuild/post_survey.h"
#include "logbuild/profile_suggestion.h"
#include "logbuild/same_path.h"
#include "logbuild/warning.h"
#include "words/check_words.h"
#include "words/command_line_words.h"
#include "words/common_words.h"
#include "words/ending_words.h"
#include "words/filled.h"

namespace tarvoli::cli {

namespace {

struct SuggestArgs {
    std::vector<std::string> pages;
    std::string output;
    bool force = false;
};

// Starts at 1 because args[0] is the command's own word. "--output" as the last argument has no
// file after it, so it falls through to the "--" test and is refused like an unknown option.
bool ParseSuggest(const std::vector<std::string>& args, SuggestArgs& parsed)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--output" && i + 1 < args.size()) {
            parsed.output = args[++i];
        } else if (arg == "--force") {
            parsed.force = true;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            parsed.pages.push_back(arg);
        }
    }
    // `--force` alone is refused: without an output file there is nothing to replace.
    return !parsed.pages.empty() && (!parsed.force || !parsed.output.empty());
}

// Gives 1 in every case, so a caller can return the call itself.
int Refuse(CliContext& context, std::string_view message, const std::string& file = {})
{
    context.err << message << '\n';
    if (!file.empty()) {
        context.err << file << '\n';
    }
    return 1;
}

// Written whole or not at all, as a log is created: a new file that takes the name in one step,
// and only while no file has it unless `force`.
int WriteOutput(CliContext& context, const SuggestArgs& args, const std::string& text)
{
    const std::string& path = args.output;
    const WholeFileOutcome written = WriteWholeTextFile(
        context.fs, path, text, args.force ? ExistingFile::Replace : ExistingFile::Keep);
    switch (written.status) {
        case WholeFileOutcome::Status::Written:
            // The file has its name and its whole text by now, so this is a warning and the status
            // stays 0.
            if (written.folderNotFlushed) {
                context.err << MessageOf(Warning::FolderNotFlushed) << '\n';
            }
            return 0;
        case WholeFileOutcome::Status::NameTaken:
            Refuse(context, kOutputExists, path);
            context.err << kOutputExistsAdvice << '\n';
            return 1;
        default:
            return Refuse(context, kCannotWriteOutputFile, path);
    }
}

std::string ShownText(std::string_view bytes, bool utf8)
{
    return Shown(bytes, utf8);
}

}  // namespace

int Suggest(CliContext& context, const std::vector<std::string>& args)
{
    SuggestArgs parsed;
    if (!ParseSuggest(args, parsed)) {
        return UsageError(context);
    }
    if (!parsed.output.empty()) {
        for (const std::string& page : parsed.pages) {
            // Tested whether or not `--force` is given: a forced write would otherwise replace one
            // of the pages the profile is made from.
            if (SamePath(context.fs, page, parsed.output)) {
                return Refuse(context, kOutputIsPage, parsed.output);
            }
        }
        // Refused before the pages are read; the commit refuses one that appears meanwhile.
        if (!parsed.force && context.fs.OpenRead(parsed.output)) {
            Refuse(context, kOutputExists, parsed.output);
            context.err << kOutputExistsAdvice << '\n';
            return 1;
        }
    }
    // Read a piece at a time by the suggestion: what cannot be opened is told first.
    for (const std::string& page : parsed.pages) {
        if (!context.fs.OpenRead(page)) {
            return Refuse(
                context,
                context.fs.IsPseudoFile(page) ? MessageOf(Ending::PseudoFile) : kPageNotOpened,
                page);
        }
    }
    const ProvenProfile proven =
        SuggestProvenProfile(context.fs, parsed.pages, SuggestedBy::CommandLine);
    // This fault goes first because it alone names a page: `unreadPage` is an index into the pages
    // as they were given.
    if (proven.fault == SuggestionFault::PageNotRead) {
        return Refuse(context, kPageNotRead, parsed.pages[proven.unreadPage]);
    }
    if (proven.fault) {
        return Refuse(context, MessageOf(*proven.fault));
    }
    if (!proven.file) {
        context.err << NotProvenText(proven, parsed.pages, ShownText) << '\n';
        return 1;
    }
    const std::string& text = *proven.file;
    // Beside a profile on the standard output, what it finds goes to the standard error.
    (parsed.output.empty() ? context.err : context.out)
        << TrialReportText(proven, parsed.pages, ShownText);
    if (!parsed.output.empty()) {
        return WriteOutput(context, parsed, text);
    }
    context.out << text;
    // Buffered text may fail only when it is flushed; without this check a profile that never
    // arrived would still give 0.
    if (!context.out.flush()) {
        return Refuse(context, kStandardOutputNotWritten);
    }
    return 0;
}

}  // namespace tarvoli::cli
