/*
 * Words the findings of the profile check and the page check for the user. Each function picks a
 * fixed text or passes values to Filled, and none keeps state between calls. FirstPageProblem goes
 * through a page's findings in a fixed order and hands the first that applies to the function that
 * words it, so a single problem reads the same there as when that function is called directly.
 * CodePointOf and NumbersOf prepare values that go into those sentences.
 */
#include "frontend/check_texts.h"

#include <cstdio>

#include "words/check_words.h"
#include "words/common_words.h"
#include "words/filled.h"

namespace tarvoli {

namespace {

// The Unicode code point of the one character that `utf8` holds, or 0.
unsigned CodePointOf(std::string_view utf8)
{
    // A single byte gives 0 just as an empty text does, so the caller takes 0 as "no code to
    // offer".
    if (utf8.size() < 2) {
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    // Two bytes carry 5 + 6 bits: C3 A9 gives (3 << 6) | 0x29 = 233.
    if (utf8.size() == 2) {
        return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    }
    // Three bytes carry 4 + 6 + 6 bits: E8 A1 A8 gives 0x8000 | 0x840 | 0x28 = 0x8868, which is
    // 34920.
    return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
}

}  // namespace

std::string CheckLineText(std::int64_t line)
{
    return line > 0 ? Filled(kLineNumber, {std::to_string(line)}) : std::string(kCheckEndOfFile);
}

std::string ProfileProblemText(const ProfileFinding& finding, std::string_view shownCharacter)
{
    switch (finding.problem) {
        case ProfileProblem::NoteAfterNumber:
            return std::string(kCheckNoteAfterNumber);
        case ProfileProblem::NumberMissing:
            return std::string(kCheckNumberMissing);
        case ProfileProblem::LineTooLong:
            return std::string(kCheckLineTooLong);
        case ProfileProblem::BackslashInCharacter: {
            char hex[32];
            // The casts matter where char is signed: byte 0x95 would otherwise be widened to a
            // negative int and print as 0xFFFFFF95. The pair 95 5C prints as "0x95 0x5C", nine
            // characters and the terminator.
            std::snprintf(hex, sizeof hex, "0x%02X 0x%02X",
                          static_cast<unsigned char>(finding.bytes[0]),
                          static_cast<unsigned char>(finding.bytes[1]));
            const unsigned code = CodePointOf(shownCharacter);
            // With code 0 the third value is empty, so the sentence names the character and its
            // bytes but offers no numeric reference.
            const std::string reference =
                code != 0 ? Filled(kCheckWriteAsReference, {std::to_string(code)}) : std::string();
            return Filled(kCheckBackslashInCharacter, {shownCharacter, hex, reference});
        }
        case ProfileProblem::ArrowInText:
            return std::string(kCheckArrowInText);
        case ProfileProblem::FooterEmpty:
            return std::string(kCheckFooterEmpty);
        case ProfileProblem::FooterHasLineBreak:
            return std::string(kCheckFooterHasLineBreak);
        case ProfileProblem::AfterHeaderNotEnded:
            return std::string(kCheckAfterHeaderNotEnded);
        case ProfileProblem::TooManyEndBlockLines:
            return Filled(kCheckTooManyEndBlockLines, {std::to_string(finding.count)});
        case ProfileProblem::TooManyProfiles:
            return Filled(kCheckTooManyProfiles, {std::to_string(finding.count)});
        case ProfileProblem::MarkerEmpty:
            return std::string(kCheckMarkerEmpty);
        case ProfileProblem::EndBlockLineEmpty:
            return std::string(kCheckEndBlockLineEmpty);
    }
    // Reached only by a value that matches no case above; the caller then gets an empty text.
    return {};
}

namespace {

// Joins the numbers in the order given: 3, 7, 12 becomes "3, 7, 12". The separator goes before
// every number but the first, and an empty list gives an empty text.
std::string NumbersOf(const std::vector<std::int64_t>& posts)
{
    std::string numbers;
    for (const std::int64_t post : posts) {
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(post);
    }
    return numbers;
}

}  // namespace

std::string SharedIdLineProblem(const PageCheck& page, std::string_view shownIdLine)
{
    return Filled(kCheckSharedIdLine, {std::to_string(page.sharedFirst),
                                       std::to_string(page.sharedSecond), shownIdLine});
}

std::string ShortPostsProblem(const PageCheck& page)
{
    return Filled(kCheckShortPosts, {NumbersOf(page.shortPosts)});
}

std::string PostsWithoutIdentityProblem(const PageCheck& page)
{
    return Filled(kCheckPostsWithoutIdentity, {NumbersOf(page.postsWithoutIdentity)});
}

std::string DroppedIdentityProblem(const PageCheck& page)
{
    return Filled(kCheckDroppedIdentity, {NumbersOf(page.droppedIdentityPosts)});
}

std::string PostsShareLinesProblem(const PageCheck& page)
{
    return Filled(kCheckPostsShareLines, {std::to_string(page.sharedLines.firstLine),
                                          std::to_string(page.sharedLines.mostOnOne)});
}

std::optional<std::string> FirstPageProblem(const PageCheck& page, bool withHead,
                                            std::string_view shownSharedIdLine)
{
    // Tested first, as the later tests would otherwise judge a page that was not opened by
    // whatever its other fields hold.
    if (!page.opened) {
        return std::string(kPageNotOpened);
    }
    if (page.postCount == 0) {
        return std::string(kNoPostMarkerOnPage);
    }
    if (page.sharedLines.Found()) {
        return PostsShareLinesProblem(page);
    }
    // 0 in sharedSecond stands for no shared ID line; sharedFirst is not consulted.
    if (page.sharedSecond != 0) {
        return SharedIdLineProblem(page, shownSharedIdLine);
    }
    if (!page.shortPosts.empty()) {
        return ShortPostsProblem(page);
    }
    if (!page.postsWithoutIdentity.empty()) {
        return PostsWithoutIdentityProblem(page);
    }
    if (!page.droppedIdentityPosts.empty()) {
        return DroppedIdentityProblem(page);
    }
    if (page.endBlockAt == 0) {
        return std::string(kNoEndBlockOnPage);
    }
    // An incomplete head is a problem only for a page that is to start a base log; for any other
    // page the result is "no problem".
    if (withHead && !page.headComplete) {
        return std::string(kPageHeadTooShort);
    }
    return std::nullopt;
}

}  // namespace tarvoli
