#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/board_profile.h"
#include "formats/line_buffer.h"
#include "logbuild/ending.h"
#include "system/file_system.h"

namespace tarvoli {

// What a profile finds on one page.
struct TrialPage {
    std::int64_t postCount = 0;
    LineBuffer firstIdLine;
    LineBuffer lastIdLine;
};

// Why a profile did not stand its trial; pages by their index in the list given.
enum class TrialFault {
    None,
    PageProblem,   // what check calls a problem, on `page`
    AcrossPages,   // what check calls a problem between two pages (`page` the later)
    PostGrew,      // a post of `page` has more lines and text than on an earlier page
    NotCreated,    // the create from `page` ended with `ending`
    UpdateFailed,  // the update with `page` ended with `ending`
    FoundAgain,    // a second update with `page` found new posts again
    PostLost,      // a post of `page` is not in the log
    PostDoubled,   // a post of `page` is in the log twice
    NoFolder,      // no temporary folder could be made for the trial logs
    NotRemoved,    // a trial log could not be removed before the next update (`notRemoved`)
    // A reply appended on its own would stand where its first tag may not (a <dt> outside a
    // <dl>): the log would not open as one page.
    ReplyOutOfPlace,
};

struct TrialOutcome {
    TrialFault fault = TrialFault::None;
    std::size_t page = 0;
    Ending ending = Ending::WritingFinished;
    std::vector<TrialPage> pages;  // in the order given
    std::string samplePost;        // the log's first post, as the log holds it
    // The longest identity line on the pages, its bytes, and where: near 255 bytes a longer
    // name or mail address pushes what tells posts apart past those compared.
    std::int64_t longestIdentity = 0;
    std::int64_t longestIdentityPost = 0;
    std::size_t longestIdentityPage = 0;
    bool identityByStarts = false;  // found by how the lines begin, not by their places
    // Posts of one page found again on a later one, by their identity, over every pair.
    std::int64_t postsOnSeveralPages = 0;
    // A trial file or the trial's folder that is still there after the trial, which the
    // user may delete; empty when all went.
    std::string notRemoved;
};

// Proves `profile` on the saved pages of one board, oldest first: the real create from the
// first and the real update with each in turn (a page that shows none of the log's posts
// taken as the one before it had been its next page), on trial logs in a temporary folder of
// `fs` that is removed afterwards with all that was made in it (what could not be removed is
// named in `notRemoved`);
// then each post of each page must be in the log once, a reply appended on its own must stand
// where its first tag may, a second update with the same page
// must find nothing new, and check must find no problem on or between the pages. Reads the
// pages through `fs`, and writes nothing but in that folder.
TrialOutcome ProveProfile(FileSystem& fs, const std::vector<std::string>& pagesOldestFirst,
                          const BoardProfile& profile);

}  // namespace tarvoli
