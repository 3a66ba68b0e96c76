/*
 * Makes the pages, posts, logs and profile that tests feed to the program or compare with its
 * results. Posts are built from their number or from the caller's fields alone, so a page and a
 * log made apart agree on the same post. The logged form of a post is built here too, with its
 * form line already replaced, and the log heads repeat the sample profile's values, so these
 * change together. A small board model keeps entries by serial and renders pages and logged posts
 * from them. Two readers turn written logs back into short "number/value" records.
 */
#include "tests/support/sample_board.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "tests/support/file_io.h"
#include "tests/support/line_ends.h"
#include "tests/support/seeded_random.h"

namespace tarvoli::testing {

namespace {

// Three lines, the count that SampleProfile gives as pageHeaderLines; LogHead copies them into the
// log.
constexpr std::string_view kPageHead =
    "<html><head><title>Sample board</title></head>\n<body>\n<h1>Sample board</h1>\n";
constexpr std::string_view kPageTail = "</dl>\n<hr>\n</body></html>\n";

using Random = SeededRandom;

constexpr std::array<std::string_view, 4> kNames = {"\x96\xbc\x96\xb3\x82\xb5\x82\xb3\x82\xf1",
                                                    "\x8e\x52\x93\x63", "\x97\xe9\x96\xd8",
                                                    "\x8a\xc7\x97\x9d\x90\x6c"};
// Passed to "%s" through data(), which works because each view covers a whole literal and so ends
// in a null byte. The day is drawn at random and need not fit the date.
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// One double-byte character; a few whose second byte is 0x5C, as real text has.
void AppendCharacter(Random& random, std::string& out)
{
    // The draw is out of 100: 45 hiragana, 25 katakana, 26 kanji, 2 with the backslash byte and 2
    // full stops. No second byte is below 0x40, so a character never holds a "<", a CR or an LF
    // and cannot make a tag or break a line.
    const int pick = random.Between(0, 99);
    if (pick < 45) {  // hiragana
        out += static_cast<char>(0x82);
        out += static_cast<char>(random.Between(0x9F, 0xF1));
    } else if (pick < 70) {  // katakana
        int second = random.Between(0x40, 0x96);
        // 0x7F is not a valid second byte in Shift_JIS, so the katakana row skips it.
        if (second == 0x7F) {
            second = 0x80;
        }
        out += static_cast<char>(0x83);
        out += static_cast<char>(second);
    } else if (pick < 96) {  // kanji
        out += static_cast<char>(random.Between(0x88, 0x9F));
        out += static_cast<char>(random.Between(0x9F, 0xFC));
    } else if (pick < 98) {
        out += "\x95\x5C";  // a kanji ending in a backslash byte
    } else {
        out += "\x81\x42";  // full stop
    }
}

void AppendBodyText(Random& random, std::string& out, int length)
{
    // The length is a minimum. The last piece may run past it by up to 18 bytes, when the 19-byte
    // address is added with one byte to go.
    const std::size_t stop = out.size() + static_cast<std::size_t>(length);
    while (out.size() < stop) {
        if (random.Between(0, 9) < 8) {
            AppendCharacter(random, out);
        } else {
            // None of these is a post marker or an end block line, so random text cannot start or
            // end a post.
            static constexpr std::string_view kWords[] = {
                "ok", " http://example.jp/", "www", " >>12 ", "(^^)", "<br>", " 2ch "};
            out += kWords[random.Next() % std::size(kWords)];
        }
    }
}

int BodyLength(Random& random)
{
    // Of 100 lines, 70 are short, 25 come near the 255 bytes of one line piece, and 5 run to 700
    // bytes and so take up to three pieces or slightly more text than asked.
    const int pick = random.Between(0, 99);
    if (pick < 70) {
        return random.Between(10, 120);
    }
    if (pick < 95) {
        return random.Between(120, 250);
    }
    return random.Between(250, 700);
}

// The log's header comment for the sample board, then the head its base log copies.
std::string LogHead(std::int64_t newestInLog)
{
    std::string header = "<!--Tarvoli type0.6\n";
    // The closing "-->" is written "*->" because this line stands inside the header's own HTML
    // comment, which a real "-->" would end early. With no post in the log the line stays, empty,
    // so that the lines below keep their places.
    header += newestInLog > 0 ? "<!-- id=" + std::to_string(newestInLog) + " *->\n" : "\n";
    header += "\n<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n</dl></body></html>\n-->\n";
    return CrLf(header + std::string(kPageHead) + "<p>Past posts</p>\n<dl>\n");
}

void Put(std::ofstream& out, std::string_view text, bool lfOnly)
{
    if (!lfOnly) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
    }
    const std::string bare = ToLf(text);
    out.write(bare.data(), static_cast<std::streamsize>(bare.size()));
}

}  // namespace

BoardProfile SampleProfile()
{
    BoardProfile p;
    p.name.Assign("Sample board");
    p.postMarker.Assign("<dt>\n");
    p.idLineNumber = 3;
    p.keptLines = 2;
    p.droppedLines = 1;
    p.replacementText.Assign("<br>\\\n");
    p.endBlockCount = 2;
    p.endBlockLines[0].Assign("</dl>\n");
    p.endBlockLines[1].Assign("<hr>\n");
    p.footerText.Assign("</dl></body></html>\n");
    p.pageHeaderLines = 3;
    p.afterHeaderText.Assign("<p>Past posts</p>\\<dl>\\\n");
    return p;
}

std::string SamplePost(int number, const std::string& idComment)
{
    const std::string n = std::to_string(number);
    const std::string id = idComment.empty() ? "<!-- id=" + n + " -->" : idComment;
    return "<dt>No." + n + " 09/05 20:00\n<dd>Post " + n + ".\n" + id +
           "\n<form><input type=submit value=del></form>\n</dd>\n";
}

std::string SamplePage(const std::vector<std::string>& posts)
{
    std::string page = std::string(kPageHead) + "<dl>\n";
    for (const std::string& post : posts) {
        page += post;
    }
    return page + std::string(kPageTail);
}

std::string SamplePageOf(const std::vector<int>& numbers)
{
    std::vector<std::string> posts;
    for (const int n : numbers) {
        posts.push_back(SamplePost(n));
    }
    return SamplePage(posts);
}

// The footer has no line end after it, as in the other logs made here.
std::string SampleBaseLog()
{
    return LogHead(0) + "</dl></body></html>";
}

std::string BoardPost(std::int64_t id)
{
    // The seed depends on the id alone, so BoardPage, BoardLog and WritePage get the same post for
    // the same id, whatever was made before it.
    Random random(static_cast<std::uint64_t>(id) * 7919U + 1U);
    std::string post;
    // The form line is the longest text put here: 122 bytes plus at most 20 for the id, which fits
    // with its null byte. A longer text would be cut by snprintf and lose its line end.
    char head[160];
    std::snprintf(head, sizeof head, "<dt>No.%lld 2026/%02d/%02d(%s) %02d:%02d:%02d <b>",
                  static_cast<long long>(id), random.Between(1, 12), random.Between(1, 28),
                  kDays[random.Next() % kDays.size()].data(), random.Between(0, 23),
                  random.Between(0, 59), random.Between(0, 59));
    post += head;
    post += kNames[random.Next() % kNames.size()];
    // The lines up to the identifying one stay short, so that it is always line 3.
    post += "</b>\r\n<dd>";
    AppendBodyText(random, post, random.Between(10, 100));
    std::snprintf(head, sizeof head, "\r\n<!-- id=%lld -->\r\n", static_cast<long long>(id));
    post += head;
    std::snprintf(head, sizeof head,
                  "<form action=\"./bbs.cgi\" method=\"post\"><input type=\"hidden\" name=\"no\" "
                  "value=\"%lld\"><input type=\"submit\" value=\"\x8d\xed\x8f\x9c\"></form>\r\n",
                  static_cast<long long>(id));
    post += head;
    const int lines = random.Between(0, 6);
    for (int i = 0; i < lines; ++i) {
        // Now and then a line that starts like the end block but is not one.
        if (random.Between(0, 299) == 0) {
            post += "</dl>";
        }
        AppendBodyText(random, post, BodyLength(random));
        post += "\r\n";
    }
    post += "</dd>\r\n";
    return post;
}

std::string LoggedBoardPost(std::int64_t id)
{
    const std::string post = BoardPost(id);
    // Lines 1 to 3 kept, line 4 (the delete form) replaced.
    std::size_t at = 0;
    for (int line = 0; line < 3; ++line) {
        at = post.find('\n', at) + 1;
    }
    return post.substr(0, at) + "<br>\r\n" + post.substr(post.find('\n', at) + 1);
}

std::string BoardLog(int posts, bool crLf)
{
    // Posts are numbered from 1, so the count is also the newest id, which the header's second
    // line names. The log runs oldest first, the opposite of BoardPage.
    std::string log = LogHead(posts);
    for (int n = 1; n <= posts; ++n) {
        log += LoggedBoardPost(n);
    }
    log += "</dl></body></html>";
    return crLf ? log : ToLf(log);
}

// Gives a page without posts when `newest` is below `oldest`.
std::string BoardPage(int newest, int oldest)
{
    std::string page = CrLf(std::string(kPageHead) + "<dl>\n");
    for (int n = newest; n >= oldest; --n) {
        page += BoardPost(n);
    }
    return page + CrLf(kPageTail);
}

std::string BoardProfileFile()
{
    // The macro has to be a string literal, as it is joined to the path at compile time. A file
    // that gives no bytes comes back as an empty string.
    return ReadBytes(TARVOLI_TEST_DATA "/worked_example/profile.tvl").value_or("");
}

// Writes the page post by post, so a large one is never held in memory. Gives the id of the last
// post written, which is the oldest on the page, or 0 when none was.
std::int64_t WritePage(const std::string& path, const PageShape& shape)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string head = CrLf(std::string(kPageHead) + "<dl>\n");
    Put(out, head, shape.lfOnly);
    std::int64_t bytes = static_cast<std::int64_t>(head.size());
    std::int64_t id = shape.newestId;
    std::int64_t written = 0;
    std::int64_t last = 0;
    // Goes on until both the post count and the byte count are reached, or until the ids run out
    // at 1.
    while (id >= 1 && (written < shape.postCount || bytes < shape.minBytes)) {
        // A deleted id leaves a gap in the numbers and does not count as a post.
        if (id == shape.deletedId) {
            --id;
            continue;
        }
        std::string post = BoardPost(id);
        // Puts a second marker line right after the first line of the middle post, before its
        // identity: with a postCount of 10 that is the sixth post.
        if (shape.markerInsideIdLines && written == shape.postCount / 2) {
            post.insert(post.find("\r\n") + 2, "<dt>(quoted) No.1\r\n");
        }
        // Takes the 4th, 11th, 18th post and so on. `written / 7` is then 0, 1, 2, so each of
        // these posts uses the next of the four line ends, and the fifth begins again with the
        // first.
        if (shape.pieceEdges && written % 7 == 3) {
            static constexpr std::string_view kEdges[] = {"\r\n", "\n", "\r\r\n", "\rx\r\n"};
            const std::string_view end =
                kEdges[static_cast<std::size_t>(written / 7) % std::size(kEdges)];
            std::string edges;
            // Lengths just below, at and above one 255-byte piece, and exactly two pieces, so that
            // the line end falls on each side of a piece's edge.
            for (const std::size_t n : {253u, 254u, 255u, 256u, 510u}) {
                edges += std::string(n, 'e');
                edges += end;
            }
            // After 255 filler bytes the marker opens a new piece without opening a line; the next
            // line does the same with the end block's text.
            edges += std::string(255, 'm') + "<dt>inside a long line\r\n";
            edges += std::string(255, 'b') + "</dl> not the end\r\n";
            if (written % 14 == 3) {
                edges += std::string(255, 'c') + "</dl>\r\n<hr>\r\n";  // ends the post early
            }
            // "</dd>" and its CR LF are the post's last 7 bytes.
            post.insert(post.size() - 7, edges);  // before "</dd>"
        }
        Put(out, post, shape.lfOnly);
        // Counts the bytes before Put shortens the line ends, so a shape picks the same posts with
        // either kind.
        bytes += static_cast<std::int64_t>(post.size());
        last = id--;
        ++written;
    }
    Put(out, CrLf(kPageTail), shape.lfOnly);
    return last;
}

// What SamplePost becomes in a log under SampleProfile: the same text with the form line replaced
// by "<br>". The two must be changed together.
std::string SampleLoggedPost(int number, const std::string& idComment)
{
    const std::string n = std::to_string(number);
    const std::string id = idComment.empty() ? "<!-- id=" + n + " -->" : idComment;
    return "<dt>No." + n + " 09/05 20:00\n<dd>Post " + n + ".\n" + id + "\n<br>\n</dd>\n";
}

std::string SampleLogWith(const std::string& line2, const std::string& posts)
{
    return SampleLogAfter(line2 + "\n\n", posts);
}

// `lines2And3` must bring both of its line ends, or the header lines below move up. All text is
// given with bare line feeds and converted once here.
std::string SampleLogAfter(const std::string& lines2And3, const std::string& posts)
{
    return CrLf("<!--Tarvoli type0.6\n" + lines2And3 +
                "<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n</dl></body></html>\n-->\n"
                "<html><head><title>Sample board</title></head>\n<body>\n<h1>Sample board</h1>\n"
                "<p>Past posts</p>\n<dl>\n" +
                posts + "</dl></body></html>");
}

SampleBoard::SampleBoard(int perPage, bool idWithTime) : perPage_(perPage), idWithTime_(idWithTime)
{
}

int SampleBoard::Add(int number)
{
    // The size is read before the entry is added, so the first entry gets 1, the serial that is
    // returned for it. Entries are never removed, which keeps serials valid as places in the list;
    // numbers may repeat.
    entries_.push_back({number, static_cast<int>(entries_.size()) + 1, false});
    shownOrder_.push_back(static_cast<int>(entries_.size()));
    return static_cast<int>(entries_.size());
}

int SampleBoard::Post()
{
    return Add(nextNumber_++);
}

int SampleBoard::PostReusingNumber()
{
    // Searches from the entry added last, not the one deleted last: with 1, 2 and 3 posted and 2
    // and 3 deleted, the new post is number 3. Without a deleted entry it is an ordinary post.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->deleted) {
            return Add(entry->number);
        }
    }
    return Post();
}

void SampleBoard::Delete(int serial)
{
    // Only marks the entry, as removing it would shift the later serials. A serial that was never
    // given out makes at() throw.
    entries_.at(static_cast<std::size_t>(serial - 1)).deleted = true;
}

void SampleBoard::Pin(int serial)
{
    // The serial also stays in `shownOrder_`; Page leaves it out there, so a pinned post is not
    // shown a second time.
    pinned_.push_back(serial);
}

void SampleBoard::MoveToTop(int serial)
{
    // Removed first, so that the serial stands in the order once.
    std::erase(shownOrder_, serial);
    shownOrder_.push_back(serial);
}

std::string SampleBoard::IdCommentOf(const Entry& entry) const
{
    const std::string n = std::to_string(entry.number);
    // With the time added, a post that reuses a number still has an identity of its own.
    return idWithTime_ ? "<!-- id=" + n + " t=" + std::to_string(entry.time) + " -->"
                       : "<!-- id=" + n + " -->";
}

std::string SampleBoard::Page(int index) const
{
    std::vector<std::string> shown;
    const auto isPinned = [&](int serial) {
        return std::find(pinned_.begin(), pinned_.end(), serial) != pinned_.end();
    };
    const auto entryOf = [&](int serial) -> const Entry& {
        return entries_.at(static_cast<std::size_t>(serial - 1));
    };
    // Pinned posts head the first page only, in the order they were pinned.
    if (index == 0) {
        for (const int serial : pinned_) {
            if (!entryOf(serial).deleted) {
                shown.push_back(SamplePost(entryOf(serial).number, IdCommentOf(entryOf(serial))));
            }
        }
    }
    // Pinned posts are not counted against `perPage_`, so the first page may be longer than the
    // others.
    const std::size_t pinnedShown = shown.size();
    int skip = index * perPage_;
    for (auto serial = shownOrder_.rbegin(); serial != shownOrder_.rend(); ++serial) {
        const Entry& entry = entryOf(*serial);
        // The order of the tests matters: `skip` goes down only for posts that are neither deleted
        // nor pinned. With 3 a page, page 1 passes over the 3 latest such posts and starts at the
        // fourth.
        if (entry.deleted || isPinned(*serial) || skip-- > 0) {
            continue;
        }
        if (static_cast<int>(shown.size() - pinnedShown) == perPage_) {
            break;
        }
        shown.push_back(SamplePost(entry.number, IdCommentOf(entry)));
    }
    return SamplePage(shown);
}

// Keeps the order of `serials` and includes deleted entries, since a log keeps posts that the
// board has dropped.
std::string SampleBoard::Logged(const std::vector<int>& serials) const
{
    std::string posts;
    for (const int serial : serials) {
        const Entry& entry = entries_.at(static_cast<std::size_t>(serial - 1));
        posts += SampleLoggedPost(entry.number, IdCommentOf(entry));
    }
    return posts;
}

std::string SampleBoard::Line2Of(int serial) const
{
    std::string id = IdCommentOf(entries_.at(static_cast<std::size_t>(serial - 1)));
    // The third byte from the end is the first "-" of "-->": "<!-- id=7 -->" becomes "<!-- id=7
    // *->", as LogHead writes it.
    id[id.size() - 3] = '*';  // the closing "-->" as the log's header escapes it
    return id;
}

}  // namespace tarvoli::testing

namespace tarvoli::testing {

// Everything follows from the id without random draws: 30 gives day 3, 06:30 and one text line, 31
// gives two. The number stands in a line of its own and not in a comment.
std::string OwnLinesPost(std::int64_t id)
{
    const std::string n = std::to_string(id);
    char date[64];
    std::snprintf(date, sizeof date, "2026/03/%02lld %02lld:%02lld",
                  static_cast<long long>(id % 28 + 1), static_cast<long long>(id % 24),
                  static_cast<long long>(id * 7 % 60));
    std::string post = "<div class=\"post\">\n<span class=\"no\">No." + n +
                       "</span>\n<span class=\"name\">" +
                       std::string(kNames[static_cast<std::size_t>(id) % kNames.size()]) +
                       "</span>\n<span class=\"date\">" + date + "</span>\n";
    for (std::int64_t line = 0; line <= id % 3; ++line) {
        post += "<p>\x96\x7B\x95\xB6 " + n + "-" + std::to_string(line) + "</p>\n";
    }
    post += "<form action=\"./bbs.cgi\"><input type=\"hidden\" name=\"re\" value=\"" + n +
            "\"><input type=\"submit\" value=\"\x95\xD4\x90\x4D\"></form>\n</div>\n";
    return CrLf(post);
}

// The page's own form comes before the posts and opens like their reply forms, so such a line
// alone does not tell that a post has begun.
std::string OwnLinesPage(int newest, int oldest)
{
    std::string page = CrLf(
        "<html><head><title>Own lines board</title></head>\n<body>\n<h1>Own lines board</h1>\n"
        "<form action=\"./bbs.cgi\" method=\"post\">\n<input type=\"text\" name=\"name\">\n"
        "<input type=\"submit\" value=\"post\">\n</form>\n<div class=\"posts\">\n");
    for (int n = newest; n >= oldest; --n) {
        page += OwnLinesPost(n);
    }
    return page + CrLf(
                      "</div>\n<div class=\"pager\"><a href=\"./bbs.cgi?page=2\">next</a></div>\n"
                      "</body></html>\n");
}

}  // namespace tarvoli::testing

namespace tarvoli::testing {

// `savedLowerCase` changes the case of tag names only; the fields and texts stay the same bytes.
std::string FieldsPostText(const FieldsPost& post, bool savedLowerCase)
{
    const std::string number = std::to_string(post.number);
    std::string text = savedLowerCase ? "<dt>\n" : "<DT>\n";
    if (post.mail) {
        text += "Mail: sage\n";
    }
    if (post.url) {
        text += "URL: http://127.0.0.1/~poster" + number + "\n";
    }
    text += "No." + number + "\n";
    text += "Name: poster\n";
    text += "Date: 09/" + std::to_string(post.day) + "\n";
    for (int i = 1; i <= post.textLines; ++i) {
        text += (savedLowerCase ? "<dd>" : "<DD>") + std::string("text ") + std::to_string(i) +
                " of No." + number + "\n";
    }
    text += savedLowerCase ? "<form action=\"reply\">\n" : "<FORM action=\"reply\">\n";
    text += (savedLowerCase ? "<input" : "<INPUT") + std::string(" name=\"to\" value=\"") + number +
            "\">\n";
    text += savedLowerCase ? "</form>\n" : "</FORM>\n";
    return text;
}

std::string FieldsPage(const std::vector<FieldsPost>& newestFirst, bool savedLowerCase)
{
    std::string page = savedLowerCase ? "<html>\n<body>\n<form action=\"post\">\n</form>\n<dl>\n"
                                      : "<HTML>\n<BODY>\n<FORM action=\"post\">\n</FORM>\n<DL>\n";
    for (const FieldsPost& post : newestFirst) {
        page += FieldsPostText(post, savedLowerCase);
    }
    page += savedLowerCase ? "</dl>\n<hr>\n<a href=\"2.html\">next</a>\n</body></html>\n"
                           : "</DL>\n<HR>\n<A href=\"2.html\">next</A>\n</BODY></HTML>\n";
    return page;
}

std::vector<std::string> FieldsPostsOf(const std::string& onDisk)
{
    const std::string log = ToLf(onDisk);
    std::vector<std::string> posts;
    std::string number;
    // Starts at the end of the header comment, so header lines are not taken for fields. A text
    // without that end gives no posts.
    std::size_t at = log.find("\n-->\n");
    while (at != std::string::npos && at < log.size()) {
        const std::size_t end = log.find('\n', at + 1);
        const std::string line = log.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        // Tested at the line's start only, because the text lines hold "No." further in.
        if (line.rfind("No.", 0) == 0) {
            number = line.substr(3);
        } else if (line.rfind("Date: 09/", 0) == 0) {
            // A record is made at the date line with the number last seen: "No.12" and then "Date:
            // 09/5" give "12/5".
            posts.push_back(number + "/" + line.substr(9));
        }
        at = end;
    }
    return posts;
}

}  // namespace tarvoli::testing

namespace tarvoli::testing {

namespace {

// The page writer and NumberCellPostsOf share this text and the next, so the reader finds exactly
// what was written.
constexpr std::string_view kNumberCellStart = "<tr><td>No.</td><td>\x81\x46<B>";
// The literal is split before "2026" because a hex escape takes in all hex digits that follow it.
// The text stops at the hour, so the two-digit minute comes right after.
constexpr std::string_view kNumberCellDate =
    "<tr class=\"date\"><td>\x93\xFA\x95\x74</td><td>\x81\x46"
    "2026/03/05 10:";

}  // namespace

std::string NumberCellPage(const std::vector<NumberCellPost>& newestFirst)
{
    static constexpr std::array<std::string_view, 3> kCellNames = {
        "\x89\xD4\x8E\x71", "\x91\xBE\x98\x59", "\x96\xBC\x96\xB3\x82\xB5"};
    static constexpr std::array<std::string_view, 5> kCellTexts = {
        "\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB5\x82\xC4\x81\x42",
        "\x82\xE6\x82\xEB\x82\xB5\x82\xAD\x81\x42", "\x97\xB9\x89\xF0\x82\xC5\x82\xB7\x81\x42",
        "\x8F\xC1\x82\xB5\x82\xDC\x82\xB7\x81\x42",
        "\x90\x56\x82\xB5\x82\xA2\x8B\x4C\x8E\x96\x82\xC5\x82\xB7\x81\x42"};
    std::string page =
        "<html><head><title>Number cells</title></head>\n<body>\n<h1>Number cells</h1>\n"
        "<table border=\"1\">\n";
    // `name` must be 0 to 2 and `text` 0 to 4; at() throws on other values.
    for (const NumberCellPost& post : newestFirst) {
        char minute[8];
        std::snprintf(minute, sizeof minute, "%02d", post.minute);
        page += std::string(kNumberCellStart) + std::to_string(post.number) + "</B></td></tr>\n";
        page += "<tr class=\"name\"><td>\x96\xBC\x91\x4F</td><td>\x81\x46" +
                std::string(kCellNames.at(static_cast<std::size_t>(post.name))) + "</td></tr>\n";
        page += std::string(kNumberCellDate) + minute + "</td></tr>\n";
        page += "<tr class=\"text\"><td colspan=\"2\">" +
                std::string(kCellTexts.at(static_cast<std::size_t>(post.text))) + "</td></tr>\n";
    }
    return CrLf(page + "</table>\n<hr>\n</body></html>\n");
}

std::vector<std::string> NumberCellPostsOf(const std::string& onDisk)
{
    const std::string log = ToLf(onDisk);
    std::vector<std::string> posts;
    std::string number;
    for (std::size_t at = log.find("\n-->\n"); at != std::string::npos && at + 1 < log.size();
         at = log.find('\n', at + 1)) {
        // On a last line without a line feed the count wraps to a huge value, and substr cuts it
        // to what is left.
        const std::string_view line =
            std::string_view(log).substr(at + 1, log.find('\n', at + 1) - at - 1);
        if (line.starts_with(kNumberCellStart)) {
            const std::string_view rest = line.substr(kNumberCellStart.size());
            number = std::string(rest.substr(0, rest.find('<')));
        } else if (line.starts_with(kNumberCellDate)) {
            // The minute is always written with two digits, so number 12 at minute 5 gives
            // "12/05".
            posts.push_back(number + "/" + std::string(line.substr(kNumberCellDate.size(), 2)));
        }
    }
    return posts;
}

}  // namespace tarvoli::testing
