/*
 * Renders a thread board on which the replies of a thread run on in a single line.
 * JoinedReplyBoard hands the layout to PlayThreads; Thread builds the parent and the replies with
 * the same Post function and adds the joining tags itself. The recorded bytes of a post therefore
 * hold neither the joining tag nor a line end. Index pages and thread pages draw a thread alike.
 */
#include "tests/support/sample_board/joined_reply_board.h"

namespace tarvoli::testing::boards {

namespace {

// A post's header and text, without the `<br>` that joins a reply to the one before.
std::string Post(const ThreadPost& post, const std::string& subject)
{
    // No line feed is written here. The br tag also stands after the header and between text
    // lines, so a br alone does not mark a new reply; the bold tag with the colour style right
    // after it does.
    std::string text = "<b style=\"color:#000080\">" + subject + "</b> - <b>" +
                       ThreadPosterName(post.poster) + "</b> " + ThreadDate(post, true) +
                       " <span style=\"color:#000080\">No." + std::to_string(post.number) +
                       "</span> <br><span class=\"text\">";
    for (int line = 0; line < post.textLines; ++line) {
        text += (line > 0 ? "<br>" : "") + ThreadTextLine(post, line);
    }
    return text + "</span>";
}

class JoinedReplyLayout : public ThreadLayout {
public:
    int ThreadsPerPage() const override { return 5; }
    bool ReusesNumbers() const override { return true; }
    bool NumbersPerThread() const override { return false; }

    std::string IndexHead(int index) const override
    {
        return std::string(
                   "<html>\n<head><title>\x89\xC6\x92\xEB\x8D\xD8\x89\x80\x82\xCC\x8D\x4C\x8F\xEA</"
                   "title></"
                   "head>\n<body>\n<h1>\x89\xC6\x92\xEB\x8D\xD8\x89\x80\x82\xCC\x8D\x4C\x8F\xEA</"
                   "h1>\n"
                   "<form action=\"./joyful.cgi\" method=post><input type=submit "
                   "value=\"\x90\x56\x8B\x4B\"></form>\n") +
               "<p>page " + std::to_string(index + 1) + "</p>\n";
    }

    std::string IndexTail(int index, int pages) const override
    {
        // The link counts from 1 while `index` counts from 0: index 0 of 2 pages links to page 2,
        // and index 1 has no link.
        return index + 1 < pages
                   ? "<a href=\"./joyful.cgi?page=" + std::to_string(index + 2) +
                         "\">\x8E\x9F\x82\xCC\x83\x79\x81\x5B\x83\x57</a>\n</body>\n</html>\n"
                   : std::string("</body>\n</html>\n");
    }

    std::string ThreadHead(const BoardThread& thread) const override
    {
        return std::string(
                   "<html>\n<head><title>\x89\xC6\x92\xEB\x8D\xD8\x89\x80\x82\xCC\x8D\x4C\x8F\xEA</"
                   "title></head>\n<body>\n") +
               "<p>No." + std::to_string(thread.key) + "</p>\n";
    }

    std::string ThreadTail(const BoardThread&) const override { return "</body>\n</html>\n"; }

    void Thread(const BoardThread& thread, const std::vector<const ThreadPost*>& shown, bool,
                std::string& page, WholePosts& whole) const override
    {
        const ThreadPost& parent = *shown.front();
        // Replies carry the parent's subject behind "Re: ", so subjects do not tell the replies of
        // one thread apart. `shown` must begin with the parent.
        const std::string subject = ThreadSubject(parent);
        page += "<div class=\"thread\" id=\"t" + std::to_string(thread.key) + "\">\n";
        std::string bytes = Post(parent, subject);
        // The line feed goes to the page alone and not into the recorded bytes.
        page += bytes + "\n";
        whole.emplace_back(&parent, bytes);
        for (std::size_t i = 1; i < shown.size(); ++i) {
            bytes = Post(*shown[i], "Re: " + subject);
            // The joining tag comes before the reply, outside its bytes. A parent with two replies
            // gives the parent's line, then one line with both replies, each opened by this tag.
            page += "<br>" + bytes;
            whole.emplace_back(shown[i], bytes);
        }
        // Ends the line of replies. Without the check, a thread with no reply would get an empty
        // line after the parent.
        if (shown.size() > 1) {
            page += "\n";
        }
        page +=
            "<div align=right><a href=\"./joyful.cgi?mode=res&no=" + std::to_string(thread.key) +
            "\">\x95\xD4\x90\x4D</a></div></div><hr>\n";
    }

    // The number with the date: numbers are given again.
    std::string Identity(const BoardThread&, const ThreadPost& post) const override
    {
        return "No." + std::to_string(post.number) + " " + ThreadDate(post, true);
    }

    std::string_view Folder() const override { return "/joyful/"; }
};

}  // namespace

ThreadHistory JoinedReplyBoard(Saved saved)
{
    return PlayThreads(JoinedReplyLayout{}, saved);
}

}  // namespace tarvoli::testing::boards
