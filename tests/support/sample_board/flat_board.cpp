/*
 * Runs a script of board steps and gives back the saved pages with the list of posts they must
 * yield. PlayFlat feeds the steps in order to a FlatBoardState, which keeps the clock, the
 * numbering and the posts, and asks the layout for HTML when a Save step comes. A post enters the
 * truth the first time a saved page shows it, so one deleted before that leaves no trace. The
 * helpers at the end give layouts their poster names and clock texts.
 */
#include "tests/support/sample_board/flat_board.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tests/support/line_ends.h"

namespace tarvoli::testing::boards {

namespace {

constexpr int kMinutesADay = 24 * 60;

// Posts are marked deleted, not removed, so serial - 1 stays a valid index into posts_ and
// deleted_. seen_ is indexed by the serial itself. The layout is held by reference and must
// outlive this object.
class FlatBoardState {
public:
    FlatBoardState(const FlatLayout& layout, Saved saved) : layout_(layout), saved_(saved) {}

    void Apply(const FlatStep& step)
    {
        switch (step.kind) {
            case FlatStep::Kind::Post:
                Add(step, nextNumber_);
                break;
            case FlatStep::Kind::PostReusingNumber:
                // Needs a deletion whose number was not yet given again: back() on an empty list
                // is undefined.
                Add(step, deletedNumbers_.back());
                deletedNumbers_.pop_back();
                break;
            case FlatStep::Kind::Delete:
                Delete(step.value);
                break;
            case FlatStep::Kind::DeleteNewest:
                // Posts already deleted are skipped; with none left alive the step does nothing.
                for (auto post = posts_.rbegin(); post != posts_.rend(); ++post) {
                    if (!deleted_[static_cast<std::size_t>(post->serial - 1)]) {
                        Delete(post->serial);
                        break;
                    }
                }
                break;
            case FlatStep::Kind::NextDay:
                day_ += step.value;
                // Add moves the clock before it stamps, so the next post with the default 7
                // minutes stands at 08:07.
                minute_ = 8 * 60;
                break;
            case FlatStep::Kind::Save:
                Save();
                break;
        }
    }

    BoardHistory Done()
    {
        // Saves record posts newest first within each page; sorting by serial turns that into
        // oldest first.
        std::sort(truth_.begin(), truth_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [serial, post] : truth_) {
            history_.truth.push_back(std::move(post));
        }
        return std::move(history_);
    }

private:
    void Add(const FlatStep& step, int number)
    {
        minute_ += step.minutes;
        // One subtraction is enough for a step of up to a day: 23:58 plus 7 minutes becomes 00:05
        // on the next day.
        if (minute_ >= kMinutesADay) {
            minute_ -= kMinutesADay;
            ++day_;
        }
        FlatPost post;
        post.serial = static_cast<int>(posts_.size()) + 1;
        post.number = number;
        post.poster = step.value;
        post.day = day_;
        post.minute = minute_;
        // Made from the serial, not the number, so a post that takes over a number still gets its
        // own subject and text. Serial 2 gives 2000023, remainder 3 by 4, so 4 text lines.
        post.seed = static_cast<std::uint64_t>(post.serial) * 1000003U + 17U;
        post.textLines = 1 + static_cast<int>(post.seed % 4);
        posts_.push_back(post);
        deleted_.push_back(false);
        // The maximum keeps a reused number from turning the counter back: after 8 is given again,
        // the next new post is still 9.
        nextNumber_ = std::max(nextNumber_, number + 1);
    }

    void Delete(int serial)
    {
        deleted_[static_cast<std::size_t>(serial - 1)] = true;
        deletedNumbers_.push_back(posts_[static_cast<std::size_t>(serial - 1)].number);
    }

    std::string OnDisk(const std::string& text) const
    {
        return saved_ == Saved::Served ? CrLf(text) : DomSave(text, layout_.Folder());
    }

    void Save()
    {
        std::vector<const FlatPost*> shown;
        for (auto post = posts_.rbegin(); post != posts_.rend(); ++post) {
            if (!deleted_[static_cast<std::size_t>(post->serial - 1)]) {
                // These pointers hold because posts_ does not grow during a save.
                shown.push_back(&*post);
            }
        }
        const int perPage = layout_.PerPage();
        // Rounds up: 21 posts at 10 a page make 3. An empty board still has one page.
        const int pages = std::max(1, (static_cast<int>(shown.size()) + perPage - 1) / perPage);
        const int save = static_cast<int>(history_.saves.size());
        BoardSave saving;
        bool reachedSaved = false;
        // The check stands between pages, so a page that reaches a saved post is still finished,
        // and new posts below it on that page are recorded too.
        for (int page = 0; page < pages && (page == 0 || (save > 0 && !reachedSaved)); ++page) {
            const auto first =
                shown.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(shown.size()),
                                                         std::ptrdiff_t{page} * perPage);
            const std::vector<const FlatPost*> onPage(
                first, first + std::min<std::ptrdiff_t>(shown.end() - first, perPage));
            std::string text = layout_.Head(page, onPage);
            for (const FlatPost* listed : onPage) {
                const FlatPost& post = *listed;
                const std::string bytes = layout_.Post(post, day_);
                text += bytes;
                const auto index = static_cast<std::size_t>(post.serial);
                if (seen_.size() <= index) {
                    seen_.resize(index + 1, false);
                }
                if (seen_[index]) {
                    reachedSaved = true;
                } else {
                    seen_[index] = true;
                    // The post is converted apart from its page, so it matches the saved page only
                    // while OnDisk treats it the same alone as in place. `save` counts from 0.
                    truth_.emplace_back(post.serial,
                                        TruePost{layout_.Identity(post), OnDisk(bytes), save});
                }
            }
            saving.pages.push_back(OnDisk(text + layout_.Tail(page, pages)));
        }
        history_.saves.push_back(std::move(saving));
    }

    const FlatLayout& layout_;
    Saved saved_;
    std::vector<FlatPost> posts_;
    std::vector<bool> deleted_;
    std::vector<int> deletedNumbers_;
    std::vector<bool> seen_;
    std::vector<std::pair<int, TruePost>> truth_;
    BoardHistory history_;
    int nextNumber_ = 1;
    int day_ = 1;
    int minute_ = 8 * 60;
};

}  // namespace

BoardHistory PlayFlat(const FlatLayout& layout, const std::vector<FlatStep>& steps, Saved saved)
{
    FlatBoardState board(layout, saved);
    for (const FlatStep& step : steps) {
        board.Apply(step);
    }
    return board.Done();
}

std::string PosterName(int poster)
{
    static constexpr std::array<std::string_view, 5> kNames = {
        "\x82\xCD\x82\xC8\x82\xB1", "\x82\xBD\x82\xEB\x82\xA4",
        "\x96\xBC\x96\xB3\x82\xB5\x82\xB3\x82\xF1", "\x8A\xC7\x97\x9D\x90\x6C",
        "\x83\x78\x83\x89\x83\x93\x83\x5F\x8D\xD8\x89\x80\x82\xCC\x82\xCD\x82\xC8\x82\xB1\x81\x97"
        "\x93\x8C\x8B\x9E\x93\x73\x90\xA2\x93\x63\x92\x4A\x8B\xE6\x82\xE6\x82\xE8"};
    // at() throws for a poster outside 0 to 4; a negative one becomes a huge index and throws as
    // well.
    return std::string(kNames.at(static_cast<std::size_t>(poster)));
}

std::string ClockOf(int minute)
{
    char clock[24];
    std::snprintf(clock, sizeof clock, "%02d:%02d", minute / 60, minute % 60);
    return clock;
}

std::string ClockWithSecondsOf(int minute, std::uint64_t seed)
{
    char clock[24];
    // Minute 487 with seed 2000023 gives 08:07:43. The cast makes the remainder the int that %02d
    // expects.
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", minute / 60, minute % 60,
                  static_cast<int>(seed % 60));
    return clock;
}

}  // namespace tarvoli::testing::boards
