#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/profile_loading.h"
#include "frontend/suggested_profile_file.h"
#include "logbuild/profile_suggestion.h"
#include "logbuild/profile_trial.h"
#include "system/file_system.h"

namespace tarvoli {

// A suggested profile that stood its trial on the saved pages, or why none did.
struct ProvenProfile {
    // The profile file, when a suggestion stood its trial; `trial` then says what it finds.
    std::optional<std::string> file;
    // Of the suggestion that stood, or else of the best one, which did not.
    TrialOutcome trial;
    std::string postMarker;  // of that suggestion, as the file writes it
    // No suggestion at all: why; with PageNotRead, which of the pages could not be read.
    std::optional<SuggestionFault> fault;
    std::size_t unreadPage = 0;
    bool utf8 = false;
    std::string title;  // the board's title, as the suggestion read it; may be empty
};

// Suggests profiles from `pages` (the saved pages, newest first, as the command line gives
// them, read through `fs`) and proves them on the pages, oldest first, the best first; gives
// the first that stands, as its profile file. At most a few are tried. Once `control` (may
// be null) says so it ends soon, with the fault Cancelled.
ProvenProfile SuggestProvenProfile(FileSystem& fs, const std::vector<std::string>& pages,
                                   SuggestedBy madeBy, SuggestionControl* control = nullptr);

// Why the best suggestion did not stand, UTF-8: its marker as `shown` turns the page's bytes
// into what the reader sees, and the page by the name it was given (`pages` newest first).
std::string NotProvenText(const ProvenProfile& proven, const std::vector<std::string>& pages,
                          const ShowProfileLine& shown);

// What the proven profile finds, UTF-8, a line each: the posts on each page (newest first, as
// `pages` names them), its first and last identity, a warning for an identity near 255 bytes,
// and one post as it will stand in the log, each line indented.
std::string TrialReportText(const ProvenProfile& proven, const std::vector<std::string>& pages,
                            const ShowProfileLine& shown);

// The page of the trial's `index` (oldest first) by the name it was given, newest first.
const std::string& TrialPageName(const std::vector<std::string>& pages, std::size_t index);

}  // namespace tarvoli
