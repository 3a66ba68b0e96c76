/*
 * Finds a profile for a board's pages and proves it by trial before offering it.
 * SuggestProvenProfile writes each suggestion to a profile file in a trial folder, loads it back
 * and runs ProveProfile on the pages, until one passes or the limit is reached. The ProvenProfile
 * it fills is then worded by TrialReportText when proven, or by NotProvenText when not. Pages come
 * in newest first while trials number them from the oldest, and TrialPageName translates between
 * the two.
 */
#include "frontend/proven_profile.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "formats/profile_file.h"
#include "logbuild/ending.h"
#include "logbuild/post_survey.h"
#include "logbuild/trial_folder.h"
#include "words/check_words.h"
#include "words/ending_words.h"
#include "words/filled.h"

namespace tarvoli {

namespace {

// Each trial reads every page a few times: the best few suggestions are enough, as the
// others find fewer posts.
constexpr std::size_t kTrialsMax = 8;

// The profile `file` holds, read as a change of profile file reads it; `left` names what of
// the trial folder it was written in could not be removed.
std::optional<BoardProfile> Loaded(FileSystem& fs, const std::string& file, std::string& left)
{
    TrialFolder folder(fs);
    const std::string path = folder.PathOf("suggested.tvl");
    std::optional<BoardProfile> profile;
    if (folder.Made()) {
        const auto written = folder.CreateReplacement(path);
        auto table = std::make_unique<ProfileTable>();
        // Each step needs the one before it: the file must be written and committed before it can
        // be loaded, and slots[0] is only read once at least one profile is counted. If a step
        // fails, `profile` stays empty.
        if (written && written->Write(file.data(), file.size()) && IsDone(written->Commit()) &&
            LoadProfileFile(folder, path, true, *table) == ProfileLoadResult::Loaded &&
            table->LoadedCount() >= 1) {
            profile = table->slots[0];
        }
    }
    // Called outside the block above, where `written` and `table` are already destroyed, and on
    // failure too, so that `left` is set on every path.
    left = folder.RemoveAll();
    return profile;
}

// A cancelled run gives a fresh result, so nothing of a trial made before the stop reaches the
// caller.
ProvenProfile Given()
{
    ProvenProfile given;
    given.fault = SuggestionFault::Cancelled;
    return given;
}

}  // namespace

ProvenProfile SuggestProvenProfile(FileSystem& fs, const std::vector<std::string>& pages,
                                   SuggestedBy madeBy, SuggestionControl* control)
{
    ProvenProfile proven;
    const SuggestionsOutcome outcome = SuggestProfiles(fs, pages, control, proven.unreadPage);
    if (const auto* fault = std::get_if<SuggestionFault>(&outcome)) {
        proven.fault = *fault;
        return proven;
    }
    // ProveProfile takes the pages oldest first, the reverse of `pages`.
    const std::vector<std::string> oldestFirst(pages.rbegin(), pages.rend());
    // What of any trial folder is still there, told with the outcome.
    std::string notRemoved;
    const auto& suggestions = std::get<std::vector<ProfileSuggestion>>(outcome);
    for (std::size_t i = 0; i < suggestions.size() && i < kTrialsMax; ++i) {
        // The trial itself is not given `control`, so a stop asked for during one takes effect
        // only when that trial has ended.
        if (control != nullptr && control->Stopped()) {
            return Given();
        }
        const ProfileSuggestion& suggestion = suggestions[i];
        // The trial uses the profile as read back from this text, not the suggestion itself, so
        // what is proven is what the file yields when loaded.
        std::string file = SuggestedProfileFile(suggestion, madeBy);
        std::string left;
        const std::optional<BoardProfile> profile = Loaded(fs, file, left);
        // Recorded before a suggestion that did not load is skipped, so its leftovers are still
        // told. The first name found is kept; later ones do not replace it.
        notRemoved = notRemoved.empty() ? left : notRemoved;
        if (!profile) {
            continue;
        }
        TrialOutcome trial = ProveProfile(fs, oldestFirst, *profile);
        notRemoved = notRemoved.empty() ? trial.notRemoved : notRemoved;
        // A trial that fails is kept only for the first suggestion, so when none passes, the fault
        // and marker reported are those of the best one. A later suggestion replaces them only by
        // passing.
        if (trial.fault == TrialFault::None || i == 0) {
            proven.trial = std::move(trial);
            proven.postMarker = suggestion.postMarker;
            proven.utf8 = suggestion.utf8;
            proven.title = suggestion.title;
        }
        if (proven.trial.fault == TrialFault::None) {
            // Only the trial saw every post of a page held in part.
            if (suggestion.reasons.pagesHeldInPart) {
                // The file is made again from a copy that carries the trial's count; the
                // suggestion itself is const and keeps its own.
                ProfileSuggestion counted = suggestion;
                counted.reasons.postsOnSeveralPages = proven.trial.postsOnSeveralPages;
                file = SuggestedProfileFile(counted, madeBy);
            }
            proven.file = std::move(file);
            // Replaces the trial's own note, as leftovers may come from an earlier round or from
            // the folder used for loading.
            proven.trial.notRemoved = notRemoved;
            return proven;
        }
    }
    proven.trial.notRemoved = notRemoved;
    // Catches a stop during the last trial, which no further round would notice. Cancelling then
    // outranks the fault found.
    if (control != nullptr && control->Stopped()) {
        return Given();
    }
    return proven;
}

// `index` counts from the oldest page: of three pages, 0 names pages[2] and 2 names pages[0]. A
// larger index is held to the newest page. `pages` must not be empty, and the reference returned
// lives only as long as `pages` does.
const std::string& TrialPageName(const std::vector<std::string>& pages, std::size_t index)
{
    return pages[pages.size() - 1 - std::min(index, pages.size() - 1)];
}

std::string NotProvenText(const ProvenProfile& proven, const std::vector<std::string>& pages,
                          const ShowProfileLine& shown)
{
    const TrialOutcome& trial = proven.trial;
    const std::string marker = shown(proven.postMarker, proven.utf8);
    const std::string& page = TrialPageName(pages, trial.page);
    const std::string ending(MessageOf(trial.ending));
    std::string why;
    switch (trial.fault) {
        case TrialFault::None:
        case TrialFault::PageProblem:
            why = Filled(kTrialPageProblem, {marker, page});
            break;
        case TrialFault::AcrossPages:
            why = Filled(kTrialAcrossPages, {marker, page});
            break;
        case TrialFault::PostGrew:
            why = Filled(kTrialPostGrew, {marker, page});
            break;
        case TrialFault::NotCreated:
            why = Filled(kTrialNotCreated, {marker, page, ending});
            break;
        case TrialFault::UpdateFailed:
            why = Filled(kTrialUpdateFailed, {marker, page, ending});
            break;
        case TrialFault::FoundAgain:
            why = Filled(kTrialFoundAgain, {marker, page});
            break;
        case TrialFault::PostLost:
            why = Filled(kTrialPostLost, {marker, page});
            break;
        case TrialFault::PostDoubled:
            why = Filled(kTrialPostDoubled, {marker, page});
            break;
        case TrialFault::ReplyOutOfPlace:
            why = Filled(kTrialReplyOutOfPlace, {marker});
            break;
        case TrialFault::NoFolder:
            why = std::string(kTrialNoFolder);
            break;
        case TrialFault::NotRemoved:
            why = Filled(kTrialNotRemoved, {trial.notRemoved});
            break;
    }
    // For NotRemoved the leftovers are already the reason given; with any other fault they follow
    // on a line of their own.
    if (!trial.notRemoved.empty() && trial.fault != TrialFault::NotRemoved) {
        why += '\n' + Filled(kTrialNotRemoved, {trial.notRemoved});
    }
    return std::string(kSuggestNotProven) + '\n' + why + '\n' + std::string(kSuggestByHand);
}

std::string TrialReportText(const ProvenProfile& proven, const std::vector<std::string>& pages,
                            const ShowProfileLine& shown)
{
    const TrialOutcome& trial = proven.trial;
    std::string text = Filled(kSuggestProven, {std::to_string(pages.size())}) + '\n';
    // Counts down so that the report follows the order of `pages`: with three pages tried, i runs
    // 2, 1, 0 and names pages[0], pages[1], pages[2]. The test decrements after comparing, so the
    // unsigned index is never used below 0.
    for (std::size_t i = trial.pages.size(); i-- > 0;) {
        const TrialPage& page = trial.pages[i];
        text +=
            Filled(kSuggestPagePosts, {TrialPageName(pages, i), std::to_string(page.postCount)}) +
            '\n' + std::string(kSuggestFirstId) + shown(page.firstIdLine.view(), proven.utf8) +
            '\n' + std::string(kSuggestLastId) + shown(page.lastIdLine.view(), proven.utf8) + '\n';
    }
    if (trial.longestIdentity >= kIdentityNearLength) {
        text +=
            std::string(kCheckWarning) + TrialPageName(pages, trial.longestIdentityPage) + ": " +
            Filled(trial.identityByStarts ? kCheckIdentityNear255ByStarts : kCheckIdentityNear255,
                   {std::to_string(trial.longestIdentity),
                    std::to_string(trial.longestIdentityPost)}) +
            '\n';
    }
    // A profile can be proven and still leave trial files behind, so this is a warning and not a
    // failure.
    if (!trial.notRemoved.empty()) {
        text += std::string(kCheckWarning) + Filled(kTrialNotRemoved, {trial.notRemoved}) + '\n';
    }
    text += std::string(kSuggestSamplePost) + '\n';
    std::string_view post = trial.samplePost;
    // Shows the sample line by line, indented: "a\r\nb" gives "a" and "b". A last line without a
    // line feed is taken whole, and a line feed at the very end adds no empty line.
    while (!post.empty()) {
        const std::size_t end = post.find('\n');
        std::string_view line = post.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        text += "  " + shown(line, proven.utf8) + '\n';
        post = end == std::string_view::npos ? std::string_view{} : post.substr(end + 1);
    }
    return text;
}

}  // namespace tarvoli
