#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/text_reader.h"
#include "logbuild/ending.h"
#include "logbuild/find_new_posts.h"
#include "logbuild/post_reader.h"
#include "logbuild/warning.h"
#include "system/file_system.h"

namespace tarvoli {

class KnownPosts;

// One page of an update, as scanned and settled.
struct ScannedPage {
    ScannedPage(File& page, std::unique_ptr<File> owned) : file(std::move(owned)), in(page) {}

    std::unique_ptr<File> file;  // a following page's; the additions page's file is the run's
    TextReader in;
    NewPostScan scan;
    PostIdentity newestIdentity;  // of the scan's first new post
    // Its new posts are posts 1 to `count` from the top, less those `skipped` (shown on an
    // earlier page too).
    std::int64_t count = 0;
    std::vector<std::int64_t> skipped;

    bool Skipped(std::int64_t k) const;
};

// The pages of one update: the additions page, then each of the board's following pages,
// saved at the same time. Their posts form one list from the newest to the oldest.
class PageList {
public:
    // Whether the log holds a post (ReadLogHoldsPosts); told before the first Scan. A log
    // that holds none has no newest post to stop at, and nothing can be missing from it.
    void ForLogHoldingPosts(bool holds) { logHoldsPosts_ = holds; }

    // Scans the next page: the additions page, whose file stays the caller's, then each of the
    // following pages, whose file the list keeps. CannotReadAdditions or UnsupportedFile when
    // the page cannot be read or holds no marker line.
    std::optional<Ending> Scan(File& page, const ReadingRule& rule, const LogHeader& header);
    std::optional<Ending> Scan(std::unique_ptr<File> page, const ReadingRule& rule,
                               const LogHeader& header);

    // Decides which posts are new. The list stops at the log's newest post; where no page
    // holds it, at the newest post the log still has. A post the log has among its last
    // 1,000 is never new: those above the first new post are taken for posts the board pins
    // on top, unless the log's newest comes there with another post of the log below it.
    // New posts that no post of the log ends are a gap (PostsMayBeMissing). A post shown on
    // two pages is taken once; shown twice on one page, once when both show the same bytes,
    // and PostsShareIdentity when they differ. A post without an identity is never taken.
    // The oldest new post is found too, for a preview. What the user should know of the list
    // goes to `warnings`.
    std::optional<Ending> Settle(File& log, const ReadingRule& rule, const LogHeader& header,
                                 Warnings& warnings);

    std::int64_t NewPostCount() const;
    // The first post taken, in the page's order: line 2 names it.
    const LineBuffer& NewestIdLine() const { return newest_; }
    // Its whole identity, what the next update stops at under an identity rule.
    const PostIdentity& NewestIdentity() const { return newestIdentity_; }
    // For a preview.
    const LineBuffer& OldestIdLine() const { return oldest_; }
    // After PostsShareIdentity: the line numbers of the two posts' marker lines, and the
    // page they stand on (0 for the additions page).
    std::int64_t FirstSharedAt() const { return sharedAt_[0]; }
    std::int64_t SecondSharedAt() const { return sharedAt_[1]; }
    std::size_t SharedOnPage() const { return sharedPage_; }
    // The pages up to the one where the list stops, the newest first.
    std::span<ScannedPage> WithNewPosts() { return std::span(pages_).first(used_); }

private:
    std::optional<Ending> ScanLast(const ReadingRule& rule, const LogHeader& header);
    std::optional<Ending> Walk(const ReadingRule& rule);
    struct Guarded {
        bool cut = false;          // the list ended at a post of the log
        bool newestSeen = false;   // the log's newest post is on a page
        std::int64_t already = 0;  // posts of the log left out above the end
        LineBuffer firstAlready;
        // Each post left out, where it stands on its page and in the log (-1 where the log's
        // last posts do not hold it).
        struct LeftOut {
            std::size_t page = 0;
            std::int64_t at = 0;
            std::int64_t logAt = -1;
            LineBuffer idLine;
        };
        std::vector<LeftOut> leftOut;
    };
    // The first post left out that the page shows longer than the log holds it, when one is:
    // each is read once more on its page and in the log, so that the cost goes with the
    // pages, not with the log.
    std::optional<LineBuffer> GrownOnPage(File& log, const ReadingRule& rule,
                                          const Guarded& guarded);
    std::optional<Ending> GuardedWalk(const ReadingRule& rule, const LogHeader& header,
                                      const KnownPosts& known, Guarded& guarded);
    class GuardedPass;  // GuardedWalk's steps, post by post
    // Leaves out post k of page j when it has no identity; true when it did.
    bool PassOver(std::size_t j, std::int64_t k, const PostHead& post, const ReadingRule& rule);
    // What becomes of post k of page j, new as far as the log goes: Taken (and added to
    // `current`, the posts taken on the page), Skipped (shown above with the same bytes), or
    // Differs from the post shown above with its identity.
    enum class Fate { Taken, Skipped, Differs };
    Fate TakeOrSkip(std::size_t j, std::int64_t k, const PostHead& post, const ReadingRule& rule,
                    KnownPosts& current);
    void TellPassedOver(Warnings& warnings);

    std::vector<ScannedPage> pages_;
    bool logHoldsPosts_ = true;
    std::size_t used_ = 1;  // pages up to the one where the list stops
    LineBuffer newest_;
    PostIdentity newestIdentity_;
    LineBuffer oldest_;
    // Posts without an identity, and where the first of them stands.
    std::int64_t withoutIdentity_ = 0;
    std::size_t firstWithoutPage_ = 0;
    std::int64_t firstWithoutAt_ = 0;
    std::array<std::int64_t, 2> sharedAt_{};
    std::size_t sharedPage_ = 0;
};

}  // namespace tarvoli
