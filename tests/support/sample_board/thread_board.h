#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/sample_board/board_history.h"

// The threads of a thread board (a parent post and its replies, a reply bringing its thread
// to the top of the index) as they come and go, shown by a board program's own layout.
namespace tarvoli::testing::boards {

struct ThreadPost {
    int serial = 0;  // in the order written
    int number = 0;  // on the whole board, or in its thread
    int poster = 0;
    int day = 1;  // of December 2026
    int minute = 0;
    std::uint64_t seed = 0;  // its subject and text
    int textLines = 1;
    int edits = 0;  // each changes its text
    bool deleted = false;
};

struct BoardThread {
    int key = 0;                    // the parent's number, which names the thread's own page
    std::vector<ThreadPost> posts;  // the parent, then the replies oldest first
    bool deleted = false;
    int bumped = 0;  // when it last came to the top
};

// The posts shown whole, each with its bytes as shown (LF line ends).
using WholePosts = std::vector<std::pair<const ThreadPost*, std::string>>;

// One board program's pages.
class ThreadLayout {
public:
    virtual ~ThreadLayout() = default;
    virtual int ThreadsPerPage() const = 0;
    // Where a new post takes the number of the newest post deleted before it.
    virtual bool ReusesNumbers() const = 0;
    virtual bool NumbersPerThread() const = 0;
    // Index page `index` of `pages`, around its threads; LF line ends.
    virtual std::string IndexHead(int index) const = 0;
    virtual std::string IndexTail(int index, int pages) const = 0;
    // The thread's own page, around it.
    virtual std::string ThreadHead(const BoardThread& thread) const = 0;
    virtual std::string ThreadTail(const BoardThread& thread) const = 0;
    // Appends `thread` (its posts that stand, parent first) to `page` as the index shows it
    // (`onIndex`) or as its own page does, and the posts it shows whole to `whole`.
    virtual void Thread(const BoardThread& thread, const std::vector<const ThreadPost*>& shown,
                        bool onIndex, std::string& page, WholePosts& whole) const = 0;
    virtual std::string Identity(const BoardThread& thread, const ThreadPost& post) const = 0;
    virtual std::string_view Folder() const = 0;
};

struct ThreadHistory {
    // Each save holds the index pages, then the own page of each thread whose index entry
    // hides or cuts a post not saved whole before, as a careful user saves them.
    BoardHistory board;
    // For each save, the keys of the threads each index page showed, top first.
    std::vector<std::vector<std::vector<int>>> indexKeys;
    // The key of the thread that came back to page 1 from page 3, of the one that took a
    // `sage` reply on page 2, and of the one whose index entry hides older replies.
    int cameBack = 0;
    int sage = 0;
    int hidden = 0;
};

// The history every thread board goes through: twelve threads, then a reply to the thread
// on page 3 that brings it to page 1 and a `sage` reply to one on page 2; an edited reply,
// a deleted reply, twelve replies to one thread; a parent deleted with its replies, a new
// thread, a reply deleted as the newest post and the next reply (which takes its number where
// the board gives numbers again); a save with nothing new.
ThreadHistory PlayThreads(const ThreadLayout& layout, Saved saved);

// Poster names in Shift-JIS (0 to 3), and "2026/12/<day>(<weekday>) HH:MM" with `seconds`.
std::string ThreadPosterName(int poster);
std::string ThreadDate(const ThreadPost& post, bool seconds);
// The post's subject, and line `line` of its text as it stands now (Shift-JIS).
std::string ThreadSubject(const ThreadPost& post);
std::string ThreadTextLine(const ThreadPost& post, int line);

}  // namespace tarvoli::testing::boards
