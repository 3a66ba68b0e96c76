/*
 * Draws a page that names each of its posts twice, first in a subject index at the top and then as
 * a table of its own. Head and Post must agree for this to work: both take the subject from
 * SubjectOf, and the index links point at the anchors that Post writes. SubjectIndexBoard lists
 * the steps of the history, and PlayFlat plays them with this layout.
 */
#include "tests/support/sample_board/subject_index_board.h"

#include "tests/support/sample_board/flat_board.h"

namespace tarvoli::testing::boards {

namespace {

// Shared by the index and the post so that both print identical bytes. The length argument runs
// from 4 to 10.
std::string SubjectOf(const FlatPost& post)
{
    return ShiftJisText(post.seed, 4 + static_cast<int>(post.seed % 7));
}

class SubjectIndexLayout : public FlatLayout {
public:
    int PerPage() const override { return 6; }

    std::string Head(int, const std::vector<const FlatPost*>& posts) const override
    {
        std::string head =
            "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=Shift_JIS\">\n"
            "<title>\x89\x80\x8C\x7C\x91\x8A\x92\x6B\x8E\xBA</title>\n</head>\n<body "
            "bgcolor=\"#f0fff0\">\n"
            "<h2 align=center>\x89\x80\x8C\x7C\x91\x8A\x92\x6B\x8E\xBA</h2>\n"
            "<div align=center>[<a "
            "href=\"./bbs.cgi?mode=form\">\x90\x56\x8B\x4B\x93\x8A\x8D\x65</a>] [<a "
            "href=\"../\">\x83\x7A\x81\x5B\x83\x80</a>]</div>\n"
            "<hr>\n<table border=0 width=\"90%\" align=center><tr><td>\n";
        // The index covers just the posts handed in for this page, so each fragment link has its
        // anchor further down the same page.
        for (const FlatPost* post : posts) {
            const std::string n = std::to_string(post->number);
            head += "<a href=\"./bbs.cgi?list=pickup&num=" + n + "#" + n + "\">" +
                    SubjectOf(*post) + "</a> (" + PosterName(post->poster) + ")<br>\n";
        }
        return head + "</td></tr></table>\n<hr>\n";
    }

    std::string Tail(int index, int pages) const override
    {
        // The form is written on every page and stays empty on the last one, so the table below
        // the posts is always there. index 0 sends page=2.
        std::string tail = "<hr>\n<table><tr><td><form method=GET action=\"./bbs.cgi\">";
        if (index + 1 < pages) {
            tail += "<input type=hidden name=page value=" + std::to_string(index + 2) +
                    "><input type=submit value=\"\x8E\x9F\x82\xCC\x83\x79\x81\x5B\x83\x57\">";
        }
        return tail +
               "</form></td></tr></table>\n<p align=right><a "
               "href=\"http://127.0.0.1:8080/\">\x89\x80\x8C\x7C\x91\x8A\x92\x6B\x8E\xBA</a></"
               "p>\n</body></html>\n";
    }

    std::string Post(const FlatPost& post, int) const override
    {
        const std::string n = std::to_string(post.number);
        // The anchor stands before the table, so a post's bytes begin here and not at the table
        // tag.
        std::string text = "<a name=\"" + n + "\"></a>\n";
        text +=
            "<table width=\"95%\" border=0 cellspacing=0><tr><td bgcolor=\"#ccffcc\"><font "
            "size=\"+1\"><b>" +
            SubjectOf(post) + "</b></font></td></tr>\n";
        text += "<tr><td>\x93\x8A\x8D\x65\x8E\xD2\x81\x46<b>" + PosterName(post.poster) +
                "</b> \x93\x8A\x8D\x65\x93\xFA\x81\x46" + ShiftJisDay(post.day) + " " +
                ClockOf(post.minute) + " No." + n + "</td></tr>\n";
        text += "<tr><td><blockquote>\n";
        for (int line = 0; line < post.textLines; ++line) {
            // Lines ask for 20, 25, 30 and so on; the offset of at least 1 keeps their seeds apart
            // from the subject's.
            text += ShiftJisText(post.seed + static_cast<std::uint64_t>(line) + 1, 20 + line * 5) +
                    "<br>\n";
        }
        // The reply link's row closes the table that began with the subject, and the break after
        // it is still part of the post.
        return text +
               "</blockquote></td></tr>\n<tr><td align=right><a href=\"./bbs.cgi?mode=res&num=" +
               n + "\">\x95\xD4\x90\x4D</a></td></tr></table><br>\n";
    }

    std::string Identity(const FlatPost& post) const override
    {
        return "No." + std::to_string(post.number);
    }

    std::string_view Folder() const override { return "/garden/"; }
};

}  // namespace

BoardHistory SubjectIndexBoard(Saved saved)
{
    using K = FlatStep::Kind;
    std::vector<FlatStep> steps;
    const auto posts = [&](int count, int poster) {
        for (int i = 0; i < count; ++i) {
            steps.push_back({K::Post, (poster + i) % 4, 41});
        }
    };
    posts(4, 0);
    steps.push_back({K::Save});
    // With three more posts the board holds seven, one more than a page of six.
    posts(3, 1);
    steps.push_back({K::Save});
    posts(9, 2);
    steps.push_back({K::NextDay, 1});
    steps.push_back({K::Save});
    // The post removed here was already in the save before, so that save keeps it while later ones
    // do not.
    steps.push_back({K::DeleteNewest});
    posts(2, 3);
    steps.push_back({K::Save});
    // 13 posts exceed two full pages of six, so the new ones run on to a third.
    posts(13, 0);
    steps.push_back({K::Save});
    // A repeated save with no step in between: the board stands as it did.
    steps.push_back({K::Save});
    return PlayFlat(SubjectIndexLayout{}, steps, saved);
}

}  // namespace tarvoli::testing::boards
