#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/board_profile.h"

namespace tarvoli::testing {

// The made-up board of the tests, the fuzzing and the benchmark: posts open with "<dt>",
// the third line of a post identifies it, two lines are kept, one is replaced by "<br>",
// the list ends with "</dl>" then "<hr>". The profile of tests/data/worked_example.
BoardProfile SampleProfile();
// That profile as its profile file holds it.
std::string BoardProfileFile();

// Small posts, in memory form (CrLf them for the disk).
// One post of the board, as its lines.
std::string SamplePost(int number, const std::string& idComment = {});
// A saved page listing `posts` (already rendered) newest first, with the board's head and
// end block.
std::string SamplePage(const std::vector<std::string>& posts);
std::string SamplePageOf(const std::vector<int>& numbers);
// The bytes CreateBaseLog writes for SampleProfile and SamplePage (on disk, CR LF).
std::string SampleBaseLog();

// Posts as real boards have them, on disk (CR LF), the same bytes on every run: post n
// always has the same text, whichever page it appears on. A marker line "<dt>No.n ...", a
// first body line, the identifying line "<!-- id=n -->", a delete form (the dropped line),
// a few body lines of Shift-JIS text (some longer than one 255-byte piece, a few starting
// like the end block) and "</dd>".
std::string BoardPost(std::int64_t id);
// The same post as an update writes it into the log.
std::string LoggedBoardPost(std::int64_t id);

// A log holding posts 1 to `posts`, as an update writes it (CR LF), or with bare line feeds.
// Updating BoardLog(p) with a BoardPage(n, m), n > p >= m - 1, gives BoardLog(n).
std::string BoardLog(int posts, bool crLf = true);
// A saved page listing posts `newest` down to `oldest`, newest first, with its end block.
std::string BoardPage(int newest, int oldest);
// The base log that creating from any page of the board gives: SampleBaseLog().

struct PageShape {
    std::int64_t newestId = 0;   // the first post on the page
    std::int64_t postCount = 0;  // posts newestId, newestId - 1, ... down to id 1 at most
    std::int64_t minBytes = 0;   // when set, posts go on until the page has this many bytes
    std::int64_t deletedId = 0;  // when set, the post with this id is gone from the board
    bool lfOnly = false;         // bare LF line ends instead of CR LF
    // Puts a marker line among the lines read for the identifying line of one post.
    bool markerInsideIdLines = false;
    // Adds lines cut where line pieces matter: 254 to 256 bytes before a CR LF, a marker or
    // the end block's first line right after a 255-byte piece, lone CRs, bare LFs.
    bool pieceEdges = false;
};

// Writes a saved page of BoardPosts; returns the id of its last post (0 when it has none).
std::int64_t WritePage(const std::string& path, const PageShape& shape);

// A post as the sample board's log holds it: the form line replaced by "<br>".
std::string SampleLoggedPost(int number, const std::string& idComment = {});

// The sample base log after updates: line 2 (without its line end), then `posts`, disk form.
std::string SampleLogWith(const std::string& line2, const std::string& posts);
// The same with lines 2 and 3 as stored, each with its line feed.
std::string SampleLogAfter(const std::string& lines2And3, const std::string& posts);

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
    // The board shows the post above the newest ones on the first page, in the order pinned,
    // and no longer in its own place.
    void Pin(int serial);
    // An edit that brings the post to the top, as if it were the newest.
    void MoveToTop(int serial);
    // The board shows that many posts a page from now on.
    void SetPerPage(int perPage) { perPage_ = perPage; }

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
    std::vector<Entry> entries_;   // by serial - 1, oldest first
    std::vector<int> shownOrder_;  // serials as the board lists them, oldest first
    std::vector<int> pinned_;
};

}  // namespace tarvoli::testing

namespace tarvoli::testing {

// A board whose posts give their number, name and date on lines of their own, then one to
// three lines of text and a reply form, so that the form stands at no fixed line: CR LF,
// Shift-JIS, posts newest first between a posting form and a pager.
std::string OwnLinesPost(std::int64_t id);
std::string OwnLinesPage(int newest, int oldest);

}  // namespace tarvoli::testing

namespace tarvoli::testing {

// A post of a board that gives number, name and date on lines of their own, after a
// mail line (the same for every poster) and a URL line the poster may leave out, then its text and
// a reply form after one to three text lines. A board may reuse a deleted post's number; the date
// tells them apart.
struct FieldsPost {
    int number = 0;
    int day = 0;  // the date line: "Date: 09/<day>"
    bool mail = false;
    bool url = false;
    int textLines = 1;
};

// The board's tags are upper case; `savedLowerCase` gives the page as a browser that writes
// them in lower case saves it. Posts are given newest first, between a form and a pager;
// LF line ends.
std::string FieldsPostText(const FieldsPost& post, bool savedLowerCase = false);
std::string FieldsPage(const std::vector<FieldsPost>& newestFirst, bool savedLowerCase = false);
// The posts of a log of the board as "number/day", oldest first.
std::vector<std::string> FieldsPostsOf(const std::string& onDisk);

}  // namespace tarvoli::testing

namespace tarvoli::testing {

// A post of a board that shows it as table rows: "<tr><td>No.</td><td>：<B>n</B></td></tr>",
// a row for the name, one for the date (to the minute) and one of text. Names, dates and
// texts repeat on a page, so only the number is unique there; a board may give a deleted
// post's number to a new one.
struct NumberCellPost {
    int number = 0;
    int name = 0;    // one of three names
    int minute = 0;  // the date row: "2026/03/05 10:<minute>"
    int text = 0;    // one of five texts
};

// A saved page of the board, posts given newest first: CR LF, Shift-JIS.
std::string NumberCellPage(const std::vector<NumberCellPost>& newestFirst);
// The posts of a log of the board as "number/minute", oldest first.
std::vector<std::string> NumberCellPostsOf(const std::string& onDisk);

}  // namespace tarvoli::testing
