#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "system/file_system.h"

namespace tarvoli {

// What the pages showed that made a setting what it is: the reasons a suggested profile
// gives for its settings.
struct SuggestionReasons {
    std::vector<std::int64_t> postCounts;  // posts found on each page, in the order given
    // Every identifying line holds a digit (a number or a date); when false only a line of
    // the posts' text was unique.
    bool idLineHasDigits = true;
    std::int64_t postsOnSeveralPages = 0;    // posts found again on another page by that line
    std::string sampleIdLine;                // the first post's identifying line, without its end
    std::vector<std::string> sampleIdLines;  // all its identity lines, without their ends
    // No one line is unique on every page: the identity is several lines together.
    bool idLineRepeats = false;
    // The number is unique, but with its time or its day: a number alone would lose a new
    // post that the board gave a deleted one's number.
    bool numberWithDate = false;
    // The number alone: no line of the posts dates them.
    bool numberAlone = false;
    // Posts matched across pages by one line differ in another line that all other matched
    // posts share: the board gave a deleted post's number to a new one, and the identity
    // takes that line too.
    bool numberReused = false;
    // Posts have lines that others lack, so identity lines stand at no fixed place.
    bool optionalLines = false;
    bool tagCaseDiffers = false;   // some pages were saved with tags in another letter case
    bool formsDropped = false;     // droppedLines are form or button lines
    bool headFormLeftOut = false;  // the page head stops before a posting form
    int pagesCompared = 0;
    // A page was held by its head and its end only: postsOnSeveralPages counts the posts there.
    bool pagesHeldInPart = false;
};

// How a thread board's replies are read as posts of their own, worked out from its pages:
// texts as a profile file of settings by name holds them.
struct ReplySuggestion {
    std::string replyStart;
    std::string replyBoundary;  // what a reply joined to the line of the post before begins with
    std::string replyEnd;       // the line after a thread's last post
    std::string numberBefore;
    std::string dateBefore;  // empty: the number alone tells posts apart
    std::string heading;     // with %親番号% in the pages' encoding
    std::string beforeReply;
    std::string afterReply;
    bool byNumber = true;                    // one counter for parents and replies
    std::string hiddenStart;                 // the line that says the page hides some replies
    std::string cutMark;                     // the text a post cut short carries
    std::string threadBefore;                // numbers start again in each thread: the thread's key
    std::vector<std::int64_t> threadCounts;  // on each page, in the order given
    std::vector<std::int64_t> replyCounts;
    std::string sampleNumberLine;  // a reply's line with its number, without its end
};

// A board profile worked out from saved pages. Texts are values as a profile file of
// settings by name holds them: a backslash stands for a line break.
struct ProfileSuggestion {
    bool utf8 = false;  // the pages are UTF-8: the profile file must be too
    std::string title;  // the board's title, from the first page's <title>; may be empty
    std::string postMarker;
    // Lines within a post (the marker line is 1) that together identify it; empty when
    // idLineStarts names them.
    std::vector<std::int32_t> idLines;
    std::vector<std::string> idLineStarts;    // how each identity line begins, in order
    std::vector<std::string> dropLineStarts;  // how the form lines to drop begin
    bool ignoreCase = false;                  // the pages' tags differ in letter case
    std::int32_t keptLines = 0;
    std::int32_t droppedLines = 0;
    std::string replacementText;
    std::vector<std::string> endBlockLines;
    std::string footerText;
    std::int32_t pageHeaderLines = 0;
    std::string afterHeaderText;
    // Posts share lines: the marker opens a post wherever it stands in a line.
    bool postsInLines = false;
    std::int64_t linesSharingPosts = 0;  // on the first page
    // A thread board: each reply a post of its own.
    std::optional<ReplySuggestion> replies;
    SuggestionReasons reasons;
};

enum class SuggestionFault {
    NoRepeatedBlock,  // no line beginning repeats once per post
    NoIdLine,         // posts were found, but no line of theirs is unique on every page
    NoEndBlock,       // nothing follows the last post that closes the list alike on every page
    PageNotRead,      // a page could not be read to its end
    Cancelled,        // the caller gave it up
};

// The message that tells the fault, UTF-8.
std::string_view MessageOf(SuggestionFault fault);

using SuggestionOutcome = std::variant<ProfileSuggestion, SuggestionFault>;

// Works out the profile of the board that `pages` (saved pages as their files hold them, one
// board: two saves, or its page 1 and page 2) show, from their line pieces as an update reads
// them. The profile finds every post of every page, each post's identifying line unique on
// its page and equal on every page that shows the post, and the end block on every page.
SuggestionOutcome SuggestProfile(const std::vector<std::string_view>& pages);

using SuggestionsOutcome = std::variant<std::vector<ProfileSuggestion>, SuggestionFault>;

// The profile of every marker that fits the pages, the best first: what a trial on the pages
// picks from. Where the pages show a thread board, its reply profiles alone; where posts
// share lines, those that read them inside lines first.
SuggestionsOutcome SuggestProfiles(const std::vector<std::string_view>& pages);
// How the caller follows a suggestion and gives it up.
class SuggestionControl {
public:
    virtual ~SuggestionControl() = default;
    // Asked between steps: true once the suggestion is no longer wanted.
    virtual bool Stopped() const = 0;
    // Every page has been read once; what follows reads them again, or not at all.
    virtual void PagesRead() {}
};

// The same, reading the pages at `paths` through `fs` a piece at a time, so that memory stays
// bounded whatever their size: a long page is held by its head and its end, and read again for
// the kinds of its lines and the posts each marker finds. PageNotRead names the page in
// `unreadPage`; once `control` (may be null) says so, it ends soon with Cancelled.
SuggestionsOutcome SuggestProfiles(FileSystem& fs, const std::vector<std::string>& paths,
                                   SuggestionControl* control, std::size_t& unreadPage);

}  // namespace tarvoli
