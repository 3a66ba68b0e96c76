/*
 * Plays one fixed history of threads on any ThreadLayout and gathers what each save would hold.
 * The state decides numbers, dates, bump order and paging, while the layout only renders and
 * reports which posts it printed whole. Save draws the index pages first and then the own page of
 * each thread that still has a post never recorded whole. The first whole rendering of a post
 * becomes its truth. PlayThreads calls Done after the last save, since that moves the history out.
 * The remaining functions derive names, dates and texts from a post, so that repeated renderings
 * agree.
 */
#include "tests/support/sample_board/thread_board.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tests/support/line_ends.h"

namespace tarvoli::testing::boards {

namespace {

class ThreadBoardState {
public:
    ThreadBoardState(const ThreadLayout& layout, Saved saved) : layout_(layout), saved_(saved) {}

    // Returns the thread's index in threads_, which the other methods take. It stays valid because
    // deleted threads are only flagged.
    int NewThread(int poster)
    {
        BoardThread thread;
        thread.posts.push_back(Written(poster, GlobalNumber()));
        // The first post's number doubles as the thread's key.
        thread.key = thread.posts.back().number;
        thread.bumped = ++clock_;
        threads_.push_back(std::move(thread));
        return static_cast<int>(threads_.size()) - 1;
    }

    void Reply(int thread, int poster, bool sage = false)
    {
        BoardThread& t = threads_.at(static_cast<std::size_t>(thread));
        int number = 0;
        if (layout_.NumbersPerThread()) {
            number = t.posts.back().number + 1;
            // A freed number waits for the thread that lost it; replies to other threads in
            // between leave it alone.
            if (reuse_ && reuseThread_ == thread) {
                number = reusable_;
                reuse_ = false;
            }
        } else {
            number = GlobalNumber();
        }
        t.posts.push_back(Written(poster, number));
        // A sage reply leaves bumped as it was, so the thread keeps its place on the index.
        if (!sage) {
            t.bumped = ++clock_;
        }
    }

    // The thread's newest reply goes; where the board does so, the next post takes its number.
    void DeleteNewestReply(int thread)
    {
        BoardThread& t = threads_.at(static_cast<std::size_t>(thread));
        const ThreadPost& reply = t.posts.back();
        // The number is copied before pop_back, which invalidates reply. The thread needs a reply
        // besides its first post, because Reply reads posts.back().
        if (layout_.ReusesNumbers()) {
            reuse_ = true;
            reusable_ = reply.number;
            reuseThread_ = thread;
        }
        // Gone from the list, so that the thread's next reply numbers after those that stand.
        t.posts.pop_back();
    }

    // Only flags the post: its number is not freed, and the indexes of the thread's other posts do
    // not shift.
    void DeleteReply(int thread, int reply)
    {
        threads_.at(static_cast<std::size_t>(thread))
            .posts.at(static_cast<std::size_t>(reply))
            .deleted = true;
    }

    void Edit(int thread, int reply)
    {
        ThreadPost& post =
            threads_.at(static_cast<std::size_t>(thread)).posts.at(static_cast<std::size_t>(reply));
        // Changes the text that ThreadTextLine gives from now on. If a save has already recorded
        // the post, its truth keeps the earlier text.
        ++post.edits;
    }

    void DeleteThread(int thread) { threads_.at(static_cast<std::size_t>(thread)).deleted = true; }

    void NextDay()
    {
        ++day_;
        minute_ = 9 * 60;
    }

    void Save()
    {
        std::vector<const BoardThread*> shown;
        for (const BoardThread& thread : threads_) {
            if (!thread.deleted) {
                shown.push_back(&thread);
            }
        }
        // The most recently bumped thread comes first. Each bump takes a new clock_ value, so no
        // two threads tie.
        std::stable_sort(
            shown.begin(), shown.end(),
            [](const BoardThread* a, const BoardThread* b) { return a->bumped > b->bumped; });
        const int perPage = layout_.ThreadsPerPage();
        // Rounds up: 12 threads at 5 a page give (12 + 4) / 5 = 3. A board without threads still
        // has one page.
        const int pages = std::max(1, (static_cast<int>(shown.size()) + perPage - 1) / perPage);
        // The index this save will have in the history, so it must be read before the push_back
        // below.
        const int save = static_cast<int>(history_.board.saves.size());
        BoardSave saving;
        std::vector<std::vector<int>> keys;
        std::vector<const BoardThread*> ownPages;
        for (int page = 0; page < pages; ++page) {
            std::string text = layout_.IndexHead(page);
            keys.emplace_back();
            for (int i = page * perPage;
                 i < std::min(static_cast<int>(shown.size()), (page + 1) * perPage); ++i) {
                const BoardThread& thread = *shown[static_cast<std::size_t>(i)];
                keys.back().push_back(thread.key);
                WholePosts whole;
                const std::vector<const ThreadPost*> standing = Standing(thread);
                layout_.Thread(thread, standing, true, text, whole);
                // Take has to run before AllSeen, so that posts printed whole on this very page
                // already count as seen.
                Take(thread, whole, save);
                // A thread gets its own page only if the index left something out and some
                // standing post was never recorded whole. A long thread whose posts are all known
                // is not saved again.
                if (whole.size() < standing.size() && !AllSeen(standing)) {
                    ownPages.push_back(&thread);
                }
            }
            saving.pages.push_back(OnDisk(text + layout_.IndexTail(page, pages)));
        }
        // Own pages follow all the index pages in saving.pages, in the order in which the index
        // showed the threads.
        for (const BoardThread* thread : ownPages) {
            std::string text = layout_.ThreadHead(*thread);
            WholePosts whole;
            layout_.Thread(*thread, Standing(*thread), false, text, whole);
            Take(*thread, whole, save);
            saving.pages.push_back(OnDisk(text + layout_.ThreadTail(*thread)));
        }
        history_.board.saves.push_back(std::move(saving));
        // One entry a save, parallel to saves, with the thread keys of each index page in display
        // order.
        history_.indexKeys.push_back(std::move(keys));
    }

    int KeyOf(int thread) const { return threads_.at(static_cast<std::size_t>(thread)).key; }

    ThreadHistory Done()
    {
        // Posts were recorded in page order; the serial puts them back in the order of writing.
        std::sort(truth_.begin(), truth_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [serial, post] : truth_) {
            history_.board.truth.push_back(std::move(post));
        }
        return std::move(history_);
    }

private:
    int GlobalNumber()
    {
        // Where posts are numbered per thread, a freed reply number must not go to a new thread,
        // whose key would come from it.
        if (reuse_ && layout_.ReusesNumbers() && !layout_.NumbersPerThread()) {
            reuse_ = false;
            return reusable_;
        }
        return next_++;
    }

    ThreadPost Written(int poster, int number)
    {
        minute_ += 11;
        ThreadPost post;
        // Serials start at 1 and are never given again, unlike numbers, so they can key seen_ and
        // truth_.
        post.serial = ++serials_;
        post.number = number;
        post.poster = poster;
        // minute_ can pass midnight, which moves the post to the next day and wraps its time.
        post.day = day_ + minute_ / (24 * 60);
        post.minute = minute_ % (24 * 60);
        post.seed = static_cast<std::uint64_t>(post.serial) * 60013U + 29U;
        // Gives 1 to 5 lines: serial 1 has seed 60042, remainder 2, and so 3 lines.
        post.textLines = 1 + static_cast<int>(post.seed % 5);
        return post;
    }

    static std::vector<const ThreadPost*> Standing(const BoardThread& thread)
    {
        std::vector<const ThreadPost*> standing;
        for (const ThreadPost& post : thread.posts) {
            if (!post.deleted) {
                standing.push_back(&post);
            }
        }
        return standing;
    }

    bool AllSeen(const std::vector<const ThreadPost*>& posts) const
    {
        return std::all_of(posts.begin(), posts.end(), [&](const ThreadPost* post) {
            // A serial beyond the end of seen_ belongs to a post that was never taken. An empty
            // list counts as all seen.
            return static_cast<std::size_t>(post->serial) < seen_.size() &&
                   seen_[static_cast<std::size_t>(post->serial)];
        });
    }

    void Take(const BoardThread& thread, const WholePosts& whole, int save)
    {
        for (const auto& [post, bytes] : whole) {
            const auto index = static_cast<std::size_t>(post->serial);
            seen_.resize(std::max(seen_.size(), index + 1), false);
            // Only the first whole rendering counts, so later saves cannot overwrite a post's
            // bytes or the save it first appeared in.
            if (!seen_[index]) {
                seen_[index] = true;
                truth_.emplace_back(post->serial,
                                    TruePost{layout_.Identity(thread, *post), OnDisk(bytes), save});
            }
        }
    }

    std::string OnDisk(const std::string& text) const
    {
        // Used for pages and single posts alike, so a post's true bytes have the same form as the
        // page around them.
        return saved_ == Saved::Served ? CrLf(text) : DomSave(text, layout_.Folder());
    }

    // Held by reference: the layout must outlive this object.
    const ThreadLayout& layout_;
    Saved saved_;
    std::vector<BoardThread> threads_;
    std::vector<bool> seen_;
    std::vector<std::pair<int, TruePost>> truth_;
    ThreadHistory history_;
    int next_ = 1;
    int serials_ = 0;
    int clock_ = 0;
    bool reuse_ = false;
    int reusable_ = 0;
    int reuseThread_ = -1;
    int day_ = 1;
    int minute_ = 8 * 60;
};

}  // namespace

ThreadHistory PlayThreads(const ThreadLayout& layout, Saved saved)
{
    ThreadBoardState board(layout, saved);
    std::vector<int> t;
    for (int i = 0; i < 12; ++i) {
        t.push_back(board.NewThread(i % 4));
        // Threads start with 0, 1 or 2 replies in turn. They are sage, so the index order is
        // simply the order of creation.
        for (int r = 0; r < i % 3; ++r) {
            board.Reply(t.back(), (i + r + 1) % 4, true);
        }
    }
    board.Save();  // page 1: threads 12 to 8, page 2: 7 to 3, page 3: 2 and 1
    board.NextDay();
    board.Reply(t[0], 2);        // back to page 1
    board.Reply(t[4], 3, true);  // stays on page 2
    board.Save();
    board.Edit(t[2], 1);
    board.DeleteReply(t[5], 1);
    // This thread began without replies and now has 13 posts, more than an index that shortens
    // threads will show.
    for (int i = 0; i < 12; ++i) {
        board.Reply(t[3], i % 4);
    }
    board.Save();
    board.NextDay();
    board.DeleteThread(t[7]);
    t.push_back(board.NewThread(1));
    board.Reply(t[1], 0);
    board.Save();
    // The reply removed here was saved with the time 09:22. Its successor is written at 09:33 and
    // takes the same number on a board that reuses numbers.
    board.DeleteNewestReply(t[1]);
    board.Reply(t[1], 3);
    board.Save();
    board.Save();
    ThreadHistory history = board.Done();
    // KeyOf still works after Done, which moves the history out but leaves threads_ in place.
    history.cameBack = board.KeyOf(t[0]);
    history.sage = board.KeyOf(t[4]);
    history.hidden = board.KeyOf(t[3]);
    return history;
}

std::string ThreadPosterName(int poster)
{
    static constexpr std::array<std::string_view, 4> kNames = {
        "\x82\xDD\x82\xC7\x82\xE8", "\x83\x67\x83\x7D\x83\x67\x94\x5F\x89\xC6",
        "\x96\xBC\x96\xB3\x82\xB5", "\x8A\xC7\x97\x9D\x90\x6C"};
    // at() throws for a poster outside 0 to 3, and PlayThreads stays within that range.
    return std::string(kNames.at(static_cast<std::size_t>(poster)));
}

std::string ThreadDate(const ThreadPost& post, bool seconds)
{
    char clock[24];
    if (seconds) {
        // Posts store no seconds, so they are derived from the seed and stay the same in every
        // rendering; seed 60042 gives 42.
        std::snprintf(clock, sizeof clock, " %02d:%02d:%02d", post.minute / 60, post.minute % 60,
                      static_cast<int>(post.seed % 60));
    } else {
        std::snprintf(clock, sizeof clock, " %02d:%02d", post.minute / 60, post.minute % 60);
    }
    return ShiftJisDay(post.day) + clock;
}

}  // namespace tarvoli::testing::boards

namespace tarvoli::testing::boards {

std::string ThreadSubject(const ThreadPost& post)
{
    // edits plays no part here, so an edited post keeps its subject.
    return ShiftJisText(post.seed, 3 + static_cast<int>(post.seed % 7));
}

std::string ThreadTextLine(const ThreadPost& post, int line)
{
    // Each edit shifts the seed by 977 and so asks for other text, while the length argument, 14
    // to 53, depends only on the original seed and the line.
    return ShiftJisText(post.seed + static_cast<std::uint64_t>(post.edits) * 977U +
                            static_cast<std::uint64_t>(line) + 1U,
                        14 + static_cast<int>((post.seed + static_cast<std::uint64_t>(line)) % 40));
}

}  // namespace tarvoli::testing::boards
