#pragma once

#include <string>
#include <vector>

#include "formats/board_profile.h"

namespace tarvoli::testing {

// The small made-up board used across the tests: posts open with "<dt>", the third line of
// a post identifies it, two lines are kept, one is replaced by "<br>", the list ends with
// "</dl>" then "<hr>".
BoardProfile SampleProfile();

// One post of the board, as its lines (with line feeds, in memory form).
std::string SamplePost(int number, const std::string& idComment = {});

// A saved page listing `posts` (already rendered) newest first, with the board's head and
// end block; memory form (CrLf it for the disk).
std::string SamplePage(const std::vector<std::string>& posts);
std::string SamplePageOf(const std::vector<int>& numbers);

// The bytes CreateBaseLog writes for SampleProfile and SamplePage.
std::string SampleBaseLog();

// A post as the sample board's log holds it: the form line replaced by "<br>".
std::string SampleLoggedPost(int number, const std::string& idComment = {});

// The sample base log after updates: line 2 (without its line end), then `posts`, disk form.
std::string SampleLogWith(const std::string& line2, const std::string& posts);

// The sample board as it changes: posts come and go, and the board shows them newest
// first, `perPage` to a page. Each post has a serial of its own; its number is what the
// board shows, which a board may give again after a deletion.
class SampleBoard {
public:
    // With `idWithTime`, a post's identifying line holds its number and the time it was
    // written; otherwise the number alone.
    explicit SampleBoard(int perPage, bool idWithTime = false);

    // A new post with the next number; gives its serial.
    int Post();
    // A new post that takes the number of the newest deleted one, as some boards do.
    int PostReusingNumber();
    void Delete(int serial);

    // Page `index` (0 is the newest) in memory form.
    std::string Page(int index) const;
    // `serials` as the log holds them, in the order given.
    std::string Logged(const std::vector<int>& serials) const;
    // Line 2 of a log whose newest post is `serial`, escaped, without its line end.
    std::string Line2Of(int serial) const;

private:
    struct Entry {
        int number = 0;
        int time = 0;
        bool deleted = false;
    };
    std::string IdCommentOf(const Entry& entry) const;
    int Add(int number);

    int perPage_;
    bool idWithTime_;
    int nextNumber_ = 1;
    std::vector<Entry> entries_;  // by serial - 1, oldest first
};

}  // namespace tarvoli::testing
