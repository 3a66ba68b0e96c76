#include "logbuild/page_list.h"

#include <algorithm>
#include <optional>

#include "logbuild/known_posts.h"
#include "logbuild/page_posts.h"
#include "logbuild/post_survey.h"
#include "logbuild/same_post.h"

namespace tarvoli {

namespace {

// Whether the log reads `post`'s identifying line as the page does, so that not finding it
// there makes it new. A short post is known by its last line, which the log may follow with
// the replacement text; a marker line that is a later piece of a long line may be cut
// otherwise there. The reader is left where it was.
bool ReadsAsInLog(TextReader& page, const PostHead& post, bool postsInLines)
{
    if (post.Short()) {
        return false;
    }
    // Read inside lines, a post's pieces start at its marker in the log as on the page.
    if (post.markerOffset == 0 || postsInLines) {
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

std::optional<Ending> PageList::Scan(File& page, const ReadingRule& rule, const LogHeader& header)
{
    pages_.emplace_back(page, nullptr);
    return ScanLast(rule, header);
}

std::optional<Ending> PageList::Scan(std::unique_ptr<File> page, const ReadingRule& rule,
                                     const LogHeader& header)
{
    File& file = *page;
    pages_.emplace_back(file, std::move(page));
    return ScanLast(rule, header);
}

std::optional<Ending> PageList::ScanLast(const ReadingRule& rule, const LogHeader& header)
{
    ScannedPage& page = pages_.back();
    FindNewPosts(page.in, rule, header, logHoldsPosts_, page.scan, &page.newestIdentity);
    if (page.in.Failed()) {
        return Ending::CannotReadAdditions;
    }
    if (!page.scan.markerSeen) {
        return Ending::UnsupportedFile;
    }
    return std::nullopt;
}

std::optional<Ending> PageList::Settle(File& log, const ReadingRule& rule, const LogHeader& header,
                                       Warnings& warnings)
{
    newest_ = pages_.front().scan.newestIdLine;
    newestIdentity_ = pages_.front().newestIdentity;
    withoutIdentity_ = 0;
    const bool fresh = !logHoldsPosts_;
    if (!fresh && LogKeepsIdentifyingLines(rule)) {
        KnownPosts known;
        if (!ReadLastKnownPosts(log, rule, known)) {
            return Ending::CannotReadLog;
        }
        Guarded guarded;
        if (const auto failed = GuardedWalk(rule, header, known, guarded)) {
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
        // Told even when nothing is new: a reply to a thread on a flat profile is lost
        // otherwise without a word.
        if (const auto grown = GrownOnPage(log, rule, guarded)) {
            warnings.AddGrewOnPage(*grown);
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
    if (const auto failed = Walk(rule)) {
        return failed;
    }
    if (!newestFound && !fresh && NewPostCount() > 0) {
        warnings.Add(Warning::PostsMayBeMissing);
    }
    TellPassedOver(warnings);
    return std::nullopt;
}

std::optional<LineBuffer> PageList::GrownOnPage(File& log, const ReadingRule& rule,
                                                const Guarded& guarded)
{
    TextReader logged(log);
    for (const Guarded::LeftOut& post : guarded.leftOut) {
        TextReader& page = pages_[post.page].in;
        if (post.logAt < 0 || !page.Seek(post.at) || !logged.Seek(post.logAt)) {
            continue;
        }
        const SurveyedPost before = SurveyPostAt(logged, rule, ReplacementLines(rule));
        const SurveyedPost after = SurveyPostAt(page, rule, rule.droppedLines);
        if (PostGrew(before, after)) {
            return post.idLine;
        }
    }
    return std::nullopt;
}

bool PageList::PassOver(std::size_t j, std::int64_t k, const PostHead& post,
                        const ReadingRule& rule)
{
    if (rule.startCount == 0 || post.identity.count > 0) {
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
                                    const ReadingRule& rule, KnownPosts& current)
{
    ScannedPage& page = pages_[j];
    const auto first = current.TagOf(post.identity);
    if (!first) {
        current.Add(post.identity, post.markerOffset);
        return Fate::Taken;
    }
    if (!SamePost(page.in, rule, *first, post.markerOffset)) {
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

// One walk of GuardedWalk, post by post from the top: a post without an identity, or one an
// earlier page showed, is skipped; a post the log lacks is taken, once on its page; a post
// of the log above every new post is held until the post below it tells whether the board
// pins it; one below them ends the list or is left out.
class PageList::GuardedPass {
public:
    GuardedPass(PageList& list, const ReadingRule& rule, const LogHeader& header,
                const KnownPosts& known, Guarded& guarded)
        : list_(list),
          rule_(rule),
          header_(header),
          known_(known),
          guarded_(guarded),
          newestPage_(list.pages_.size())
    {
        FindNewestOnPages();
        list_.used_ = list_.pages_.size();
        for (ScannedPage& page : list_.pages_) {
            page.count = 0;
            page.skipped.clear();
        }
    }

    void StartPage(std::size_t j)
    {
        j_ = j;
        k_ = 0;
        current_.Clear();
    }

    // The next post of the page; false where the list ends.
    bool Take(const PostHead& post)
    {
        Page().count = ++k_;
        if (list_.PassOver(j_, k_, post, rule_)) {
            return true;
        }
        if (j_ > 0 && earlier_.Contains(post.identity)) {
            Page().skipped.push_back(k_);
            return true;
        }
        const bool newest = IsNewestInLog(post.identity, header_);
        guarded_.newestSeen = guarded_.newestSeen || newest;
        const bool inLog = newest || known_.Contains(post.identity);
        if (held_ && !TellHeldApart(inLog, post)) {
            return false;
        }
        if (!inLog) {
            const Fate fate = list_.TakeOrSkip(j_, k_, post, rule_, current_);
            differs_ = fate == Fate::Differs;
            if (fate == Fate::Taken) {
                TakeNew(post);
            }
            return !differs_;
        }
        if (!taken_) {
            held_ = Held{j_,
                         k_,
                         newest,
                         known_.Contains(post.identity),
                         post.idLine,
                         post.markerOffset,
                         known_.TagOf(post.identity).value_or(-1)};
            return true;
        }
        return PassLogPostBelowNew(newest, post);
    }

    void EndPage() { earlier_.AddAll(current_); }
    // Two posts of the page with one identity differ: the list cannot be told.
    bool Differs() const { return differs_; }

    // Every post of the pages is in the log: the list ends at the last of them.
    void End()
    {
        if (held_) {
            EndAt(held_->page, held_->k);
        }
    }

private:
    struct Held {
        std::size_t page = 0;
        std::int64_t k = 0;
        bool newest = false;
        bool known = false;  // among the log's last posts as they read there
        LineBuffer idLine;
        std::int64_t at = 0;      // where its marker line starts on the page
        std::int64_t logAt = -1;  // and in the log
    };

    ScannedPage& Page() { return list_.pages_[j_]; }

    // Where the scans found the log's newest post: page and post number.
    void FindNewestOnPages()
    {
        for (std::size_t j = 0; j < list_.pages_.size(); ++j) {
            if (list_.pages_[j].scan.newestFound) {
                newestPage_ = j;
                newestAt_ = list_.pages_[j].scan.newPostCount + 1;
                return;
            }
        }
    }

    // The held post, by the post below it: the log's newest ends the list unless a post
    // surely new comes below it, and only as the log holds it, its stored form standing
    // perhaps for another line too; any other is pinned and left out.
    bool TellHeldApart(bool belowInLog, const PostHead& below)
    {
        const Held held = *held_;
        held_.reset();
        if (held.newest && (belowInLog || !held.known ||
                            !ReadsAsInLog(Page().in, below, header_.rule.postsInLines))) {
            EndAt(held.page, held.k);
            return false;
        }
        LeaveOut(held.k, {held.page, held.at, held.logAt, held.idLine});
        return true;
    }

    // `post` is in `current_` already.
    void TakeNew(const PostHead& post)
    {
        if (!taken_) {
            list_.newest_ = post.idLine;
            list_.newestIdentity_ = post.identity;
        }
        taken_ = true;
        list_.oldest_ = post.idLine;
    }

    // A post of the log below the first new post: the list ends at the log's newest, or at
    // the first post of the log where no page holds the newest further down.
    bool PassLogPostBelowNew(bool newest, const PostHead& post)
    {
        const bool newestBelow = newestPage_ < list_.pages_.size() &&
                                 (j_ < newestPage_ || (j_ == newestPage_ && k_ < newestAt_));
        if (newest || !newestBelow) {
            EndAt(j_, k_);
            return false;
        }
        LeaveOut(k_,
                 {j_, post.markerOffset, known_.TagOf(post.identity).value_or(-1), post.idLine});
        return true;
    }

    // Post k of the page `where` names.
    void LeaveOut(std::int64_t k, const Guarded::LeftOut& where)
    {
        guarded_.leftOut.push_back(where);
        list_.pages_[where.page].skipped.push_back(k);
        if (guarded_.already++ == 0) {
            guarded_.firstAlready = where.idLine;
        }
    }

    void EndAt(std::size_t page, std::int64_t k)
    {
        list_.pages_[page].count = k - 1;
        list_.used_ = page + 1;
        guarded_.cut = true;
    }

    PageList& list_;
    const ReadingRule& rule_;
    const LogHeader& header_;
    const KnownPosts& known_;
    Guarded& guarded_;
    std::size_t newestPage_;
    std::int64_t newestAt_ = 0;
    KnownPosts earlier_;        // the identities of the pages above
    KnownPosts current_;        // and of this page's new posts
    std::size_t j_ = 0;         // the page
    std::int64_t k_ = 0;        // its post
    std::optional<Held> held_;  // a post of the log above every new post, not yet told apart
    bool taken_ = false;        // a new post was found
    bool differs_ = false;
};

// Reads the pages again, from the top, until the post where the list ends. Each post the log
// has is left out. Above the first new post it is one the board pins, unless it is the log's
// newest and another post of the log comes right below it: the page then shows the log's own
// posts, and the list ends there. Below the first new post, the list ends at the log's newest
// post, or where no page holds it further down, at the first post the log has.
std::optional<Ending> PageList::GuardedWalk(const ReadingRule& rule, const LogHeader& header,
                                            const KnownPosts& known, Guarded& guarded)
{
    GuardedPass pass(*this, rule, header, known, guarded);
    for (std::size_t j = 0; j < pages_.size() && !guarded.cut; ++j) {
        ScannedPage& page = pages_[j];
        if (!page.in.Seek(0)) {
            return Ending::CannotReadAdditions;
        }
        pass.StartPage(j);
        ForEachPostHead(page.in, rule, [&](const PostHead& post) { return pass.Take(post); });
        if (page.in.Failed()) {
            return Ending::CannotReadAdditions;
        }
        if (pass.Differs()) {
            return Ending::PostsShareIdentity;
        }
        pass.EndPage();
    }
    pass.End();
    return std::nullopt;
}

// Reads the pages again, each up to its new posts: a post whose identity an earlier page
// showed is skipped, and so is one passed over or shown twice on its page. The first post
// taken is the newest.
std::optional<Ending> PageList::Walk(const ReadingRule& rule)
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
        ForEachPostHead(page.in, rule, [&](const PostHead& post) {
            if (++k > page.count) {
                return false;
            }
            if (PassOver(j, k, post, rule)) {
                return true;
            }
            if (j > 0 && earlier.Contains(post.identity)) {
                page.skipped.push_back(k);
                return true;
            }
            const Fate fate = TakeOrSkip(j, k, post, rule, current);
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
