/*
 * Prints a report on a profile's settings, or on those kept in a log, and on what they find in
 * saved pages. Check parses the arguments and then takes one of two paths: with a log,
 * CheckWithLog reads the header and previews an update; otherwise the profile file is checked,
 * then each page, then the pages against each other. The page, reading, survey and cross-page
 * parts return how many problems they printed, and Closing turns the sum into the last line and
 * the exit status. Warnings and hints are printed but not counted. WarnOfProfileProblems uses the
 * same profile check to warn on standard error.
 */
#include "cli/check_command.h"

#include <charconv>
#include <memory>
#include <ostream>

#include "cli/visible_text.h"
#include "formats/profile_file.h"
#include "formats/profile_keys.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "frontend/check_texts.h"
#include "frontend/profile_loading.h"
#include "frontend/shift_jis.h"
#include "logbuild/ending.h"
#include "logbuild/post_survey.h"
#include "logbuild/profile_check.h"
#include "logbuild/update_log.h"
#include "words/check_words.h"
#include "words/command_line_words.h"
#include "words/common_words.h"
#include "words/filled.h"

namespace tarvoli::cli {

namespace {

using Name = ProfileSetting::Name;

// As the user's file names it: by its key, or for the first format's own two, by the name
// its documentation gives.
std::string SettingName(const ProfileSetting& setting)
{
    // The first two cases have no key of their own and return a fixed name. Name::Key leaves the
    // switch and is named through its key below.
    switch (setting.name) {
        case Name::Name:
            return std::string(kCheckNameSetting);
        case Name::EndBlockCount:
            return std::string(kCheckEndBlockCountSetting);
        case Name::Key:
            break;
    }
    std::string name(KeyOf(setting.key).utf8);
    // End block lines share one key, so a number tells them apart. The index counts from 0 and the
    // report from 1: index 0 gives the key's name followed by " 1".
    if (setting.key == ProfileKeyId::EndBlockLine) {
        name += " " + std::to_string(setting.index + 1);
    }
    return name;
}

std::string KeyName(ProfileKeyId id)
{
    return std::string(KeyOf(id).utf8);
}

// Wraps CheckLineText so that settings, findings and survey results word a line number alike.
std::string LineText(std::int64_t line)
{
    return CheckLineText(line);
}

// Shared by the check report and WarnOfProfileProblems, so that a finding reads the same in both.
std::string ProblemText(const ProfileFinding& finding)
{
    return ProfileProblemText(finding, ShiftJisForDisplay(finding.bytes));
}

// Goes through a LineBuffer because DecodeProfileText changes its argument in place. The result is
// copied into a string, since a view would point into the local buffer.
std::string Decoded(const std::string& stored)
{
    LineBuffer text;
    text.Assign(stored);
    DecodeProfileText(text);
    return std::string(text.view());
}

void ReportSettings(CliContext& context, const ProfileCheck& check)
{
    context.out << kCheckSettingsRead << '\n';
    // Settings are printed in the order in which the check lists them, one output line for each,
    // including those that could not be read.
    for (const ProfileSetting& setting : check.settings) {
        if (setting.isNumber && !setting.read && setting.line == 0) {
            // The number before it was missing, so this one was never asked for.
            context.out << "  " << SettingName(setting) << ": " << kCheckSettingNotRead << '\n';
            continue;
        }
        context.out << "  " << SettingName(setting) << " (" << LineText(setting.line) << "): ";
        // A number with read false that gets this far does have a line in the file, but no number
        // was read from it. It gets the no-number text, while the case without a line has already
        // left the loop above.
        if (setting.isNumber) {
            context.out << (setting.read ? std::to_string(setting.number)
                                         : std::string(kCheckNoNumber));
        } else if (setting.name == Name::Name) {
            // The name is printed as stored, without DecodeProfileText. Only its encoding matters:
            // UTF-8 text goes out as it is, anything else is converted from Shift-JIS.
            context.out << (check.utf8 ? setting.text : ShiftJisForDisplay(setting.text));
        } else {
            context.out << Shown(Decoded(setting.text), check.utf8);
        }
        context.out << '\n';
    }
}

// Decodes a copy, because DecodeProfileText works in place and the header is still needed in its
// stored form: CheckWithLog builds the reading rule from it after this report.
std::string ShownStored(const LineBuffer& stored)
{
    LineBuffer text = stored;
    DecodeProfileText(text);
    return Shown(text.view());
}

// A log of type 2 names its settings; its lines follow the newest post's identity.
void ReportType2Settings(CliContext& context, const LogHeader& header)
{
    const IdentityRule& rule = header.rule;
    int line = 2 + kIdentityLinesMax;
    // Each call gives the current line number and then moves on by one. The statements below must
    // therefore stay in the order of the log's lines, with one call for each line; a call added,
    // dropped or moved makes all later numbers wrong.
    const auto at = [&line] { return " (" + LineText(line++) + "): "; };
    context.out << kCheckLogSettingsType2 << '\n';
    context.out << "  " << KeyName(ProfileKeyId::PostMarker) << at()
                << Shown(header.postMarker.view()) << '\n';
    context.out << "  " << KeyName(ProfileKeyId::IdLineNumber) << at() << header.idLineNumber;
    // The first number is printed from header.idLineNumber, so the loop starts at 1 and adds the
    // others after commas. They share one line of the log, which is why at() is not called again;
    // with a lineCount of 1 nothing is added.
    for (int i = 1; i < rule.lineCount; ++i) {
        context.out << ", " << rule.lineNumbers[static_cast<std::size_t>(i)];
    }
    context.out << '\n';
    context.out << "  " << KeyName(ProfileKeyId::KeptLines) << at() << header.keptLines << '\n';
    context.out << "  " << KeyName(ProfileKeyId::DroppedLines) << at() << header.droppedLines
                << '\n';
    context.out << "  " << KeyName(ProfileKeyId::ReplacementText) << at()
                << Shown(header.replacementText.view()) << '\n';
    // The list takes up as many log lines as it has entries. With an endBlockCount of 0 the footer
    // text gets the number right after the replacement text.
    for (int i = 0; i < header.endBlockCount; ++i) {
        context.out << "  " << KeyName(ProfileKeyId::EndBlockLine) << " " << i + 1 << at()
                    << Shown(header.endBlockLines[static_cast<std::size_t>(i)].view()) << '\n';
    }
    context.out << "  " << KeyName(ProfileKeyId::FooterText) << at()
                << Shown(header.footerText.view()) << '\n';
    // The two lists of line starts vary in length too, so the numbers after them are known only by
    // counting through them.
    for (int i = 0; i < rule.startCount; ++i) {
        context.out << "  " << KeyName(ProfileKeyId::IdentityLineStart) << " " << i + 1 << at()
                    << ShownStored(rule.lineStarts[static_cast<std::size_t>(i)]) << '\n';
    }
    for (int i = 0; i < rule.dropStartCount; ++i) {
        context.out << "  " << KeyName(ProfileKeyId::DropLineStart) << " " << i + 1 << at()
                    << ShownStored(rule.dropStarts[static_cast<std::size_t>(i)]) << '\n';
    }
    context.out << "  " << KeyName(ProfileKeyId::LetterCase) << at()
                << (rule.ignoreCase ? kIgnoreCaseUtf8 : kMatchCaseUtf8) << '\n';
    // The post boundary is reported only from version 2 of the header on. It comes last, so
    // leaving it out shifts no other line number.
    if (header.version >= 2) {
        context.out << "  " << KeyName(ProfileKeyId::PostBoundary) << at()
                    << (rule.postsInLines ? kInLinesUtf8 : kAtLineStartsUtf8) << '\n';
    }
}

void ReportLogSettings(CliContext& context, const LogHeader& header)
{
    if (header.type == LogType::Type2) {
        ReportType2Settings(context, header);
        return;
    }
    const auto at = [](std::int64_t line) { return " (" + LineText(line) + "): "; };
    context.out << kCheckLogSettings << '\n'
                << "  " << KeyName(ProfileKeyId::PostMarker) << at(4)
                << Shown(header.postMarker.view()) << '\n'
                << "  " << KeyName(ProfileKeyId::IdLineNumber) << at(5) << header.idLineNumber
                << '\n'
                << "  " << KeyName(ProfileKeyId::KeptLines) << at(6) << header.keptLines << '\n'
                << "  " << KeyName(ProfileKeyId::DroppedLines) << at(7) << header.droppedLines
                << '\n'
                << "  " << KeyName(ProfileKeyId::ReplacementText) << at(8)
                << Shown(header.replacementText.view()) << '\n'
                << "  " << kCheckEndBlockCountSetting << at(9) << header.endBlockCount << '\n';
    const int n = std::max(header.endBlockCount, 0);
    for (int i = 0; i < n; ++i) {
        context.out << "  " << KeyName(ProfileKeyId::EndBlockLine) << " " << i + 1 << at(10 + i)
                    << Shown(header.endBlockLines[static_cast<std::size_t>(i)].view()) << '\n';
    }
    context.out << "  " << KeyName(ProfileKeyId::FooterText) << at(10 + n)
                << Shown(header.footerText.view()) << '\n';
}

// A thread board's page: its threads and their replies, the first 20 of them, and posts the
// update cannot tell apart.
template <typename Problem>
void ReportThreads(CliContext& context, const PageCheck& page, bool utf8, Problem problem)
{
    // Leaves before the two problems at the end as well, so posts without a number and shared
    // identities are reported here only for a page with threads.
    if (page.threads.empty()) {
        return;
    }
    constexpr std::size_t kListed = 20;
    context.out << "  " << kCheckThreadCount << page.threads.size() << '\n';
    // Stops at the end of the list or after kListed threads, whichever comes first. With 25
    // threads, 20 are printed and the line below the loop speaks of 5 more; with exactly 20 there
    // is no such line.
    for (std::size_t i = 0; i < page.threads.size() && i < kListed; ++i) {
        const PageCheck::Thread& thread = page.threads[i];
        context.out << "    "
                    << Filled(kCheckThread,
                              {Shown(thread.identity, utf8), std::to_string(thread.replies)});
        if (thread.hidden) {
            context.out << kCheckThreadHidden;
        }
        if (thread.cut > 0) {
            context.out << Filled(kCheckThreadCut, {std::to_string(thread.cut)});
        }
        context.out << '\n';
    }
    if (page.threads.size() > kListed) {
        context.out << "    "
                    << Filled(kCheckMoreThreads, {std::to_string(page.threads.size() - kListed)})
                    << '\n';
    }
    // The callable comes from ReportPage and both prints the line and adds to the count kept
    // there. That is why this function returns nothing.
    if (page.postsWithoutNumber > 0) {
        problem(Filled(kPostsWithoutNumber, {std::to_string(page.postsWithoutNumber)}));
    }
    if (!page.sharedIdentity.empty()) {
        problem(Filled(kSharedPostNumber, {Shown(page.sharedIdentity, utf8)}));
    }
}

// The page part of the report; gives the number of problems.
int ReportPage(CliContext& context, const std::string& path, const PageCheck& page, bool withHead,
               bool withEncoding, bool utf8)
{
    int problems = 0;
    // Printing and counting happen in one place, so the number returned matches the problem lines
    // printed. It captures by reference and is also passed to ReportThreads.
    const auto problem = [&](const std::string& text) {
        context.out << "  " << kCheckProblem << text << '\n';
        ++problems;
    };
    context.out << Filled(kCheckPage, {path}) << '\n';
    // Nothing below has anything to show for a page that was not opened, so this is its one
    // problem. A pseudo file gets its own message instead of the general one.
    if (!page.opened) {
        problem(std::string(context.fs.IsPseudoFile(path) ? MessageOf(Ending::PseudoFile)
                                                          : kPageNotOpened));
        return problems;
    }
    context.out << "  " << kCheckPostCount << page.postCount << '\n';
    if (page.postCount > 0) {
        context.out << "  " << Filled(kCheckFirstIdLine, {std::to_string(page.firstIdLineAt)})
                    << Shown(page.firstIdLine.view(), utf8) << '\n'
                    << "  " << Filled(kCheckLastIdLine, {std::to_string(page.lastIdLineAt)})
                    << Shown(page.lastIdLine.view(), utf8) << '\n';
    } else {
        problem(std::string(kNoPostMarkerOnPage));
    }
    // From here on each kind of finding counts as one problem, however many posts it concerns: the
    // text built from the page names the posts.
    if (page.sharedLines.Found()) {
        problem(PostsShareLinesProblem(page));
    }
    // A sharedSecond of 0 means that no two posts share an identifying line.
    if (page.sharedSecond != 0) {
        problem(SharedIdLineProblem(page, Shown(page.sharedIdLine.view(), utf8)));
    }
    ReportThreads(context, page, utf8, problem);
    if (!page.shortPosts.empty()) {
        problem(ShortPostsProblem(page));
    }
    if (!page.postsWithoutIdentity.empty()) {
        problem(PostsWithoutIdentityProblem(page));
    }
    if (!page.droppedIdentityPosts.empty()) {
        problem(DroppedIdentityProblem(page));
    }
    if (!page.postsRead.empty()) {
        context.out << "  " << kCheckPostsRead << '\n';
        for (std::size_t i = 0; i < page.postsRead.size(); ++i) {
            const PageCheck::ReadPost& post = page.postsRead[i];
            context.out << "    "
                        << Filled(kCheckPostRead,
                                  {std::to_string(i + 1), std::to_string(post.line)});
            // The lines that make up one identity are joined by " | " on a single output line, so
            // a post with two of them shows as "first | second".
            for (std::size_t j = 0; j < static_cast<std::size_t>(post.identity.count); ++j) {
                context.out << (j > 0 ? " | " : "") << Shown(post.identity.lines[j].view(), utf8);
            }
            context.out << '\n';
        }
    }
    // A missing end block is a problem only when the page has posts. Without posts the missing
    // marker has been reported already, and the same page would be counted twice for one cause.
    if (page.endBlockAt > 0) {
        context.out << "  " << Filled(kCheckEndBlockAt, {std::to_string(page.endBlockAt)}) << '\n';
    } else if (page.postCount > 0) {
        problem(std::string(kNoEndBlockOnPage));
    }
    if (withHead) {
        // When the head is complete, the count is the number of lines that would be copied, which
        // can be more than the lines held in headLines. When it is not, the lines that were found
        // are all there is to count.
        const auto copied =
            page.headComplete ? static_cast<std::size_t>(page.headCopied) : page.headLines.size();
        context.out << "  " << Filled(kCheckPageHead, {std::to_string(copied)}) << '\n';
        // Bounded by both numbers, since the list may have been cut. With headCopied at 500 and
        // 200 lines held, the heading says 500, 200 lines are printed and the cut is noted after
        // them.
        for (std::size_t i = 0; i < copied && i < page.headLines.size(); ++i) {
            context.out << "    " << i + 1 << ": " << Shown(page.headLines[i].view(), utf8) << '\n';
        }
        if (page.headCut) {
            context.out << "  "
                        << Filled(kCheckPageHeadCut, {std::to_string(page.headLines.size()),
                                                      std::to_string(page.headCopied)})
                        << '\n';
        }
        // Reported after the lines themselves, so the reader first sees what was found of the
        // head.
        if (!page.headComplete) {
            problem(std::string(kPageHeadTooShort));
        }
    }
    // Hints at a likely cause, not problems: they leave the count and so the exit status alone.
    if (page.markerMatchesIgnoringCase) {
        context.out << "  " << kCheckHintLetterCase << '\n';
    }
    if (withEncoding && page.otherEncoding) {
        context.out << "  " << kCheckHintEncoding << '\n';
    }
    return problems;
}

// How the profile reads a post, before any page.
int ReportReading(CliContext& context, const ReadingRule& settings)
{
    int problems = 0;
    context.out << kCheckReading << '\n';
    if (const std::int32_t line = IdentityNotKept(settings); line != 0) {
        context.out << "  " << kCheckProblem
                    << Filled(kCheckIdentityNotKept,
                              {std::to_string(line), std::to_string(line - 1)})
                    << '\n';
        ++problems;
    }
    // A marker with a changing part is only a warning, so it is printed without raising the count.
    // The "none" line appears when there was neither a problem nor this warning.
    if (const std::string part = ChangingPartOfMarker(settings); !part.empty()) {
        context.out << "  " << kCheckWarning << Filled(kCheckMarkerChanges, {Shown(part)}) << '\n';
    } else if (problems == 0) {
        context.out << "  " << kCheckNone << '\n';
    }
    return problems;
}

// Opens the page a second time, apart from CheckPage, and reads it from the start. A page that
// does not open gives a default PageSurvey, so that Check still has one entry for each page;
// ReportPage has named the failure by then.
PageSurvey Surveyed(FileSystem& fs, const std::string& path, const ReadingRule& settings)
{
    const auto file = fs.OpenRead(path);
    if (!file) {
        return {};
    }
    TextReader page(*file);
    return SurveyPage(page, settings);
}

// What the posts of one page hold; gives the number of problems.
int ReportSurvey(CliContext& context, const PageSurvey& survey)
{
    // In the survey's post and line fields 0 means "not found", so each test against 0 asks
    // whether there is anything to report. Problems go through the lambda and are counted; the two
    // warnings write directly and are not.
    int problems = 0;
    const auto problem = [&](const std::string& text) {
        context.out << "  " << kCheckProblem << text << '\n';
        ++problems;
    };
    const auto number = [](std::int64_t n) { return std::to_string(n); };
    if (survey.postWithoutText != 0) {
        problem(Filled(kCheckPostWithoutText, {number(survey.postWithoutText)}));
    }
    if (survey.markerHeldBy != 0) {
        problem(Filled(kCheckPostHoldsMarker,
                       {number(survey.markerHeldBy), LineText(survey.markerHeldAt)}));
    }
    if (survey.formHeldBy != 0) {
        problem(
            Filled(kCheckPostHoldsForm, {number(survey.formHeldBy), LineText(survey.formHeldAt)}));
    }
    if (survey.endBlockMarkerAt != 0) {
        problem(Filled(kCheckEndBlockIsMarker, {LineText(survey.endBlockMarkerAt)}));
    }
    if (survey.postAfterEndBlockAt != 0) {
        problem(Filled(kCheckPostAfterEndBlock, {LineText(survey.postAfterEndBlockAt)}));
    }
    // A cut identity is a problem and hides the warning about length, which would only repeat the
    // cause. The warning is for identities that have reached kIdentityNearLength without having
    // been cut.
    if (survey.identityCutPost != 0) {
        problem(Filled(kCheckIdentityCut, {number(survey.identityCutPost)}));
    } else if (survey.longestIdentity >= kIdentityNearLength) {
        context.out << "  " << kCheckWarning
                    << Filled(survey.identityByStarts ? kCheckIdentityNear255ByStarts
                                                      : kCheckIdentityNear255,
                              {number(survey.longestIdentity), number(survey.longestIdentityPost)})
                    << '\n';
    }
    if (survey.identityWithoutDigit != 0) {
        context.out << "  " << kCheckWarning
                    << Filled(kCheckIdentityWithoutDigit, {number(survey.identityWithoutDigit)})
                    << '\n';
    }
    return problems;
}

// pageA and pageB are indexes into pages, so pages must be in the order in which the surveys were
// given to ComparePages. Each finding is one problem, even though it names two posts.
int ReportAcrossPages(CliContext& context, const std::vector<std::string>& pages,
                      const std::vector<CrossPageFinding>& findings)
{
    using Kind = CrossPageFinding::Kind;
    for (const CrossPageFinding& finding : findings) {
        // The last phrase is the fallback: a kind added to CrossPageFinding would be reported as a
        // reused identity until it gets a branch here.
        const std::string_view phrase = finding.kind == Kind::CountsDiffer ? kCheckPostCountsDiffer
                                        : finding.kind == Kind::IdentityChanged
                                            ? kCheckIdentityChanged
                                        : finding.kind == Kind::PostGrew ? kCheckPostGrew
                                                                         : kCheckIdentityReused;
        context.out << kCheckProblem
                    << Filled(phrase, {pages[finding.pageA], std::to_string(finding.postA),
                                       pages[finding.pageB], std::to_string(finding.postB)})
                    << '\n';
    }
    return static_cast<int>(findings.size());
}

// The exit status says only whether there were problems; their number is in the text. One problem
// and twelve both give 1, and 2 stays free for usage errors.
int Closing(CliContext& context, int problems)
{
    if (problems == 0) {
        context.out << kCheckNoProblem << '\n';
        return 0;
    }
    context.out << Filled(kCheckProblemCount, {std::to_string(problems)}) << '\n';
    return 1;
}

// The position counts from 1. positionGiven tells a typed "--profile 1" from the default, which
// matters because a profile choice cannot be combined with a log.
struct CheckArgs {
    std::vector<std::string> pages;
    std::string profilesFile;
    std::string log;
    int position = 1;
    bool positionGiven = false;
};

bool ParseCheck(const std::vector<std::string>& args, CheckArgs& parsed)
{
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that needs a value is recognized only when an argument follows. A "--profile"
        // at the very end falls through to the test for "--" and is refused as a usage error.
        if (arg == "--profile" && i + 1 < args.size()) {
            const std::string& text = args[++i];
            const auto [ptr, ec] =
                std::from_chars(text.data(), text.data() + text.size(), parsed.position);
            // The whole text must be a number of at least 1. "2x" fails because parsing stops
            // before the end, "0" because it is too small, and a number too large for an int
            // through ec.
            if (ec != std::errc{} || ptr != text.data() + text.size() || parsed.position < 1) {
                return false;
            }
            parsed.positionGiven = true;
        } else if (arg == "--profiles" && i + 1 < args.size()) {
            parsed.profilesFile = args[++i];
        } else if (arg == "--log" && i + 1 < args.size()) {
            parsed.log = args[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            paths.push_back(arg);
        }
    }
    const bool withProfile = parsed.positionGiven || !parsed.profilesFile.empty();
    // With a log the settings come from its header, so a chosen profile or profile file is
    // refused. The preview takes a single page, while a check against a profile accepts several.
    if (paths.empty() || (!parsed.log.empty() && (withProfile || paths.size() != 1))) {
        return false;
    }
    parsed.pages = paths;
    return true;
}

// Checks a page against the settings in the log's header and then previews the update. A log that
// cannot be opened or read ends with a message on standard error and 1, before any part of the
// report is printed.
int CheckWithLog(CliContext& context, const CheckArgs& args)
{
    const auto file = context.fs.OpenRead(args.log);
    if (!file) {
        const Ending ending = EndingOfUnopened(context.fs, args.log, Ending::CannotOpenLog);
        EndingDetail detail;
        // The file is named in the detail only for the pseudo-file ending; the other ending goes
        // out with an empty detail.
        if (ending == Ending::PseudoFile) {
            detail.file = args.log;
        }
        context.err << MessageOf(ending, detail) << '\n';
        return 1;
    }
    LogHeader header;
    {
        TextReader log(*file);
        // Any result other than Read is reported as a wrong log, without telling the reasons
        // apart.
        if (ReadLogHeader(log, header) != LogHeaderResult::Read) {
            context.err << MessageOf(Ending::WrongLog) << '\n';
            return 1;
        }
    }
    ReportLogSettings(context, header);
    // The rule comes from the log, so the page is read with the log's settings. The report leaves
    // out the page head and the encoding hint, and text is shown as not UTF-8.
    int problems =
        ReportPage(context, args.pages[0],
                   CheckPage(context.fs, args.pages[0], ReadingRuleOf(header), -1, false), false,
                   false, false);
    // Nothing is written, so the backup's name is only there to be told apart.
    const UpdateOutcome preview =
        PreviewUpdate(context.fs, args.pages[0], args.log, args.log + ".bak");
    context.out << kCheckIfUpdated << '\n';
    // New posts can be found even when the update would not go through. Then the ending is printed
    // and counted as a problem, and the posts are still listed so the user sees what is at stake.
    if (preview.newPostCount > 0) {
        if (preview.ending != Ending::WritingFinished) {
            context.out << "  " << MessageOf(preview.ending) << '\n';
            ++problems;
        }
        context.out << "  " << Filled(kPreviewPostCount, {std::to_string(preview.newPostCount)})
                    << '\n'
                    << "  " << kPreviewNewestPost << Shown(preview.newestIdLine.view()) << '\n'
                    << "  " << kPreviewOldestPost << Shown(preview.oldestIdLine.view()) << '\n';
    } else {
        context.out << "  " << MessageOf(preview.ending) << '\n';
        // Without new posts the ending may still be a success; only the other endings count as a
        // problem.
        problems += IsSuccess(preview.ending) ? 0 : 1;
    }
    preview.warnings.ForEach([&](Warning warning) {
        context.out << "  " << PreviewWarningText(preview.warnings, warning) << '\n';
    });
    return Closing(context, problems);
}

// Loads and checks in one step. An empty profilesFile means the default file, read without the
// signature check. path is set before the load, and the caller prints it in the heading. The
// position counts from 1 here and from 0 in CheckProfileFile, hence the subtraction.
bool LoadChecked(CliContext& context, const std::string& profilesFile, int position,
                 ProfileCheck& check, std::string& path)
{
    const bool change = !profilesFile.empty();
    path = change ? profilesFile : context.profileFile;
    if (const auto failed =
            EndingOf(CheckProfileFile(context.fs, path, change, position - 1, check), change)) {
        context.err << ProfileLoadFailureMessage(*failed, check.fault, {}, Shown) << '\n';
        return false;
    }
    return true;
}

}  // namespace

int Check(CliContext& context, const std::vector<std::string>& args)
{
    CheckArgs parsed;
    if (!ParseCheck(args, parsed)) {
        return UsageError(context);
    }
    if (!parsed.log.empty()) {
        return CheckWithLog(context, parsed);
    }
    auto check = std::make_unique<ProfileCheck>();
    std::string path;
    if (!LoadChecked(context, parsed.profilesFile, parsed.position, *check, path)) {
        return 1;
    }
    context.out << Filled(kCheckProfileHeading, {path, check->utf8 ? "UTF-8" : "Shift-JIS",
                                                 std::to_string(parsed.position)})
                << '\n';
    int problems = 0;
    // A position past the last profile, such as 5 in a file of 3, is one problem. The findings in
    // the file are still listed below, but the pages are skipped, because there is no profile to
    // read them with.
    if (parsed.position > check->profileCount) {
        context.out << "  " << Filled(kCheckNoSuchProfile, {std::to_string(check->profileCount)})
                    << '\n';
        ++problems;
    } else {
        ReportSettings(context, *check);
    }
    context.out << kCheckProfileFileProblems << '\n';
    for (const ProfileFinding& finding : check->findings) {
        context.out << "  " << LineText(finding.line) << ": " << ProblemText(finding) << '\n';
    }
    if (check->findings.empty()) {
        context.out << "  " << kCheckNone << '\n';
    }
    // Each finding in the profile file counts, so a file with two findings gives exit status 1
    // even when every page reads well.
    problems += static_cast<int>(check->findings.size());
    if (parsed.position <= check->profileCount) {
        const ReadingRule settings = ReadingRuleOf(check->profile);
        problems += ReportReading(context, settings);
        std::vector<PageSurvey> surveys;
        for (const std::string& page : parsed.pages) {
            problems += ReportPage(
                context, page,
                CheckPage(context.fs, page, settings, check->profile.pageHeaderLines, check->utf8),
                true, true, check->utf8);
            // One survey is added for each page, including a page that did not open. Index i in
            // surveys must stay page i in parsed.pages, because the cross-page findings refer to
            // pages by index.
            surveys.push_back(Surveyed(context.fs, page, settings));
            problems += ReportSurvey(context, surveys.back());
        }
        // Runs after the loop because the comparison needs all the surveys.
        problems += ReportAcrossPages(context, parsed.pages, ComparePages(surveys));
    }
    return Closing(context, problems);
}

void WarnOfProfileProblems(CliContext& context, const std::string& path, bool checkSignature,
                           int position)
{
    auto check = std::make_unique<ProfileCheck>();
    if (CheckProfileFile(context.fs, path, checkSignature, position - 1, *check) !=
        ProfileLoadResult::Loaded) {
        // Stays silent when the file does not load. Create calls this only after LoadProfiles has
        // succeeded with the same file, and that is where a failed load gets its message.
        return;
    }
    // The findings go to standard error and nothing is returned, so they cannot change the
    // caller's exit status.
    for (const ProfileFinding& finding : check->findings) {
        context.err << Filled(kProfileFileAtLine, {LineText(finding.line)}) << ProblemText(finding)
                    << '\n';
    }
}

}  // namespace tarvoli::cli
