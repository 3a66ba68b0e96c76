#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/sample_board/board_history.h"

// The posts of a flat board (every post its own, newest first) as they come and go, shown by
// a board program's own layout.
namespace tarvoli::testing::boards {

struct FlatPost {
    int serial = 0;  // in the order written
    int number = 0;  // what the board shows; given again after a deletion on some boards
    int poster = 0;
    int day = 1;     // of December 2026
    int minute = 0;  // of the day
    int textLines = 1;
    std::uint64_t seed = 0;  // its subject and text
};

// What happens on the board, in order.
struct FlatStep {
    enum class Kind {
        Post,               // `value` is the poster; `minutes` after the one before
        PostReusingNumber,  // the same, with the number of the newest deleted post
        Delete,             // the post of serial `value`
        DeleteNewest,
        NextDay,  // `value` days later
        Save,     // the user saves page 1 and the next pages down to a post saved before
    };
    Kind kind;
    int value = 0;
    int minutes = 7;
};

// One board program's page.
class FlatLayout {
public:
    virtual ~FlatLayout() = default;
    virtual int PerPage() const = 0;
    // Page `index` (0 is page 1) of `pages`, around `posts` (newest first), LF line ends.
    virtual std::string Head(int index, const std::vector<const FlatPost*>& posts) const = 0;
    virtual std::string Tail(int index, int pages) const = 0;
    // The post as the board shows it on `today`, LF line ends.
    virtual std::string Post(const FlatPost& post, int today) const = 0;
    virtual std::string Identity(const FlatPost& post) const = 0;
    virtual std::string_view Folder() const = 0;  // where the board's script lives
};

// The saves and the truth of `steps` on `layout`. The user saves the way a careful user
// does: page 1, and the next pages until one shows a post saved before (page 1 alone the
// first time).
BoardHistory PlayFlat(const FlatLayout& layout, const std::vector<FlatStep>& steps, Saved saved);

// The names of posters 0 to 3 in Shift-JIS; poster 4 has a name of 20 characters.
std::string PosterName(int poster);

// "HH:MM" and "HH:MM:SS" of a minute of the day (the seconds from `seed`).
std::string ClockOf(int minute);
std::string ClockWithSecondsOf(int minute, std::uint64_t seed);

}  // namespace tarvoli::testing::boards
