/*
 * Plays a fixed script on a board whose date line holds the day alone and whose deleted numbers
 * come back. DayDateBoard gives PlayFlat the steps and a layout without state; PlayFlat calls the
 * layout back for the page frame, the posts and their identities. Subjects and texts derive from a
 * post's seed, so a post looks the same in whichever save shows it.
 */
#include "tests/support/sample_board/day_date_board.h"

#include "tests/support/sample_board/flat_board.h"

namespace tarvoli::testing::boards {

namespace {

class DayDateLayout : public FlatLayout {
public:
    int PerPage() const override { return 10; }

    std::string Head(int index, const std::vector<const FlatPost*>&) const override
    {
        return std::string(
                   "<HTML><HEAD><TITLE>\x82\xD0\x82\xC6\x82\xB1\x82\xC6\x8C\x66\x8E\xA6\x94\xC2</"
                   "TITLE></HEAD>\n<BODY BGCOLOR=\"#FFFFFF\">\n"
                   "<H3>\x82\xD0\x82\xC6\x82\xB1\x82\xC6\x8C\x66\x8E\xA6\x94\xC2</H3>\n<FORM "
                   "METHOD=POST ACTION=\"bbs.cgi\">\n"
                   "<INPUT TYPE=TEXT NAME=name> <INPUT TYPE=TEXT NAME=subject>\n"
                   "<TEXTAREA NAME=text></TEXTAREA> <INPUT TYPE=SUBMIT "
                   "VALUE=\"\x8F\x91\x82\xAB\x8D\x9E\x82\xDE\">\n</FORM>\n") +
               "<P>Page " + std::to_string(index + 1) + "</P>\n<DL>\n";
    }

    std::string Tail(int index, int pages) const override
    {
        std::string tail = "</DL>\n<HR>\n";
        if (index + 1 < pages) {
            // The literal is split before the 10 because a hex escape takes in the hex digits that
            // follow it. `pages` counts the whole board: with 21 posts, page 1 links to page 2 and
            // page 3 has no link.
            tail += "<A HREF=\"bbs.cgi?page=" + std::to_string(index + 2) +
                    "\">\x8E\x9F\x82\xCC"
                    "10\x8C\x8F</A>\n";
        }
        return tail + "</BODY></HTML>\n";
    }

    std::string Post(const FlatPost& post, int) const override
    {
        const std::string n = std::to_string(post.number);
        std::string text = "<DT><A NAME=\"" + n + "\">[" + n + "]</A>\n";
        // Serial 1 has seed 1000020, remainder 0, so a subject of 3 characters; serial 2 has
        // 2000023, remainder 1, so 4. Identity repeats this expression: change both together, or
        // the truth names a subject the page does not show.
        text += "<FONT COLOR=\"#006600\"><B>" +
                ShiftJisText(post.seed, 3 + static_cast<int>(post.seed % 6)) + "</B></FONT>\n";
        text += "\x93\x8A\x8D\x65\x8E\xD2\x81\x46<B>" + PosterName(post.poster) +
                "</B>\x81\x40\x93\x8A\x8D\x65\x93\xFA\x81\x46" + ShiftJisDay(post.day) + "\n";
        for (int line = 0; line < post.textLines; ++line) {
            text += "<DD>" +
                    ShiftJisText(post.seed + static_cast<std::uint64_t>(line) + 1, 15 + line * 7) +
                    "\n";
        }
        return text + "<DD><BR>\n";
    }

    // The number and the subject: a reused number comes with a new subject.
    std::string Identity(const FlatPost& post) const override
    {
        return "No." + std::to_string(post.number) + " " +
               ShiftJisText(post.seed, 3 + static_cast<int>(post.seed % 6));
    }

    std::string_view Folder() const override { return "/hitokoto/"; }
};

}  // namespace

BoardHistory DayDateBoard(Saved saved)
{
    using K = FlatStep::Kind;
    // The second save shows 8 posts; then serial 9 takes number 8 from serial 8. The fourth save
    // finds 21 live posts, 12 of them new, so page 1 is all new and page 2 reaches saved ones: two
    // of three pages are kept. The last save repeats the one before and adds nothing to the truth.
    std::vector<FlatStep> steps = {
        {K::Post, 0},
        {K::Post, 1},
        {K::Post, 0},
        {K::Post, 2},
        {K::Save},
        {K::NextDay, 1},
        {K::Post, 1},
        {K::Post, 1},
        {K::Post, 3},
        {K::Post, 1},
        {K::Save},
        // The log's newest is deleted, and its poster writes again the same day: the new post
        // takes its number, and its name-and-day line is the deleted post's.
        {K::DeleteNewest},
        {K::PostReusingNumber, 1},
        {K::Post, 0},
        {K::Save},
        {K::NextDay, 1},
        {K::Post, 2},
        {K::Post, 2},
        {K::Post, 0},
        {K::Post, 3},
        {K::Post, 2},
        {K::Post, 1},
        {K::Post, 0},
        {K::Post, 0},
        {K::Post, 1},
        {K::Post, 2},
        {K::Post, 3},
        {K::Post, 0},
        {K::Save},
        // A post deleted before it was saved, its number given again.
        {K::Post, 3},
        {K::DeleteNewest},
        {K::PostReusingNumber, 3},
        {K::Post, 3},
        {K::Save},
        {K::Save},
    };
    return PlayFlat(DayDateLayout{}, steps, saved);
}

}  // namespace tarvoli::testing::boards
