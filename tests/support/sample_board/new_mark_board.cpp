/*
 * Draws a paged flat board whose post markup depends on the post's age, and scripts a history in
 * which posts cross that age between saves. NewMarkBoard fills a list of steps and hands it with
 * the layout to PlayFlat, which returns the finished history. The layout keeps no state, so one
 * post can give different bytes in two saves purely because the day has moved on.
 */
#include "tests/support/sample_board/new_mark_board.h"

#include "tests/support/sample_board/flat_board.h"

namespace tarvoli::testing::boards {

namespace {

constexpr int kNewForDays = 7;

class NewMarkLayout : public FlatLayout {
public:
    int PerPage() const override { return 8; }

    std::string Head(int, const std::vector<const FlatPost*>&) const override
    {
        return "<HTML>\n<HEAD><TITLE>\x92\xAC\x93\xE0\x89\xEF\x8C\x66\x8E\xA6\x94\xC2</TITLE></"
               "HEAD>\n<BODY>\n<CENTER><H2>\x92\xAC\x93\xE0\x89\xEF\x8C\x66\x8E\xA6\x94\xC2</H2></"
               "CENTER>\n"
               "<FORM ACTION=\"./town.cgi\" METHOD=POST><INPUT TYPE=TEXT NAME=name><INPUT "
               "TYPE=SUBMIT VALUE=\"\x93\x8A\x8D\x65\"></FORM>\n"
               "<HR>\n<DL>\n";
    }

    std::string Tail(int index, int pages) const override
    {
        std::string tail = "</DL>\n<HR>\n";
        // index counts from 0 and the address from 1, so the first page (index 0) links to page=2.
        // The last page gets no link.
        if (index + 1 < pages) {
            tail += "<A HREF=\"./town.cgi?page=" + std::to_string(index + 2) +
                    "\">\x8E\x9F\x82\xCC\x83\x79\x81\x5B\x83\x57</A>\n";
        }
        return tail + "</BODY>\n</HTML>\n";
    }

    std::string Post(const FlatPost& post, int today) const override
    {
        std::string text = "<DT>";
        // The comparison is strict: a post of day 1 still has the image on day 7, six days on, and
        // has lost it on day 8.
        if (today - post.day < kNewForDays) {
            text += "<IMG SRC=\"new.gif\" ALT=\"New!\"> ";
        }
        text += "No." + std::to_string(post.number) + " <B>" +
                ShiftJisText(post.seed, 3 + static_cast<int>(post.seed % 8)) + "</B>";
        text += "\n<DD>\x93\x8A\x8D\x65\x8E\xD2\x81\x46<B>" + PosterName(post.poster) + "</B> " +
                ShiftJisDay(post.day) + " " + ClockOf(post.minute) + "\n";
        for (int line = 0; line < post.textLines; ++line) {
            text +=
                "<DD>" + ShiftJisText(post.seed + static_cast<std::uint64_t>(line) + 1, 25) + "\n";
        }
        return text + "<DD><BR>\n";
    }

    std::string Identity(const FlatPost& post) const override
    {
        // The mark stays out of the identity, so a post counts as the same one before and after it
        // loses the image.
        return "No." + std::to_string(post.number);
    }

    std::string_view Folder() const override { return "/"; }
};

}  // namespace

BoardHistory NewMarkBoard(Saved saved)
{
    using K = FlatStep::Kind;
    std::vector<FlatStep> steps;
    const auto posts = [&](int count, int poster) {
        for (int i = 0; i < count; ++i) {
            steps.push_back({K::Post, (poster + i) % 4, 95});
        }
    };
    posts(5, 0);
    steps.push_back({K::Save});
    steps.push_back({K::NextDay, 3});
    posts(2, 1);
    steps.push_back({K::Save});
    // The first posts lose their mark now.
    steps.push_back({K::NextDay, 5});
    posts(3, 2);
    steps.push_back({K::Save});
    steps.push_back({K::NextDay, 4});
    posts(9, 3);
    // By the step values alone, the second batch is now 9 days old (5 + 4) and has lost its mark,
    // while the third, at 4 days, keeps it.
    steps.push_back({K::Save});
    steps.push_back({K::NextDay, 8});  // none is new any more
    steps.push_back({K::Save});
    posts(2, 0);
    steps.push_back({K::Save});
    return PlayFlat(NewMarkLayout{}, steps, saved);
}

}  // namespace tarvoli::testing::boards
