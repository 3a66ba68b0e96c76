/*
 * Draws a thread board in two views, a shared index that shortens threads and texts, and a page
 * for a single thread that prints everything. One method, Thread, serves both views and is steered
 * by its onIndex flag. It also reports which posts it printed in full, and PlayThreads relies on
 * that report to decide which threads need their own page in a save.
 */
#include "tests/support/sample_board/per_thread_board.h"

namespace tarvoli::testing::boards {

namespace {

class PerThreadLayout : public ThreadLayout {
public:
    int ThreadsPerPage() const override { return 5; }
    // Together with the next flag this returns a freed number only to the thread that lost it.
    bool ReusesNumbers() const override { return true; }
    bool NumbersPerThread() const override { return true; }

    std::string IndexHead(int index) const override
    {
        return std::string(
                   "<html><head><title>\x89\x80\x8C\x7C\x94\xC2</title></head>\n<body "
                   "bgcolor=\"#efefef\">\n"
                   "<h1>\x89\x80\x8C\x7C\x94\xC2</h1>\n") +
               "<!-- " + std::to_string(index + 1) + " -->\n";
    }

    std::string IndexTail(int, int) const override
    {
        return "<a "
               "href=\"./subback.html\">\x83\x58\x83\x8C\x83\x62\x83\x68\x88\xEA\x97\x97</a>\n</"
               "body></html>\n";
    }

    std::string ThreadHead(const BoardThread& thread) const override
    {
        return std::string(
                   "<html><head><title>\x89\x80\x8C\x7C\x94\xC2</title></head>\n<body "
                   "bgcolor=\"#efefef\">\n") +
               "<!-- " + std::to_string(thread.key) + " -->\n";
    }

    std::string ThreadTail(const BoardThread&) const override { return "</body></html>\n"; }

    // Appends the thread to page and each uncut post to whole. shown must hold at least one post,
    // since the subject is taken from its front.
    void Thread(const BoardThread& thread, const std::vector<const ThreadPost*>& shown,
                bool onIndex, std::string& page, WholePosts& whole) const override
    {
        const std::string key = std::to_string(thread.key);
        page += "<div class=\"thread\"><h2><a href=\"./read.cgi/" + key + "/\">" +
                ThreadSubject(*shown.front()) + "</a></h2>\n<dl>\n";
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // With 13 posts, positions 1 to 7 are skipped, which leaves position 0 and positions 8
            // to 12.
            if (onIndex && i > 0 && i + kPerThreadShown < shown.size()) {
                continue;  // the index shows post 1 and the last ones
            }
            const ThreadPost& post = *shown[i];
            std::string bytes = "<dt>" + std::to_string(post.number) + " \x81\x46<b>" +
                                ThreadPosterName(post.poster) + "</b>\x81\x46" +
                                ThreadDate(post, false) + "\n<dd>";
            // Exactly 3 lines are still printed in full; a text of 4 lines loses its last one and
            // gets the notice.
            const bool cut = onIndex && post.textLines > kPerThreadLines;
            const int lines = cut ? kPerThreadLines : post.textLines;
            for (int line = 0; line < lines; ++line) {
                bytes += (line > 0 ? " <br> " : " ") + ThreadTextLine(post, line);
            }
            if (cut) {
                bytes +=
                    " <br><font "
                    "color=\"green\">"
                    "\x81\x69\x8F\xC8\x97\xAA\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81\x45\x81"
                    "\x45\x91\x53\x82\xC4\x82\xF0\x93\xC7\x82\xDE\x82\xC9\x82\xCD<a "
                    "href=\"./read.cgi/" +
                    key + "/" + std::to_string(post.number) +
                    "\">\x82\xB1\x82\xB1</"
                    "a>\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x6A</"
                    "font>";
            }
            bytes += " <br><br>\n";
            page += bytes;
            // A cut post must stay out of whole: Save sees fewer whole posts than standing ones
            // and adds the thread's own page, where the full text is recorded.
            if (!cut) {
                whole.emplace_back(&post, bytes);
            }
        }
        page += "</dl></div><hr>\n";
    }

    // The thread and the post's number in it, with the date: the numbers are given again.
    std::string Identity(const BoardThread& thread, const ThreadPost& post) const override
    {
        // Without the date, a deleted post and the one that took its number would share an
        // identity.
        return std::to_string(thread.key) + "/" + std::to_string(post.number) + " " +
               ThreadDate(post, false);
    }

    std::string_view Folder() const override { return "/engei/"; }
};

}  // namespace

ThreadHistory PerThreadBoard(Saved saved)
{
    // The layout is a temporary that lives until this statement ends, which is long enough because
    // PlayThreads keeps its reference only while it runs.
    return PlayThreads(PerThreadLayout{}, saved);
}

}  // namespace tarvoli::testing::boards
