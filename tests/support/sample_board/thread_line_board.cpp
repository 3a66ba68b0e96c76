/*
 * Plays a fixed sequence of posting, deleting and saving on one thread and gives back each saved
 * page along with the posts those pages held. Two lambdas share the post list, the clock and the
 * history: one appends a post, the other renders the posts that still stand into a page and
 * records those it meets for the first time. The sequence runs from top to bottom, so a deletion
 * shows only in the saves that follow it.
 */
#include "tests/support/sample_board/thread_line_board.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tarvoli::testing::boards {

namespace {

struct ThreadLinePost {
    int number = 0;
    int poster = 0;
    int day = 1;
    int minute = 0;
    std::uint64_t seed = 0;
    bool deleted = false;
};

std::string DateOf(const ThreadLinePost& post)
{
    // Post 1 has minute 617 and seed 4416, which gives " 10:17:36".
    char clock[32];
    std::snprintf(clock, sizeof clock, " %02d:%02d:%02d", post.minute / 60, post.minute % 60,
                  static_cast<int>(post.seed % 60));
    return Utf8Day(post.day) + clock;
}

std::string Render(const ThreadLinePost& post)
{
    static constexpr std::array<std::string_view, 3> kNames = {
        "\xE5\x90\x8D\xE7\x84\xA1\xE3\x81\x97\xE3\x81\x95\xE3\x82\x93",
        "\xF0\x9F\x90\x88\xE3\x81\xAD\xE3\x81\x93", "1"};
    static constexpr std::array<std::string_view, 3> kIds = {"Ab3dE9xQ", "zz81Lm0P", "Q7rT2vYk"};
    const auto poster = static_cast<std::size_t>(post.poster);
    return "<dt>" + std::to_string(post.number) + " \xEF\xBC\x9A<b>" +
           std::string(kNames.at(poster)) + "</b>\xEF\xBC\x9A" + DateOf(post) +
           " ID:" + std::string(kIds.at(poster)) + "<dd> " +
           Utf8Text(post.seed, 20 + static_cast<int>(post.seed % 200)) + " <br><br>";
}

}  // namespace

BoardHistory ThreadLineBoard(Saved saved)
{
    std::vector<ThreadLinePost> posts;
    std::vector<bool> seen;
    BoardHistory history;
    int minute = 10 * 60;
    int day = 3;
    const auto post = [&](int poster, int minutes) {
        minute += minutes;
        // Carries over one midnight at most, so a step must stay under a day. Post 22 reaches
        // minute 1533 and becomes 01:33 on day 4.
        if (minute >= 24 * 60) {
            minute -= 24 * 60;
            ++day;
        }
        ThreadLinePost p;
        // Deleted posts stay in the list, so its size never falls and no number is given twice.
        p.number = static_cast<int>(posts.size()) + 1;
        p.poster = poster;
        p.day = day;
        p.minute = minute;
        p.seed = static_cast<std::uint64_t>(p.number) * 4409U + 7U;
        posts.push_back(p);
    };
    const auto save = [&] {
        std::string line = "<dl class=\"thread\">";
        for (const ThreadLinePost& p : posts) {
            if (p.deleted) {
                continue;
            }
            const std::string bytes = Render(p);
            line += bytes;
            const auto index = static_cast<std::size_t>(p.number);
            // Numbers start at 1, so slot 0 stays unused; the max keeps marks from earlier saves.
            seen.resize(std::max(seen.size(), index + 1), false);
            if (!seen[index]) {
                seen[index] = true;
                // Recorded once and kept after a deletion, in the same form as the page is saved.
                // The last field is the index of the save being built, as its page is added only
                // afterwards.
                history.truth.push_back({std::to_string(p.number),
                                         saved == Saved::Served ? bytes : DomSave(bytes, "/test/"),
                                         static_cast<int>(history.saves.size())});
            }
        }
        const std::string page =
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
            "<title>\xE5\xAE\xB6\xE5\xBA\xAD\xE8\x8F\x9C\xE5\x9C\x92\xE3\x82\xB9\xE3\x83\xAC "
            "Part3</title></head>\n<body bgcolor=\"#efefef\">\n"
            "<a "
            "href=\"../"
            "index.html\">"
            "\xE2\x96\xA0\xE6\x8E\xB2\xE7\xA4\xBA\xE6\x9D\xBF\xE3\x81\xAB\xE6\x88\xBB\xE3\x82\x8B"
            "\xE2\x96\xA0</a> <a href=\"./read.cgi/1/\">\xE5\x85\xA8\xE9\x83\xA8</a>\n"
            "<h1 "
            "style=\"color:red\">"
            "\xE5\xAE\xB6\xE5\xBA\xAD\xE8\x8F\x9C\xE5\x9C\x92\xE3\x82\xB9\xE3\x83\xAC "
            "Part3</h1>\n" +
            line + "</dl>\n" +
            "<hr><form method=POST action=\"../bbs.cgi\"><input type=submit "
            "value=\"\xE6\x9B\xB8\xE3\x81\x8D\xE8\xBE\xBC\xE3\x82\x80\">"
            "<input name=FROM size=19><textarea name=MESSAGE></textarea></form>\n</body></html>\n";
        history.saves.push_back({{saved == Saved::Served ? page : DomSave(page, "/test/")}});
    };
    for (int i = 0; i < 8; ++i) {
        post(i % 3, 17);
    }
    save();
    for (int i = 0; i < 6; ++i) {
        post((i + 1) % 3, 29);
    }
    save();
    // Index 9 is post 10, first recorded in the second save.
    posts[9].deleted = true;  // gone after it was saved
    post(2, 3);
    post(0, 50);
    save();
    // Post 16, marked before the loop appends others behind it; the next post is still 17.
    posts.back().deleted = true;
    for (int i = 0; i < 12; ++i) {
        post(i % 3, 95);
    }
    save();
    // Nothing changed, so this adds an identical page and no new record.
    save();
    return history;
}

}  // namespace tarvoli::testing::boards
