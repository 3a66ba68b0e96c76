/*
 * Renders a thread board whose index leaves out the older replies of long threads.
 * HiddenReplyBoard passes the layout to PlayThreads; the layout's Thread writes one thread for the
 * index or for the thread's own page, depending on `onIndex`. What it appends to `page` it also
 * lists in `whole`, post by post, leaving out the notice about omitted replies and the closing
 * rule. Numbers come back on this board, so a post's identity needs its date too.
 */
#include "tests/support/sample_board/hidden_reply_board.h"

namespace tarvoli::testing::boards {

namespace {

// Parent and replies share this form: the text lines are joined by br tags without a line feed
// between them, so with no text lines an empty blockquote remains.
std::string Text(const ThreadPost& post)
{
    std::string text = "<blockquote>";
    for (int line = 0; line < post.textLines; ++line) {
        text += (line > 0 ? "<br>" : "") + ThreadTextLine(post, line);
    }
    return text + "</blockquote>";
}

class HiddenReplyLayout : public ThreadLayout {
public:
    int ThreadsPerPage() const override { return 5; }
    bool ReusesNumbers() const override { return true; }
    bool NumbersPerThread() const override { return false; }

    std::string IndexHead(int) const override
    {
        return "<html><head><META HTTP-EQUIV=\"Content-type\" CONTENT=\"text/html; "
               "charset=Shift_JIS\">"
               "<title>\x96\xEC\x8D\xD8\x89\xE6\x91\x9C\x8C\x66\x8E\xA6\x94\xC2</title></"
               "head>\n<body bgcolor=\"#FFFFEE\">\n"
               "<center><font "
               "size=5><b>\x96\xEC\x8D\xD8\x89\xE6\x91\x9C\x8C\x66\x8E\xA6\x94\xC2</b></font></"
               "center>\n"
               "<form action=\"futaba.php\" method=POST><input type=submit "
               "value=\"\x95\xD4\x90\x4D\x82\xB7\x82\xE9\"></form>\n<hr>\n";
    }

    std::string IndexTail(int index, int pages) const override
    {
        std::string tail = "<table align=left border=1><tr>";
        for (int page = 0; page < pages; ++page) {
            // Pages are numbered from 0 here, in the label and in the file name alike. Of 3 pages
            // at index 1, 0 and 2 are links and 1 is bold without one.
            tail += page == index ? "<td>[<b>" + std::to_string(page) + "</b>]</td>"
                                  : "<td>[<a href=\"" + std::to_string(page) + ".htm\">" +
                                        std::to_string(page) + "</a>]</td>";
        }
        return tail + "</tr></table>\n</body></html>\n";
    }

    std::string ThreadHead(const BoardThread&) const override
    {
        // The way back goes up one folder because thread pages stand in res/, where the index's
        // reply links point.
        return "<html><head><title>\x96\xEC\x8D\xD8\x89\xE6\x91\x9C\x8C\x66\x8E\xA6\x94\xC2</"
               "title></head>\n<body bgcolor=\"#FFFFEE\">\n"
               "[<a "
               "href=\"../futaba.htm\">\x8C\x66\x8E\xA6\x94\xC2\x82\xC9\x96\xDF\x82\xE9</"
               "a>]\n<hr>\n";
    }

    std::string ThreadTail(const BoardThread&) const override { return "</body></html>\n"; }

    void Thread(const BoardThread& thread, const std::vector<const ThreadPost*>& shown,
                bool onIndex, std::string& page, WholePosts& whole) const override
    {
        // `shown` must not be empty, and its first entry must be the parent: front() has no check,
        // and the replies are counted from index 1.
        const ThreadPost& parent = *shown.front();
        const std::string key = std::to_string(thread.key);
        // The parent's checkbox, number and link are printed from thread.key, while Identity reads
        // the post's own number; the two must be equal for the page and the truth to agree.
        std::string bytes =
            "<input type=checkbox name=\"" + key + "\" value=delete><font color=\"#cc1105\"><b>" +
            ThreadSubject(parent) + "</b></font> Name <font color=\"#117743\"><b>" +
            ThreadPosterName(parent.poster) + "</b></font> " + ThreadDate(parent, true) + " No." +
            key + " [<a href=\"res/" + key + ".htm\">\x95\xD4\x90\x4D</a>]\n" + Text(parent) + "\n";
        page += bytes;
        whole.emplace_back(&parent, bytes);
        const std::size_t replies = shown.size() - 1;
        std::size_t first = 1;
        // With 13 replies `shown` has 14 entries, so first becomes 4: the notice counts 3 omitted,
        // and entries 4 to 13 are the 10 printed. Exactly 10 replies bring no notice. On the
        // thread's own page first stays 1.
        if (onIndex && replies > kHiddenReplyShown) {
            first = shown.size() - kHiddenReplyShown;
            page += "<font color=\"#707070\">\x83\x8C\x83\x58" + std::to_string(first - 1) +
                    "\x8C\x8F\x8F\xC8\x97\xAA\x81\x42\x91\x53\x82\xC4\x93\xC7\x82\xDE\x82\xC9\x82"
                    "\xCD\x95\xD4\x90\x4D\x83\x7B\x83\x5E\x83\x93\x82\xF0\x89\x9F\x82\xB5\x82\xC4"
                    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42</font><br>\n";
        }
        for (std::size_t i = first; i < shown.size(); ++i) {
            const ThreadPost& reply = *shown[i];
            bytes =
                "<table border=0><tr><td nowrap align=right valign=top>..</td><td "
                "bgcolor=\"#F0E0D6\">"
                "<input type=checkbox name=\"" +
                std::to_string(reply.number) + "\" value=delete><b>" +
                ThreadPosterName(reply.poster) + "</b> " + ThreadDate(reply, true) + " No." +
                std::to_string(reply.number) + "\n" + Text(reply) + "</td></tr></table>\n";
            page += bytes;
            // An omitted reply does not get here, so `whole` holds just the posts this page shows
            // in full. The same string goes to both places, which keeps them equal byte for byte.
            whole.emplace_back(&reply, bytes);
        }
        page += "<br clear=left><hr>\n";
    }

    std::string Identity(const BoardThread&, const ThreadPost& post) const override
    {
        // Uses the same date call as the printed header, so two posts that had one number differ
        // here as long as their dates do.
        return "No." + std::to_string(post.number) + " " + ThreadDate(post, true);
    }

    std::string_view Folder() const override { return "/img/"; }
};

}  // namespace

ThreadHistory HiddenReplyBoard(Saved saved)
{
    return PlayThreads(HiddenReplyLayout{}, saved);
}

}  // namespace tarvoli::testing::boards
