/*
 * Simulates a UTF-8 board post by post and keeps two records: the pages each save holds, and the
 * true bytes of each post at the save that first showed it. PostsLineBoard drives a PostsLineState
 * through posts, deletions, day changes and saves, then collects the result with Done, which has
 * to come last because it moves the history out. Posts are never erased from the state, only
 * flagged, so a post's serial stays its fixed key while its visible number may pass to another
 * post.
 */
#include "tests/support/sample_board/posts_line_board.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tarvoli::testing::boards {

namespace {

constexpr int kPerPage = 20;

struct LinePost {
    // Position in writing order, counted from 1 and unique. It keys seen_ and truth_, which number
    // cannot do because numbers are given again.
    int serial = 0;
    int number = 0;
    int poster = 0;
    int day = 1;
    int minute = 0;
    int textLines = 1;
    std::uint64_t seed = 0;
    // A deleted post stays in posts_, so that serials, which are taken from the vector's size,
    // never repeat.
    bool deleted = false;
};

std::string NameOf(int poster)
{
    static constexpr std::array<std::string_view, 4> kNames = {
        "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89",
        "\xE3\x82\x86\xE3\x81\x86\xE3\x81\x8D\xF0\x9F\x8C\xB8",
        "\xE5\x90\x8D\xE7\x84\xA1\xE3\x81\x97", "\xEA\xB4\x80\xEB\xA6\xAC\xEC\x9E\x90"};
    // at() throws for a poster outside 0 to 3; the callers keep to that range with % 4.
    return std::string(kNames.at(static_cast<std::size_t>(poster)));
}

std::string DateOf(const LinePost& post)
{
    char clock[32];
    std::snprintf(clock, sizeof clock, " %02d:%02d", post.minute / 60, post.minute % 60);
    return Utf8Day(post.day) + clock;
}

// The post as the page shows it: on the line of the posts, its text's line breaks kept.
std::string Render(const LinePost& post)
{
    const std::string n = std::to_string(post.number);
    // The literal is split before "Date" because D is a hexadecimal digit and would otherwise be
    // read as part of the \x80 escape.
    std::string text = "<hr size=1>[<a href=\"./index.php?mode=resmsg&no=" + n + "\" name=\"" + n +
                       "\">" + n + "</a>] <font color=\"#cc6600\"><b>" +
                       Utf8Text(post.seed, 3 + static_cast<int>(post.seed % 6)) +
                       "</b></font>\xE3\x80\x80Name\xEF\xBC\x9A<b>" + NameOf(post.poster) +
                       "</b>\xE3\x80\x80"
                       "Date\xEF\xBC\x9A " +
                       DateOf(post) + "<br><br>";
    for (int line = 0; line < post.textLines; ++line) {
        // Above 20 lines the length argument drops to 8, so 170 lines ask for 1360 in all instead
        // of at least 6800. Shorter posts use 40 to 129 a line.
        text += Utf8Text(post.seed + static_cast<std::uint64_t>(line) + 1,
                         post.textLines > 20 ? 8 : 40 + static_cast<int>(post.seed % 90));
        // The newline comes only between lines of text. The last line ends without one, so the
        // next post or the footer continues on the same line.
        if (line + 1 < post.textLines) {
            text += "<br />\n";
        }
    }
    return text + "<br><br>";
}

class PostsLineState {
public:
    explicit PostsLineState(Saved saved) : saved_(saved) {}

    // minutes is the gap since the previous post, added before the time is taken: the first post
    // of a day that starts at 09:00 is dated 09:13. A positive textLines sets the number of lines
    // exactly.
    void Post(int poster, int textLines = 0, int minutes = 13)
    {
        minute_ += minutes;
        LinePost post;
        post.serial = static_cast<int>(posts_.size()) + 1;
        // A freed number is used once and next_ is not advanced, so the post after it carries on
        // the normal count.
        post.number = reuse_ ? reusable_ : next_++;
        reuse_ = false;
        post.poster = poster;
        // minute_ may run past midnight: 1500 would give the following day at 01:00.
        post.day = day_ + minute_ / (24 * 60);
        post.minute = minute_ % (24 * 60);
        post.seed = static_cast<std::uint64_t>(post.serial) * 7777U + 3U;
        post.textLines = textLines > 0 ? textLines : (post.seed % 7 == 0 ? 2 : 1);
        posts_.push_back(post);
    }
    // The newest post goes, and the next takes its number.
    void DeleteNewestAndReuse()
    {
        // Skips posts already deleted, so a second call in a row would remove the next older one.
        // On a board with none left it does nothing.
        for (auto post = posts_.rbegin(); post != posts_.rend(); ++post) {
            if (!post->deleted) {
                post->deleted = true;
                reusable_ = post->number;
                reuse_ = true;
                return;
            }
        }
    }
    void NextDay(int days)
    {
        // Days that minute_ has already run over are carried into day_ before the clock goes back
        // to 09:00; otherwise later posts could be dated before earlier ones.
        day_ += days + minute_ / (24 * 60);
        minute_ = 9 * 60;
    }

    void Save()
    {
        std::vector<const LinePost*> shown;
        // Walks backwards because the page lists the newest post first.
        for (auto post = posts_.rbegin(); post != posts_.rend(); ++post) {
            if (!post->deleted) {
                shown.push_back(&*post);
            }
        }
        // Rounds up: 30 posts give (30 + 19) / 20 = 2 pages. An empty board still has one.
        const int pages = std::max(1, (static_cast<int>(shown.size()) + kPerPage - 1) / kPerPage);
        const int save = static_cast<int>(history_.saves.size());
        BoardSave saving;
        bool reachedSaved = false;
        // The first save takes page 1 alone. Later saves go on to older pages until one contains a
        // post from an earlier save: after 25 new posts, page 1 holds only unseen ones, so page 2
        // is saved too.
        for (int page = 0; page < pages && (page == 0 || (save > 0 && !reachedSaved)); ++page) {
            std::string text =
                "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                "charset=UTF-8\">\n"
                "<title>\xE3\x81\xB2\xE3\x81\xA8\xE3\x81\x93\xE3\x81\xA8\xE5\xBA\x83\xE5\xA0\xB4</"
                "title>\n<script type=\"text/javascript\"><!--\n"
                "function check(f){ return f.comment.value != \"\"; }\n//--></script>\n</head>\n"
                "<body "
                "bgcolor=\"#fffaf0\">\n<h1>"
                "\xE3\x81\xB2\xE3\x81\xA8\xE3\x81\x93\xE3\x81\xA8\xE5\xBA\x83\xE5\xA0\xB4</h1>\n"
                "<form action=\"./index.php\" method=\"post\" onsubmit=\"return check(this)\">"
                "<input type=text name=name> <textarea name=comment></textarea> "
                "<input type=submit value=\"\xE6\x8A\x95\xE7\xA8\xBF\"></form>\n"
                "<hr size=1><font "
                "size=-1>"
                "\xE3\x81\x8A\xE7\x9F\xA5\xE3\x82\x89\xE3\x81\x9B\xEF\xBC\x9A\xE5\x89\x8A\xE9\x99"
                "\xA4\xE3\x81\xAE\xE3\x81\x94\xE4\xBE\x9D\xE9\xA0\xBC\xE3\x81\xAF\xE7\xAE\xA1\xE7"
                "\x90\x86\xE4\xBA\xBA\xE3\x81\xBE\xE3\x81\xA7\xE3\x83\xA1\xE3\x83\xBC\xE3\x83\xAB"
                "\xE3\x81\xA7\xE3\x81\xA9\xE3\x81\x86\xE3\x81\x9E\xE3\x80\x82</font><br>\n";
            const int first = page * kPerPage;
            const int last = std::min(static_cast<int>(shown.size()), first + kPerPage);
            for (int i = first; i < last; ++i) {
                const LinePost& post = *shown[static_cast<std::size_t>(i)];
                const std::string bytes = Render(post);
                text += bytes;
                const auto index = static_cast<std::size_t>(post.serial);
                // Serials start at 1, so slot 0 stays unused. The vector grows only when a post is
                // first shown.
                seen_.resize(std::max(seen_.size(), index + 1), false);
                if (seen_[index]) {
                    reachedSaved = true;
                } else {
                    seen_[index] = true;
                    // The date belongs to the identity because numbers repeat: the 170-line post
                    // and its successor are both No.12, at 10:18 and 10:31. The bytes go through
                    // the same conversion as the page that holds them.
                    truth_.emplace_back(post.serial, TruePost{"No." + std::to_string(post.number) +
                                                                  " " + DateOf(post),
                                                              OnDisk(bytes), save});
                }
            }
            // No newline stands before the footer, so it ends up on the last post's line. The
            // second page of 30 posts counts from 21 to 30.
            text += "<div align=center>" + std::to_string(first + 1) +
                    " \xE7\x95\xAA\xE7\x9B\xAE\xE3\x81\x8B\xE3\x82\x89 " + std::to_string(last) +
                    " \xE7\x95\xAA\xE7\x9B\xAE\xE3\x81\xAE\xE8\xA8\x98\xE4\xBA\x8B\xE3\x82\x92\xE8"
                    "\xA1\xA8\xE7\xA4\xBA ";
            for (int other = 0; other < pages; ++other) {
                text += other == page ? "[" + std::to_string(other + 1) + "] "
                                      : "<a href=\"./index.php?page=" + std::to_string(other + 1) +
                                            "\">[" + std::to_string(other + 1) + "]</a> ";
            }
            saving.pages.push_back(OnDisk(text + "</div>\n</body></html>\n"));
        }
        history_.saves.push_back(std::move(saving));
    }

    // Entries were added in page order, newest first; sorting by serial restores the order of
    // writing. A post that no save showed has no entry.
    BoardHistory Done()
    {
        std::sort(truth_.begin(), truth_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [serial, post] : truth_) {
            history_.truth.push_back(std::move(post));
        }
        return std::move(history_);
    }

private:
    std::string OnDisk(const std::string& text) const
    {
        // Served pages are stored unchanged, line ends included; the other kind passes through
        // DomSave with the board's folder.
        return saved_ == Saved::Served ? text : DomSave(text, "/hiroba/");
    }

    Saved saved_;
    std::vector<LinePost> posts_;
    std::vector<bool> seen_;
    std::vector<std::pair<int, TruePost>> truth_;
    BoardHistory history_;
    int next_ = 1;
    // Meaningful only while reuse_ is true.
    int reusable_ = 0;
    bool reuse_ = false;
    int day_ = 1;
    // Minutes since the midnight that began day_. May exceed 24 * 60 until NextDay folds it back.
    int minute_ = 9 * 60;
};

}  // namespace

BoardHistory PostsLineBoard(Saved saved)
{
    PostsLineState board(saved);
    for (int i = 0; i < 6; ++i) {
        board.Post(i % 4);
    }
    board.Save();
    board.NextDay(1);
    for (int i = 0; i < 5; ++i) {
        board.Post((i + 1) % 4);
    }
    board.Post(0, 170);
    board.Save();
    board.DeleteNewestAndReuse();  // the 170-line post stays in the log only
    board.Post(1);
    board.Post(2);
    board.Save();
    board.NextDay(2);
    for (int i = 0; i < 17; ++i) {  // page 1 no longer reaches the log's newest
        board.Post((i + 3) % 4, 0, 7);
    }
    board.Save();
    // The newest post is No.30 by now, and the next post takes that number over.
    board.DeleteNewestAndReuse();
    board.Post(3);
    board.Post(0);
    board.Save();
    board.NextDay(1);
    for (int i = 0; i < 11; ++i) {
        board.Post(i % 4, i == 5 ? 4 : 0);
    }
    board.Save();
    // Nothing was posted in between, so this save adds pages but no new true posts.
    board.Save();
    return board.Done();
}

}  // namespace tarvoli::testing::boards
