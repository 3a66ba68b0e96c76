#include "logbuild/page_list.h"

#include <algorithm>

#include "logbuild/known_posts.h"
#include "logbuild/page_posts.h"
#include "logbuild/same_post.h"

namespace tarvoli {

namespace {

// Whether the log reads `post`'s identifying line as the page does, so that not finding it
// there makes it new. A short post is known by its last line, which the log may follow with
// the replacement text; a marker line that is a later piece of a long line may be cut
// otherwise there. The reader is left where it was.
bool ReadsAsInLog(TextReader& page, const PostHead& post)
{
    if (post.Short()) {
        return false;
    }
    if (post.markerOffset == 0) {
        return true;
    }
    const std::int64_t at = page.Position();
    LineBuffer before;
    const bool beginsLine =
        page.Seek(post.markerOffset - 1) && page.ReadLine(before) && before.view() == "\n";
    page.Seek(at);
    return beginsLine;
}

// The number of the line that starts at `offset`, where a piece starts. The reader is left
// where it was.
std::int64_t LineNumberAt(TextReader& page, std::int64_t offset)
{
    const std::int64_t at = page.Position();
    std::int64_t number = 1;
    LineBuffer piece;
    if (page.Seek(0)) {
        while (page.Position() < offset && page.ReadLine(piece)) {
            number += piece.EndsWithLineFeed() ? 1 : 0;
        }
    }
    page.Seek(at);
    return number;
}

}  // namespace

bool ScannedPage::Skipped(std::int64_t k) const
{
    return std::find(skipped.begin(), skipped.end(), k) != skipped.end();
}

std::optional<Ending> PageList::Scan(File& page, const LogHeader& header)
{
    pages_.emplace_back(page, nullptr);
    return ScanLast(header);
}

std::optional<Ending> PageList::Scan(std::unique_ptr<File> page, const LogHeader& header)
{
    File& file = *page;
    pages_.emplace_back(file, std::move(page));
    return ScanLast(header);
}

std::optional<Ending> PageList::ScanLast(const LogHeader& header)
{
    ScannedPage& page = pages_.back();
    FindNewPosts(page.in, header, logHoldsPosts_, page.scan, &page.newestIdentity);
    if (page.in.Failed()) {
        return Ending::CannotReadAdditions;
    }
    if (!page.scan.markerSeen) {
        return Ending::UnsupportedFile;
    }
    return std::nullopt;
}

std::optional<Ending> PageList::Settle(File& log, const LogHeader& header, Warnings& warnings)
{
    newest_ = pages_.front().scan.newestIdLine;
    newestIdentity_ = pages_.front().newestIdentity;
    withoutIdentity_ = 0;
    const bool fresh = !logHoldsPosts_;
    if (!fresh && LogKeepsIdentifyingLines(header)) {
        KnownPosts known;
        if (!ReadLastKnownPosts(log, header, known)) {
            return Ending::CannotReadLog;
        }
        Guarded guarded;
        if (const auto failed = GuardedWalk(header, known, guarded)) {
            return failed;
        }
        // New posts that no post of the log ends may miss the posts between, even below
        // the log's newest on top of the page.
        if (!guarded.cut) {
            if (NewPostCount() > 0) {
                warnings.Add(Warning::PostsMayBeMissing);
            }
        } else if (!guarded.newestSeen) {
            warnings.Add(NewPostCount() == 0 ? Warning::PageOlderThanLog : Warning::NewestPostGone);
        }
        if (guarded.already > 0 && NewPostCount() > 0) {
            warnings.AddAlreadyInLog(guarded.already, guarded.firstAlready);
        }
        TellPassedOver(warnings);
        return std::nullopt;
    }
    used_ = pages_.size();
    for (std::size_t j = 0; j < pages_.size(); ++j) {
        pages_[j].count = pages_[j].scan.newPostCount;
        pages_[j].skipped.clear();
        if (pages_[j].scan.newestFound) {
            used_ = j + 1;
            break;
        }
    }
    const bool newestFound = pages_[used_ - 1].scan.newestFound;
    if (const auto failed = Walk(header)) {
        return failed;
    }
    if (!newestFound && !fresh && NewPostCount() > 0) {
        warnings.Add(Warning::PostsMayBeMissing);
    }
    TellPassedOver(warnings);
    return std::nullopt;
}

bool PageList::PassOver(std::size_t j, std::int64_t k, const PostHead& post,
                        const LogHeader& header)
{
    if (header.rule.startCount == 0 || post.identity.count > 0) {
        return false;
    }
    if (withoutIdentity_++ == 0) {
        firstWithoutPage_ = j;
        firstWithoutAt_ = post.markerOffset;
    }
    pages_[j].skipped.push_back(k);
    return true;
}

PageList::Fate PageList::TakeOrSkip(std::size_t j, std::int64_t k, const PostHead& post,
                                    const LogHeader& header, KnownPosts& current)
{
    ScannedPage& page = pages_[j];
    const auto first = current.TagOf(post.identity);
    if (!first) {
        current.Add(post.identity, post.markerOffset);
        return Fate::Taken;
    }
    if (!SamePost(page.in, header, *first, post.markerOffset)) {
        sharedPage_ = j;
        sharedAt_ = {LineNumberAt(page.in, *first), LineNumberAt(page.in, post.markerOffset)};
        return Fate::Differs;
    }
    page.skipped.push_back(k);
    return Fate::Skipped;
}

void PageList::TellPassedOver(Warnings& warnings)
{
    if (withoutIdentity_ > 0) {
        warnings.AddWithoutIdentity(withoutIdentity_,
                                    LineNumberAt(pages_[firstWithoutPage_].in, firstWithoutAt_));
    }
}

// Reads the pages again, from the top, until the post where the list ends. Each post the log
// has is left out. Above the first new post it is one the board pins, unless it is the log's
// newest and another post of the log comes right below it: the page then shows the log's own
// posts, and the list ends there. Below the first new post, the list ends at the log's newest
// post, or where no page holds it further down, at the first post the log has.
std::optional<Ending> PageList::GuardedWalk(const LogHeader& header, const KnownPosts& known,
                                            Guarded& guarded)
{
    // Where the scans found the log's newest post: page and post number.
    std::size_t newestPage = pages_.size();
    std::int64_t newestAt = 0;
    for (std::size_t j = 0; j < pages_.size(); ++j) {
        if (pages_[j].scan.newestFound) {
            newestPage = j;
            newestAt = pages_[j].scan.newPostCount + 1;
            break;
        }
    }
    struct Held {
        std::size_t page = 0;
        std::int64_t k = 0;
        bool newest = false;
        bool known = false;  // among the log's last posts as they read there
        LineBuffer idLine;
    };
    std::optional<Held> held;  // a post of the log above every new post, not yet told apart
    bool taken = false;        // a new post was found
    const auto leaveOut = [&](std::size_t page, std::int64_t k, const LineBuffer& idLine) {
        pages_[page].skipped.push_back(k);
        if (guarded.already++ == 0) {
            guarded.firstAlready = idLine;
        }
    };
    const auto endAt = [&](std::size_t page, std::int64_t k) {
        pages_[page].count = k - 1;
        used_ = page + 1;
        guarded.cut = true;
    };
    KnownPosts earlier;
    KnownPosts current;
    bool differs = false;
    used_ = pages_.size();
    for (ScannedPage& page : pages_) {
        page.count = 0;
        page.skipped.clear();
    }
    for (std::size_t j = 0; j < pages_.size() && !guarded.cut; ++j) {
        ScannedPage& page = pages_[j];
        if (!page.in.Seek(0)) {
            return Ending::CannotReadAdditions;
        }
        current.Clear();
        std::int64_t k = 0;
        ForEachPostHead(page.in, header, [&](const PostHead& post) {
            const LineBuffer& idLine = post.idLine;
            const PostIdentity& identity = post.identity;
            page.count = ++k;
            if (PassOver(j, k, post, header)) {
                return true;
            }
            if (j > 0 && earlier.Contains(identity)) {
                page.skipped.push_back(k);
                return true;
            }
            const bool newest = IsNewestInLog(identity, header);
            guarded.newestSeen = guarded.newestSeen || newest;
            const bool inLog = newest || known.Contains(identity);
            if (held) {
                // The newest is told pinned only by a post that is surely new below it, and
                // only as the log holds it: its stored form may stand for another line too.
                if (held->newest && (inLog || !held->known || !ReadsAsInLog(page.in, post))) {
                    endAt(held->page, held->k);
                    return false;
                }
                leaveOut(held->page, held->k, held->idLine);
                held.reset();
            }
            if (!inLog) {
                const Fate fate = TakeOrSkip(j, k, post, header, current);
                if (fate != Fate::Taken) {
                    differs = fate == Fate::Differs;
                    return !differs;
                }
                if (!taken) {
                    newest_ = idLine;
                    newestIdentity_ = identity;
                }
                taken = true;
                oldest_ = idLine;
                return true;
            }
            if (!taken) {
                held = Held{j, k, newest, known.Contains(identity), idLine};
                return true;
            }
            const bool newestBelow =
                newestPage < pages_.size() && (j < newestPage || (j == newestPage && k < newestAt));
            if (newest || !newestBelow) {
                endAt(j, k);
                return false;
            }
            leaveOut(j, k, idLine);
            return true;
        });
        if (page.in.Failed()) {
            return Ending::CannotReadAdditions;
        }
        if (differs) {
            return Ending::PostsShareIdentity;
        }
        earlier.AddAll(current);
    }
    // Every post of the pages is in the log: the list ends at the last of them.
    if (held) {
        endAt(held->page, held->k);
    }
    return std::nullopt;
}

// Reads the pages again, each up to its new posts: a post whose identity an earlier page
// showed is skipped, and so is one passed over or shown twice on its page. The first post
// taken is the newest.
std::optional<Ending> PageList::Walk(const LogHeader& header)
{
    KnownPosts earlier;
    KnownPosts current;
    bool differs = false;
    bool taken = false;
    for (std::size_t j = 0; j < used_; ++j) {
        ScannedPage& page = pages_[j];
        if (!page.in.Seek(0)) {
            return Ending::CannotReadAdditions;
        }
        current.Clear();
        std::int64_t k = 0;
        ForEachPostHead(page.in, header, [&](const PostHead& post) {
            if (++k > page.count) {
                return false;
            }
            if (PassOver(j, k, post, header)) {
                return true;
            }
            if (j > 0 && earlier.Contains(post.identity)) {
                page.skipped.push_back(k);
                return true;
            }
            const Fate fate = TakeOrSkip(j, k, post, header, current);
            if (fate != Fate::Taken) {
                differs = fate == Fate::Differs;
                return !differs;
            }
            if (!taken) {
                newest_ = post.idLine;
                newestIdentity_ = post.identity;
                taken = true;
            }
            oldest_ = post.idLine;
            return true;
        });
        if (page.in.Failed()) {
            return Ending::CannotReadAdditions;
        }
        if (differs) {
            return Ending::PostsShareIdentity;
        }
        earlier.AddAll(current);
    }
    return std::nullopt;
}

std::int64_t PageList::NewPostCount() const
{
    std::int64_t total = 0;
    for (std::size_t j = 0; j < used_; ++j) {
        // A list that ends above a post left out does not count it.
        const ScannedPage& page = pages_[j];
        total += page.count - std::count_if(page.skipped.begin(), page.skipped.end(),
                                            [&](std::int64_t k) { return k <= page.count; });
    }
    return total;
}

}  // namespace tarvoli
