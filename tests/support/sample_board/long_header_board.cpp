/*
 * Plays a script on a board whose header line pushes the post number far to the right, behind
 * name, mail, date and host. Post and LongHeaderNumberAt both go through HeaderLine, so the offset
 * reported is measured on the very text the pages hold. LongHeaderBoard lets poster 4, with the
 * longest name and mail, write several times within one minute, which leaves the number as the one
 * difference between those header lines.
 */
#include "tests/support/sample_board/long_header_board.h"

#include <array>

#include "tests/support/sample_board/flat_board.h"

namespace tarvoli::testing::boards {

namespace {

std::string MailOf(int poster)
{
    static constexpr std::array<std::string_view, 5> kMails = {
        "hanako@example.jp", "taro@example.jp", "nanashi@example.jp", "admin@example.jp",
        "hanakos.veranda-garden.tokyo@mail.example.jp"};
    return std::string(kMails.at(static_cast<std::size_t>(poster)));
}

std::string HostOf(int poster)
{
    // Poster 4 gets p4248-ipad6 in front of the domain: 4100 + 4 * 37, and 4 + 2.
    return "p" + std::to_string(4100 + poster * 37) + "-ipad" + std::to_string(poster + 2) +
           ".tokyo.example.ne.jp";
}

std::string HeaderLine(const FlatPost& post)
{
    // The mail address appears twice, in the link and as its text, so poster 4's 44 characters
    // take up 88 bytes before the date. The line holds no line feed; Post adds it.
    return "<font color=\"#006633\"><b>" + PosterName(post.poster) +
           "</b></font> <a href=\"mailto:" + MailOf(post.poster) + "\">" + MailOf(post.poster) +
           "</a> \x93\x8A\x8D\x65\x93\xFA\x81\x46" + ShiftJisDay(post.day) + " " +
           ClockOf(post.minute) + " <font size=-1>" + HostOf(post.poster) +
           "</font> <font color=\"#999999\">[No." + std::to_string(post.number) + "]</font>";
}

class LongHeaderLayout : public FlatLayout {
public:
    int PerPage() const override { return 10; }

    std::string Head(int, const std::vector<const FlatPost*>&) const override
    {
        return "<html>\n<head><title>\x97\xB7\x82\xCC\x8C\x66\x8E\xA6\x94\xC2</title></"
               "head>\n<body bgcolor=\"#ffffff\">\n"
               "<h1>\x97\xB7\x82\xCC\x8C\x66\x8E\xA6\x94\xC2</h1>\n<form method=POST "
               "action=\"./bbs.cgi\"><input type=hidden name=mode value=regist>\n"
               "<input type=text name=name><input type=text name=mail><input type=submit "
               "value=\"\x93\x8A\x8D\x65\"></form>\n<hr>\n";
    }

    std::string Tail(int index, int pages) const override
    {
        std::string tail = "<hr>\n<div align=center>";
        if (index + 1 < pages) {
            tail += "<a href=\"./bbs.cgi?page=" + std::to_string(index + 2) +
                    "\">\x8E\x9F\x82\xCC\x83\x79\x81\x5B\x83\x57</a>";
        }
        return tail + "</div>\n</body>\n</html>\n";
    }

    std::string Post(const FlatPost& post, int) const override
    {
        std::string text =
            "<table border=0 cellpadding=2 width=\"100%\"><tr><td bgcolor=\"#e8e8ff\">\n";
        // Remainders 0 to 4 give subjects of 4 to 8 characters.
        text += "<font size=\"+1\" color=\"#333399\"><b>" +
                ShiftJisText(post.seed, 4 + static_cast<int>(post.seed % 5)) + "</b></font><br>\n";
        text += HeaderLine(post) + "\n</td></tr></table>\n<blockquote>\n";
        for (int line = 0; line < post.textLines; ++line) {
            text += ShiftJisText(post.seed + static_cast<std::uint64_t>(line) + 1, 18 + line * 4) +
                    "<br>\n";
        }
        // The delete form belongs to the post's bytes, so the number occurs twice in each post: in
        // the header and in the hidden field.
        return text +
               "</blockquote>\n<form method=POST action=\"./bbs.cgi\"><input type=hidden name=mode "
               "value=del><input type=hidden name=no value=\"" +
               std::to_string(post.number) +
               "\">\n<input type=password name=pwd size=6><input type=submit "
               "value=\"\x8D\xED\x8F\x9C\"></form>\n";
    }

    std::string Identity(const FlatPost& post) const override
    {
        // The number is enough here because the script has no PostReusingNumber step; adding one
        // would give two posts the same identity.
        return "No." + std::to_string(post.number);
    }

    std::string_view Folder() const override { return "/tabi/"; }
};

}  // namespace

std::size_t LongHeaderNumberAt(int poster)
{
    FlatPost post;
    post.poster = poster;
    post.day = 10;
    post.number = 1;
    // Adds the 4 characters of the searched mark to land on the first digit, counted from the
    // start of the header line, not of the page. The digits come after that point, so number 1
    // serves for longer numbers too, and ClockOf is five characters wide for every minute of a
    // day.
    return HeaderLine(post).find("[No.") + 4;
}

BoardHistory LongHeaderBoard(Saved saved)
{
    using K = FlatStep::Kind;
    // A third value of 0 keeps the clock still: serials 4 and 5 both stand at 08:56, in different
    // saves. The fourth save has 16 live posts; page 1 is all new and page 2 reaches serial 5, so
    // both pages are kept. After the deletion of serial 16 the next post gets number 17, not 16.
    std::vector<FlatStep> steps = {
        {K::Post, 0, 30},
        {K::Post, 4},
        {K::Post, 1},
        {K::Save},
        // Twice in one minute, from the long name and mail, saved in between.
        {K::Post, 4, 12},
        {K::Save},
        {K::Post, 4, 0},
        {K::Save},
        {K::Post, 2, 5},
        {K::Post, 4, 9},
        {K::Post, 4, 0},
        {K::Post, 4, 0},
        {K::Post, 3},
        {K::NextDay, 1},
        {K::Post, 0},
        {K::Post, 1},
        {K::Post, 4},
        {K::Post, 4, 0},
        {K::Post, 2},
        {K::Post, 0},
        {K::Save},
        {K::DeleteNewest},
        {K::Post, 4, 3},
        {K::Post, 4, 0},
        {K::Save},
        {K::Save},
    };
    return PlayFlat(LongHeaderLayout{}, steps, saved);
}

}  // namespace tarvoli::testing::boards
