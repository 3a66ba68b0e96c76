/*
 * Builds test pages for a message board from seeded random numbers. WritePage puts a fixed head, a
 * run of posts with falling ids and a fixed tail into one file, taking each post from PostText.
 * PostText seeds its own Random from the id, so a post's text does not depend on the posts before
 * it. The helpers draw from that Random and append to the caller's string, so the order of their
 * calls shapes the text. SampleProfile describes the same layout for a reader of the pages.
 */
#include "bench/board_generator.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace tarvoli::bench {

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // In [low, high].
    int Between(int low, int high)
    {
        // Needs low <= high, because the size of the range is the divisor: 0 to 99 gives Next() %
        // 100.
        return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint64_t state_;
};

constexpr std::string_view kPageHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
    "<title>\x83\x54\x83\x93\x83\x76\x83\x8b\x8c\x66\x8e\xa6\x94\xc2</title></head>\r\n"
    "<body bgcolor=\"#f0f0e0\" text=\"#000000\">\r\n"
    "<h1>\x83\x54\x83\x93\x83\x76\x83\x8b\x8c\x66\x8e\xa6\x94\xc2</h1>\r\n"
    "<form action=\"./bbs.cgi\" method=\"post\">\r\n"
    "\x96\xbc\x91\x4f <input type=\"text\" name=\"name\" size=\"20\"><br>\r\n"
    "\x96\x7b\x95\xb6 <textarea name=\"body\" rows=\"5\" cols=\"60\"></textarea><br>\r\n"
    "<input type=\"submit\" value=\"\x93\x8a\x8d\x65\">\r\n"
    "</form>\r\n"
    "<hr>\r\n"
    "<dl>\r\n";

constexpr std::string_view kPageTail =
    "</dl>\r\n"
    "<hr>\r\n"
    "<div class=\"pager\"><a href=\"./bbs.cgi?page=2\">\x8e\x9f\x82\xcc\x83\x79\x81\x5b\x83\x57"
    "</a></div>\r\n"
    "</body></html>\r\n";

constexpr std::array<std::string_view, 4> kNames = {"\x96\xbc\x96\xb3\x82\xb5\x82\xb3\x82\xf1",
                                                    "\x8e\x52\x93\x63", "\x97\xe9\x96\xd8",
                                                    "\x8a\xc7\x97\x9d\x90\x6c"};
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// One double-byte character; a few whose second byte is 0x5C, as real text has.
void AppendCharacter(Random& random, std::string& out)
{
    const int pick = random.Between(0, 99);
    if (pick < 45) {  // hiragana
        out += static_cast<char>(0x82);
        out += static_cast<char>(random.Between(0x9F, 0xF1));
    } else if (pick < 70) {  // katakana
        int second = random.Between(0x40, 0x96);
        // 0x7F is not a valid second byte in Shift_JIS, so it moves up to 0x80.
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
    // A lower bound, not an exact size, since the last item is appended whole. The longest word
    // has 19 bytes, so a length of 100 yields 100 to 118 bytes.
    const std::size_t stop = out.size() + static_cast<std::size_t>(length);
    while (out.size() < stop) {
        if (random.Between(0, 9) < 8) {
            AppendCharacter(random, out);
        } else {
            static constexpr std::string_view kWords[] = {
                "ok", " http://example.jp/", "www", " >>12 ", "(^^)", "<br>", " 2ch "};
            out += kWords[random.Next() % std::size(kWords)];
        }
    }
}

int BodyLength(Random& random)
{
    const int pick = random.Between(0, 99);
    if (pick < 70) {
        return random.Between(10, 120);
    }
    if (pick < 95) {
        return random.Between(120, 250);
    }
    // The remaining 5 in 100 ask for 250 to 700 bytes, so most of these lines need more than one
    // 255-byte piece.
    return random.Between(250, 700);
}

}  // namespace

BoardProfile SampleProfile()
{
    BoardProfile profile;
    profile.name.Assign("Sample board");
    // These texts use the stored form of a log header: the final LF is dropped on decoding, and a
    // backslash stands for a line end inside the text.
    profile.postMarker.Assign("<dt>\n");
    // Lines count from the marker as 1: marker, first body line, identifying line. The two kept
    // lines are those after the marker, and the dropped one is the delete form.
    profile.idLineNumber = 3;
    profile.keptLines = 2;
    profile.droppedLines = 1;
    profile.replacementText.Assign("<br>\\\n");
    profile.endBlockCount = 2;
    profile.endBlockLines[0].Assign("</dl>\n");
    profile.endBlockLines[1].Assign("<hr>\n");
    profile.footerText.Assign("</dl></body></html>\n");
    profile.pageHeaderLines = 4;
    profile.afterHeaderText.Assign("<p>\x89\xdf\x8b\x8e\x83\x8d\x83\x4f</p>\\<dl>\\\n");
    return profile;
}

std::string PostText(std::int64_t id)
{
    Random random(static_cast<std::uint64_t>(id) * 7919U + 1U);
    std::string post;
    // The longest line built here, the delete form, takes 122 bytes plus the digits of the id.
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
    // WritePage relies on this line being the last 7 bytes of a post.
    post += "</dd>\r\n";
    return post;
}

namespace {

void Put(std::ofstream& out, std::string_view text, bool lfOnly)
{
    if (!lfOnly) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
    }
    std::string bare;
    bare.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR goes when an LF directly follows it, so a lone CR stays and "\r\r\n" becomes
        // "\r\n". The look-ahead stops at the end of `text`, so a CR LF must not be split between
        // two calls.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            bare += text[i];
        }
    }
    out.write(bare.data(), static_cast<std::streamsize>(bare.size()));
}

}  // namespace

std::int64_t WritePage(const std::string& path, const PageShape& shape)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    Put(out, kPageHead, shape.lfOnly);
    // Counts the CR LF form even when lfOnly is set, so both forms of a page hold the same posts.
    std::int64_t bytes = static_cast<std::int64_t>(kPageHead.size());
    std::int64_t id = shape.newestId;
    std::int64_t written = 0;
    std::int64_t last = 0;
    // Runs until both targets are met, so minBytes can carry the page past postCount. Running out
    // of ids ends it in either case.
    while (id >= 1 && (written < shape.postCount || bytes < shape.minBytes)) {
        if (id == shape.deletedId) {
            --id;
            continue;
        }
        std::string post = PostText(id);
        if (shape.markerInsideIdLines && written == shape.postCount / 2) {
            post.insert(post.find("\r\n") + 2, "<dt>(quoted) No.1\r\n");
        }
        // Hits the posts with index 3, 10, 17, 24 and so on. Each takes the next entry of kEdges,
        // so index 10 gets bare LFs.
        if (shape.pieceEdges && written % 7 == 3) {
            static constexpr std::string_view kEdges[] = {"\r\n", "\n", "\r\r\n", "\rx\r\n"};
            const std::string_view end =
                kEdges[static_cast<std::size_t>(written / 7) % std::size(kEdges)];
            std::string edges;
            // With the line end read as one LF, 253 gives a 254-byte line, 254 fills a 255-byte
            // piece exactly, and 255 leaves the LF as a piece of its own.
            for (const std::size_t n : {253u, 254u, 255u, 256u, 510u}) {
                edges += std::string(n, 'e');
                edges += end;
            }
            // The filler uses up one whole piece, so the marker text starts the next piece and
            // looks like the start of a line.
            edges += std::string(255, 'm') + "<dt>inside a long line\r\n";
            edges += std::string(255, 'b') + "</dl> not the end\r\n";
            if (written % 14 == 3) {
                edges += std::string(255, 'c') + "</dl>\r\n<hr>\r\n";  // ends the post early
            }
            post.insert(post.size() - 7, edges);  // before "</dd>"
        }
        Put(out, post, shape.lfOnly);
        bytes += static_cast<std::int64_t>(post.size());
        last = id--;
        ++written;
    }
    Put(out, kPageTail, shape.lfOnly);
    return last;
}

}  // namespace tarvoli::bench
