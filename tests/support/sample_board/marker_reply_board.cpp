/*
 * Renders a thread board that sets off each reply with a short rule, and in a second variant opens
 * many replies with a quote. MarkerReplyBoard and QuotingReplyBoard hand the same layout to
 * PlayThreads and differ in the quoting_ flag alone. Thread builds every post and passes a reply's
 * quote to Comment, which puts it in front of the text. Numbers are not given again, so the number
 * alone identifies a post.
 */
#include "tests/support/sample_board/marker_reply_board.h"

#include <algorithm>

namespace tarvoli::testing::boards {

namespace {

// A comment is one line however long; `quote` opens it.
std::string Comment(const ThreadPost& post, const std::string& quote = {})
{
    // The quote comes inside the blockquote and brings its own br, so quote and text share one
    // line and the quote counts as part of the post's bytes.
    std::string text = "<blockquote>" + quote;
    for (int line = 0; line < post.textLines; ++line) {
        text += (line > 0 ? "<br>" : "") + ThreadTextLine(post, line);
    }
    return text + "</blockquote>\n";
}

class MarkerReplyLayout : public ThreadLayout {
public:
    // Without the flag Quote returns an empty string, and Comment then writes the plain text.
    explicit MarkerReplyLayout(bool quoting = false) : quoting_(quoting) {}

    int ThreadsPerPage() const override { return 5; }
    bool ReusesNumbers() const override { return false; }
    bool NumbersPerThread() const override { return false; }

    std::string IndexHead(int index) const override
    {
        // The title is split before BBS because B is a hex digit and would be read as part of the
        // escape before it. The page number goes into an HTML comment: it is in the bytes but not
        // on the screen.
        return std::string(
                   "<html><head><title>\x83\x78\x83\x89\x83\x93\x83\x5F\x8D\xD8\x89\x80"
                   "BBS</title></head>\n<body bgcolor=\"#ffffee\">\n"
                   "<h2>\x83\x78\x83\x89\x83\x93\x83\x5F\x8D\xD8\x89\x80"
                   "BBS</h2>\n<a "
                   "href=\"./bbs.cgi?mode=form\">\x90\x56\x8B\x4B\x93\x8A\x8D\x65</a>\n<hr>\n") +
               "<!-- page " + std::to_string(index + 1) + " -->\n";
    }

    std::string IndexTail(int index, int pages) const override
    {
        std::string tail = "<div class=\"pages\">";
        for (int page = 0; page < pages; ++page) {
            // Labels and addresses both count from 1: of 3 pages at index 1, 1 and 3 are links and
            // 2 is plain text.
            tail += page == index ? "[" + std::to_string(page + 1) + "]"
                                  : "<a href=\"./bbs.cgi?page=" + std::to_string(page + 1) +
                                        "\">[" + std::to_string(page + 1) + "]</a>";
        }
        return tail + "</div>\n</body></html>\n";
    }

    std::string ThreadHead(const BoardThread& thread) const override
    {
        return std::string(
                   "<html><head><title>\x83\x78\x83\x89\x83\x93\x83\x5F\x8D\xD8\x89\x80"
                   "BBS</title></head>\n<body bgcolor=\"#ffffee\">\n") +
               "<!-- thread " + std::to_string(thread.key) + " -->\n";
    }

    std::string ThreadTail(const BoardThread&) const override
    {
        return "<a href=\"./bbs.cgi\">\x96\xDF\x82\xE9</a>\n</body></html>\n";
    }

    void Thread(const BoardThread& thread, const std::vector<const ThreadPost*>& shown, bool,
                std::string& page, WholePosts& whole) const override
    {
        // The first of `shown` must be the parent. Quote relies on this as well, since it takes
        // the parent's number from there.
        const ThreadPost& parent = *shown.front();
        std::string bytes =
            "<table width=\"100%\" cellpadding=4><tr><td bgcolor=\"#ddeeff\">\n"
            "<font size=\"+1\" color=\"#003366\"><b>" +
            ThreadSubject(parent) + "</b></font>\n</td></tr></table>\n" +
            "\x93\x8A\x8D\x65\x8E\xD2\x81\x46<b>" + ThreadPosterName(parent.poster) +
            "</b> \x93\x8A\x8D\x65\x93\xFA\x81\x46" + ThreadDate(parent, false) + " No." +
            std::to_string(parent.number) + "\n" + Comment(parent);
        page += bytes;
        whole.emplace_back(&parent, bytes);
        for (std::size_t i = 1; i < shown.size(); ++i) {
            const ThreadPost& reply = *shown[i];
            // The short rule is part of the reply's bytes, unlike the plain rule after the thread,
            // which is in no post. A reply's number stands in a font tag, the parent's as bare
            // text after the date.
            bytes = "<hr noshade size=1 width='85%'>\n<b>" + ThreadPosterName(reply.poster) +
                    "</b> - " + ThreadDate(reply, false) + " <font color=\"#880000\">No." +
                    std::to_string(reply.number) + "</font>\n" + Comment(reply, Quote(shown, i));
            page += bytes;
            whole.emplace_back(&reply, bytes);
        }
        page += "<p align=right><a href=\"./bbs.cgi?mode=res&no=" + std::to_string(thread.key) +
                "\">\x95\xD4\x90\x4D</a></p>\n<hr>\n";
    }

    std::string Identity(const BoardThread&, const ThreadPost& post) const override
    {
        return "No." + std::to_string(post.number);
    }

    std::string_view Folder() const override { return "/veranda/"; }

private:
    // What reply `i` of `shown` quotes: its parent, the post written before it (in another
    // thread as a rule) by a link to its place on the page, a number long gone from the board,
    // one a little older; or nothing.
    std::string Quote(const std::vector<const ThreadPost*>& shown, std::size_t i) const
    {
        if (!quoting_) {
            return {};
        }
        const ThreadPost& reply = *shown[i];
        const std::string before = std::to_string(reply.number - 1);
        // The serial picks the kind of quote, so a reply quotes the same way in every save.
        // Serials 10 and 15 name the parent, while 4 and 9 quote nothing.
        switch (reply.serial % 5) {
            case 0:
                // Writes "No." with a number inside the comment, in the form the headers use, so
                // that text does not always belong to the post it stands in.
                return "&gt;&gt;No." + std::to_string(shown.front()->number) + "<br>";
            case 1:
                // Reply 7 gets a link to #6 with 6 as its label, and here without "No.".
                return "<a href=\"#" + before + "\">&gt;&gt;" + before + "</a><br>";
            case 2:
                return "&gt;&gt;No." + std::to_string(reply.number + 1000) + "<br>";
            case 3:
                // The floor of 1 matters for low numbers: reply 2 would quote 0 and quotes 1
                // instead, while reply 7 quotes 5.
                return "&gt;&gt;" + std::to_string(std::max(1, reply.number - 2)) + "<br>";
            default:
                return {};
        }
    }

    bool quoting_;
};

}  // namespace

ThreadHistory MarkerReplyBoard(Saved saved)
{
    return PlayThreads(MarkerReplyLayout{}, saved);
}

ThreadHistory QuotingReplyBoard(Saved saved)
{
    // Same pages and identities as MarkerReplyBoard for the same posts, with the quotes added to
    // the replies.
    return PlayThreads(MarkerReplyLayout{true}, saved);
}

}  // namespace tarvoli::testing::boards
