/*
 * Draws a board whose posts are loose runs of markup with no enclosing element, and scripts posts,
 * deletions and day changes for it. The layout turns one post or one page edge into Shift_JIS text
 * and holds no state of its own. SubjectHeaderBoard only lists the steps; PlayFlat carries them
 * out with the layout and returns the history. The order of the steps matters, since a save can
 * show only what was posted or deleted before it.
 */
#include "tests/support/sample_board/subject_header_board.h"

#include "tests/support/sample_board/flat_board.h"

namespace tarvoli::testing::boards {

namespace {

class SubjectHeaderLayout : public FlatLayout {
public:
    int PerPage() const override { return 8; }

    std::string Head(int, const std::vector<const FlatPost*>&) const override
    {
        return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=Shift_JIS\">\n"
               "<title>\x83\x7E\x83\x6A\x8C\x66\x8E\xA6\x94\xC2</title></head>\n"
               "<body bgcolor=\"#fffff0\" text=\"#333333\" link=\"#0000ff\">\n"
               "<center><font "
               "size=\"+2\"><b>\x83\x7E\x83\x6A\x8C\x66\x8E\xA6\x94\xC2</b></font></center>\n"
               "<form method=POST action=\"./minibbs.cgi\">\n"
               "<input type=hidden name=action value=regist>\n"
               "\x96\xBC\x91\x4F <input type=text name=name size=20><br>\n"
               "\x8C\x8F\x96\xBC <input type=text name=subject size=30><br>\n"
               "<textarea name=comment rows=5 cols=60></textarea><br>\n"
               "<input type=submit value=\"\x93\x8A\x8D\x65\x82\xB7\x82\xE9\"></form>\n<hr>\n";
    }

    std::string Tail(int index, int pages) const override
    {
        // This line repeats the opening of a post's header line byte for byte, the font tag and
        // the eight bytes after it, but no date follows. It comes straight after the last post's
        // closing rule, where another post could begin.
        std::string tail =
            "<font "
            "size=-1>"
            "\x93\x8A\x8D\x65\x93\xFA\x81\x46\x82\xCC\x89\x45\x82\xCC\x81\xA0\x82\xC9\x88\xF3\x82"
            "\xF0\x95\x74\x82\xAF\x82\xC4\x81\x41\x8D\xED\x8F\x9C\x83\x4C\x81\x5B\x82\xF0\x93\xFC"
            "\x82\xEA\x82\xC4\x81\x75\x8D\xED\x8F\x9C\x81\x76\x82\xF0\x89\x9F\x82\xB7\x82\xC6\x8B"
            "\x4C\x8E\x96\x82\xF0\x8F\xC1\x82\xB9\x82\xDC\x82\xB7\x81\x42</font><br>\n"
            "<form method=POST action=\"./minibbs.cgi\"><input type=hidden name=action "
            "value=delete>\n"
            "\x8D\xED\x8F\x9C\x83\x4C\x81\x5B <input type=password name=key size=8> <input "
            "type=submit value=\"\x8D\xED\x8F\x9C\"></form>\n"
            "<form method=GET action=\"./minibbs.cgi\"><input type=hidden name=action value=find>\n"
            "<input type=text name=word size=20> <input type=submit "
            "value=\"\x8C\x9F\x8D\xF5\"></form>\n";
        // The next page is reached by a form instead of a link. Its hidden value counts from 1, so
        // index 0 sends page=2, and the last page has no such form.
        if (index + 1 < pages) {
            tail +=
                "<form method=GET action=\"./minibbs.cgi\"><input type=hidden name=page value=" +
                std::to_string(index + 2) +
                "><input type=submit value=\"\x8E\x9F\x82\xCC\x83\x79\x81\x5B\x83\x57\"></form>\n";
        }
        return tail + "</body></html>\n";
    }

    std::string Post(const FlatPost& post, int) const override
    {
        // The subject's length argument runs from 3 to 11. It comes from the seed alone, so a post
        // has the same subject in every save.
        std::string text = "<font size=\"+1\" color=\"#cc0000\"><b>" +
                           ShiftJisText(post.seed, 3 + static_cast<int>(post.seed % 9)) +
                           "</b></font><br>\n";
        // The checkbox value is the only place where a post shows its number. The seconds are
        // derived from the seed along with the minute, so they too stay the same from save to
        // save.
        text += "<font size=-1>\x93\x8A\x8D\x65\x93\xFA\x81\x46" + ShiftJisDay(post.day) + " " +
                ClockWithSecondsOf(post.minute, post.seed) + "\x81\x40\x96\xBC\x91\x4F\x81\x46<b>" +
                PosterName(post.poster) +
                "</b> <input type=checkbox name=del value=" + std::to_string(post.number) +
                "></font><br>\n<blockquote>\n";
        for (int line = 0; line < post.textLines; ++line) {
            // The length argument grows by 9 a line (12, 21, 30), and each line has its own seed,
            // offset by at least 1 from the one used for the subject.
            text += ShiftJisText(post.seed + static_cast<std::uint64_t>(line) + 1, 12 + line * 9) +
                    "<br>\n";
        }
        return text + "</blockquote><hr>\n";
    }

    std::string Identity(const FlatPost& post) const override
    {
        return "No." + std::to_string(post.number);
    }

    std::string_view Folder() const override { return "/mini/"; }
};

}  // namespace

BoardHistory SubjectHeaderBoard(Saved saved)
{
    using K = FlatStep::Kind;
    std::vector<FlatStep> steps;
    const auto posts = [&](int count, int poster) {
        for (int i = 0; i < count; ++i) {
            // The modulo keeps the poster within 0 to 3: starting from 3, the posts go to 3, 0, 1
            // and 2.
            steps.push_back({K::Post, (poster + i) % 4, 23});
        }
    };
    posts(5, 0);
    steps.push_back({K::Save});
    posts(4, 1);
    // The day changes after the four posts and before the save, so the save falls on a later day
    // than the posts it shows for the first time.
    steps.push_back({K::NextDay, 1});
    steps.push_back({K::Save});
    posts(11, 2);  // more than a page since the last save
    steps.push_back({K::Save});
    // This post was in the save just made, so it is known from there although later pages lack it.
    steps.push_back({K::DeleteNewest});  // the log's newest
    posts(3, 3);
    steps.push_back({K::NextDay, 2});
    steps.push_back({K::Save});
    steps.push_back({K::Delete, 12});
    posts(2, 0);
    steps.push_back({K::Save});
    // 18 posts are more than two pages of eight, so the new ones alone reach a third page.
    posts(18, 1);
    steps.push_back({K::Save});
    steps.push_back({K::Save});  // nothing new
    return PlayFlat(SubjectHeaderLayout{}, steps, saved);
}

}  // namespace tarvoli::testing::boards
