#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/reading_rule.h"
#include "formats/text_reader.h"

namespace tarvoli {

// An identity line this long is near the 255 bytes that are compared: a longer name or mail
// address pushes what tells posts apart past them.
inline constexpr std::int64_t kIdentityNearLength = 255 - 40;

// One post as a survey sees it: what it is compared by, and what its text is.
struct SurveyedPost {
    std::int64_t markerLine = 0;
    std::uint64_t identity = 0;  // its identity lines, as an update compares them
    std::uint64_t text = 0;      // its text outside tags below its head, whatever its tags' case
    // Whether it grew between two saves: its text's bytes and lines (as far as 32 bits count
    // them), and its text up to the end of the first line that holds some, cut to 32 bits.
    std::uint32_t textBytes = 0;
    std::uint32_t lines = 0;
    std::uint32_t firstText = 0;
    bool hasText = false;
};

// What a profile's posts hold on one page that a reader of the log would notice: posts that
// take in what is not theirs, and identities that cannot hold. Posts and lines by number,
// 0 for none; the first of each.
struct PageSurvey {
    std::vector<SurveyedPost> posts;
    // Lines that begin as the marker's first tag does: a board shows one a post, so two pages
    // with as many show as many posts.
    std::int64_t stemLines = 0;
    std::int64_t postWithoutText = 0;
    std::int64_t markerHeldBy = 0;  // a post that holds a line beginning as the marker's tag
    std::int64_t markerHeldAt = 0;
    std::int64_t formHeldBy = 0;  // a form in a few posts only: the page's, not the posts'
    std::int64_t formHeldAt = 0;
    std::int64_t endBlockMarkerAt = 0;  // the end block begins on a marker line
    std::int64_t postAfterEndBlockAt = 0;
    std::int64_t identityWithoutDigit = 0;
    std::int64_t longestIdentity = 0;  // bytes of the whole line, line end left out
    std::int64_t longestIdentityPost = 0;
    std::int64_t identityCutPost = 0;  // a digit stands past the 255 bytes that are compared
    bool identityByStarts = false;     // the rule finds its identity lines by how they begin
};

// Reads the page from the reader's position by `rule`; linear in the page, one record a
// post. A post's text leaves out its `skipped` lines after the kept ones (the page's dropped
// lines, or the replacement's lines in a log) and the lines the rule drops by how they begin,
// so that a post has one text on the page and in the log.
PageSurvey SurveyPage(TextReader& page, const ReadingRule& rule, std::int32_t skipped);
inline PageSurvey SurveyPage(TextReader& page, const ReadingRule& rule)
{
    return SurveyPage(page, rule, rule.droppedLines);
}

// The one post whose marker line the reader stands at, surveyed as SurveyPage does; the
// reader is left where it was.
SurveyedPost SurveyPostAt(TextReader& page, const ReadingRule& rule, std::int32_t skipped);

// The lines a log holds in place of a post's dropped lines: the replacement text's.
std::int32_t ReplacementLines(const ReadingRule& rule);

// Whether `after` is `before` grown: it begins alike and has more lines and more text, as a
// thread that took replies does. A number given again opens another text.
bool PostGrew(const SurveyedPost& before, const SurveyedPost& after);

// Whether the survey found what loses or doubles posts (its warnings left out).
bool HasProblem(const PageSurvey& survey);

// The identity line numbers past the kept lines: a log would not hold them. 0 for none.
std::int32_t IdentityNotKept(const ReadingRule& rule);

// A part of the marker that changes with a post's age or with how the page was saved: an
// image, "New!", an address. Empty for none.
std::string ChangingPartOfMarker(const ReadingRule& rule);

// What two surveys of one board tell together, pages by their index in `surveys`.
struct CrossPageFinding {
    enum class Kind {
        CountsDiffer,     // as many marker-like lines, not as many posts
        IdentityChanged,  // one post (the same text) with two identities
        IdentityReused,   // two posts (texts that differ) with one identity
        PostGrew,         // one identity with more lines and more text on one page: replies
    };
    Kind kind;
    std::size_t pageA = 0;
    std::int64_t postA = 0;  // 1-based; the count of posts for CountsDiffer
    std::size_t pageB = 0;
    std::int64_t postB = 0;
};

// The first finding of each kind; time linear in the posts for each pair of pages.
std::vector<CrossPageFinding> ComparePages(const std::vector<PageSurvey>& surveys);

}  // namespace tarvoli
