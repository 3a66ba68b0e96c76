/*
 * Looks at the start of files before an update: whether a supposed page is really a log, and
 * whether page and log bear the same title. The first check reads up to the first line that is not
 * blank and is applied to the pages in order until one is refused. The second needs the log's
 * header first, since its reading rule gives the marker that ends the search for a title in both
 * files.
 */
#include "logbuild/page_check.h"

#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/reading_rule.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "words/filled.h"
#include "words/warning_words.h"

namespace tarvoli {

namespace {

bool TitleIn(std::string_view line, std::string& title)
{
    // Searched without its ">" so that a tag with attributes is found too. In
    // "<title>Board</title>" open is 0, start 6 and end 12, which leaves 5 characters.
    const std::size_t open = FindIgnoringCase(line, "<title");
    if (open == std::string_view::npos) {
        return false;
    }
    const std::size_t start = line.find('>', open);
    if (start == std::string_view::npos) {
        return false;
    }
    const std::size_t end = FindIgnoringCase(line, "</title", start + 1);
    if (end == std::string_view::npos) {
        return false;
    }
    title.assign(line.substr(start + 1, end - start - 1));
    return true;
}

// Reads on to the first marker line (or the end) for a title; the marker as it stands,
// whatever the rule says of case.
bool TitleBeforePosts(TextReader& in, const ReadingRule& rule, std::string& title)
{
    LineBuffer line;
    while (in.ReadLine(line)) {
        // Comes before the search for a title, so that one in a marker line, which belongs to a
        // post, is not taken.
        if (StartsWith(line.view(), rule.marker.view())) {
            return false;
        }
        if (TitleIn(line.view(), title)) {
            return true;
        }
    }
    return false;
}

}  // namespace

FirstLine FirstLineOf(FileSystem& fs, const std::string& path)
{
    const auto file = fs.OpenRead(path);
    if (!file) {
        return FirstLine::Other;
    }
    TextReader in(*file);
    LineBuffer line;
    // An editor's byte-order mark or blank lines before it do not make a log a page.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string_view text;
    for (bool first = true;; first = false) {
        // A file that is empty or blank to its end is Other, not Unreadable.
        if (!in.ReadLine(line)) {
            return in.Failed() ? FirstLine::Unreadable : FirstLine::Other;
        }
        text = line.view();
        if (first && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            text.remove_prefix(kByteOrderMark.size());
        }
        if (text.find_first_not_of(" \t\n") != std::string_view::npos) {
            break;
        }
    }
    return IsLogSignature(text) ? FirstLine::Log : FirstLine::Other;
}

std::optional<RefusedPage> RefuseLogAsPage(FileSystem& fs, const std::string& additionsPath,
                                           const std::vector<std::string>& nextPages)
{
    const auto refused = [&](const std::string& page) -> std::optional<RefusedPage> {
        switch (FirstLineOf(fs, page)) {
            case FirstLine::Other:
                return std::nullopt;
            case FirstLine::Log:
                break;
            case FirstLine::Unreadable:
                return RefusedPage{Ending::CannotReadAdditions, page};
        }
        return RefusedPage{Ending::PageIsLog, page};
    };
    std::optional<RefusedPage> found = refused(additionsPath);
    // Stops at the first page refused; those after it are not opened.
    for (std::size_t i = 0; !found && i < nextPages.size(); ++i) {
        found = refused(nextPages[i]);
    }
    return found;
}

BoardTitles TitlesOf(FileSystem& fs, const std::string& additionsPath, const std::string& logPath)
{
    BoardTitles titles;
    const auto log = fs.OpenRead(logPath);
    if (!log) {
        return titles;
    }
    LogHeader header;
    TextReader logIn(*log);
    // Also moves the reader past the header, so that the search below starts in the page head
    // copied after it.
    if (ReadLogHeader(logIn, header) != LogHeaderResult::Read) {
        return titles;
    }
    const ReadingRule rule = ReadingRuleOf(header);
    titles.logHasOne = TitleBeforePosts(logIn, rule, titles.log);
    // A page that cannot be opened leaves pageHasOne false, and Differ() then reports no
    // difference.
    if (const auto page = fs.OpenRead(additionsPath)) {
        TextReader pageIn(*page);
        titles.pageHasOne = TitleBeforePosts(pageIn, rule, titles.page);
    }
    return titles;
}

std::string OtherBoardNote(std::string_view pageTitle, std::string_view logTitle)
{
    // The page's title comes first, then the log's. Nothing is converted here, so titles from
    // TitlesOf, which are as stored, must be made UTF-8 before the call.
    return Filled(kOtherBoardNote, {pageTitle, logTitle});
}

}  // namespace tarvoli
