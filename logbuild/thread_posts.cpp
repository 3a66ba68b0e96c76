#include "logbuild/thread_posts.h"

#include <algorithm>

#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/text_ops.h"
#include "logbuild/lines_follow.h"

namespace tarvoli {

namespace {

// How much of one line a number or date is looked for in: a board's longest comment lines
// are a few kilobytes.
constexpr std::size_t kWholeLineMax = std::size_t{1} << 20;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits after the first place of `before` that digits follow; -1 when none does.
std::int64_t NumberAfter(std::string_view line, std::string_view before, std::size_t& digitsAt)
{
    for (std::size_t at = line.find(before); at != std::string_view::npos;
         at = line.find(before, at + 1)) {
        std::size_t end = at + before.size();
        if (end >= line.size() || !IsDigit(line[end])) {
            continue;
        }
        digitsAt = end;
        std::int64_t number = 0;
        // Up to 15 digits count: more cannot be a post's number.
        while (end < line.size() && IsDigit(line[end]) && end - digitsAt < 15) {
            number = number * 10 + (line[end] - '0');
            ++end;
        }
        return number;
    }
    return -1;
}

// The date after the last place of `before` on the line: from its first digit to the last
// digit before the next '<' or the line end.
std::string DateAfter(std::string_view line, std::string_view before)
{
    const std::size_t at = line.rfind(before);
    if (at == std::string_view::npos) {
        return {};
    }
    std::string_view rest = line.substr(at + before.size());
    rest = rest.substr(0, std::min(rest.find('<'), rest.find('\n')));
    const auto first = std::find_if(rest.begin(), rest.end(), IsDigit);
    const auto last = std::find_if(rest.rbegin(), rest.rend(), IsDigit);
    if (first == rest.end()) {
        return {};
    }
    return std::string(first, last.base());
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NameByte(char c)
{
    return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'z');
}

// The element a marker opens: its tag's name in lower case; empty for a marker that is no
// start tag or opens an element without content.
std::string ElementOf(std::string_view marker)
{
    std::string name;
    for (std::size_t i = 1; marker.starts_with('<') && i < marker.size() && NameByte(marker[i]);
         ++i) {
        name += Lower(marker[i]);
    }
    static constexpr std::string_view kVoid[] = {"area",  "base",   "br",    "col",  "embed",
                                                 "hr",    "img",    "input", "link", "meta",
                                                 "param", "source", "track", "wbr"};
    for (const std::string_view element : kVoid) {
        if (name == element) {
            return {};
        }
    }
    return name;
}

// How deep the page stands in the element a thread's marker opens, its start and end tags
// counted as the bytes come, in pieces, from the marker on.
class ElementDepth {
public:
    explicit ElementDepth(std::string name) : name_(std::move(name)) {}

    bool Wanted() const { return !name_.empty(); }
    void Open() { depth_ = 0, held_.clear(), closed_ = false; }
    // What is held of the last bytes is not the start of the next ones.
    void Forget() { held_.clear(); }
    bool Closed() const { return closed_; }

    // Takes the bytes that start at `at`; gives where the end tag that closes the element
    // ends (past its '>'), or -1.
    std::int64_t Take(std::string_view bytes, std::int64_t at)
    {
        if (closed_ || name_.empty()) {
            return -1;
        }
        std::string text = held_ + std::string(bytes);
        const std::int64_t base = at - static_cast<std::int64_t>(held_.size());
        held_.clear();
        for (std::size_t i = text.find('<'); i != std::string::npos; i = text.find('<', i + 1)) {
            const bool end = i + 1 < text.size() && text[i + 1] == '/';
            const std::size_t name = i + 1 + (end ? 1 : 0);
            if (name + name_.size() >= text.size()) {
                // A tag the next bytes may finish.
                held_ = text.substr(i, 2 + name_.size());
                break;
            }
            bool same = true;
            for (std::size_t k = 0; k < name_.size() && same; ++k) {
                same = Lower(text[name + k]) == name_[k];
            }
            if (!same || NameByte(text[name + name_.size()])) {
                continue;
            }
            depth_ += end ? -1 : 1;
            if (depth_ <= 0) {
                closed_ = true;
                const std::size_t close = text.find('>', name);
                return close == std::string::npos ? -1
                                                  : base + static_cast<std::int64_t>(close) + 1;
            }
        }
        return -1;
    }

private:
    std::string name_;
    std::string held_;  // the start of a tag cut off at the end of the last bytes
    int depth_ = 0;
    bool closed_ = false;
};

class ThreadScan {
public:
    ThreadScan(TextReader& page, const ReadingRule& rule, ThreadPage& read)
        : page_(page),
          rule_(rule),
          replies_(rule.replies),
          read_(read),
          element_(ElementOf(rule.marker.view()))
    {
    }

    bool Run()
    {
        ReadPostsInLines(page_, rule_);
        LineBuffer piece;
        // The text from where a post may begin (a line start, or a place inside a line where
        // the rule cuts it) up to the next such place, for the numbers in it.
        std::string run;
        std::size_t ownText = 0;  // where the post's own text begins in it
        bool lineStart = true;
        for (;;) {
            const std::int64_t start = page_.Position();
            if (!page_.ReadLine(piece)) {
                break;
            }
            if (lineStart || page_.BeginsWithSplit(piece.view())) {
                EndRun(run, ownText);
                ownText = Classify(piece, start, lineStart);
                run.assign(piece.view());
            } else if (run.size() < kWholeLineMax) {
                run.append(piece.view());
            }
            lineStart = piece.EndsWithLineFeed();
            Follow(piece.view(), start, lineStart);
        }
        EndRun(run, ownText);
        CloseThread(page_.Position(), false);
        return !page_.Failed();
    }

private:
    bool Begins(std::string_view text, const LineBuffer& pattern) const
    {
        return !pattern.empty() && LineBegins(text, pattern.view(), rule_.ignoreCase);
    }

    bool AtEndBlock(const LineBuffer& line)
    {
        return rule_.endBlockCount > 0 &&
               LineBegins(line.view(), rule_.endBlockLines[0].view(), rule_.ignoreCase) &&
               LinesFollow(page_, rule_.endBlockLines.data() + 1, rule_.endBlockCount - 1,
                           rule_.ignoreCase);
    }

    // Where the marker's element closes: after the thread's posts, the thread in the log ends
    // with that line; in the line of the end block that ended the thread, with its end tag.
    // Where it closes inside a post, it is not the thread's and nothing changes.
    void Follow(std::string_view piece, std::int64_t start, bool lineEnds)
    {
        if (inEndBlock_) {
            const std::int64_t close = element_.Take(piece, start);
            if (close >= 0) {
                read_.threads.back().closedInEndBlock = close;
            }
            // Only its first piece: the end tag stands at its start.
            inEndBlock_ = false;
            return;
        }
        if (!inThread_ || !element_.Wanted()) {
            return;
        }
        PageThread& thread = read_.threads.back();
        if (closingLine_) {
            thread.tailEnd = page_.Position();
            closingLine_ = !lineEnds;
            return;
        }
        if (element_.Closed()) {
            return;
        }
        element_.Take(piece, start);
        if (element_.Closed() && !inPost_) {
            thread.tailEnd = page_.Position();
            closingLine_ = !lineEnds;
        }
    }

    // The run's numbers and cut mark, for the post and the thread it stands in.
    void EndRun(std::string_view run, std::size_t ownText)
    {
        if (run.empty()) {
            return;
        }
        if (inThread_) {
            LookForKey(run);
        }
        if (inPost_) {
            const std::string_view own = run.substr(std::min(ownText, run.size()));
            LookForNumber(own);
            const std::string_view cut = replies_.cutMark.view();
            read_.posts.back().cut |= !cut.empty() && own.find(cut) != std::string_view::npos;
        }
    }

    // A reply joined inside a line: 返信の区切り, then 返信の始まり.
    bool Joined(const LineBuffer& piece) const
    {
        const std::string_view boundary = replies_.boundary.view();
        return !boundary.empty() && LineBegins(piece.view(), boundary, rule_.ignoreCase) &&
               Begins(piece.view().substr(boundary.size()), replies_.replyStart);
    }

    // What the run that starts at `start` with `first` opens or ends; gives where the text of
    // the post it opens begins, past its joining text. Inside a line, only what the rule cuts
    // lines at counts.
    std::size_t Classify(const LineBuffer& first, std::int64_t start, bool lineStart)
    {
        const bool anywhere = lineStart || rule_.postsInLines;
        if (anywhere && LineBegins(first.view(), rule_.marker.view(), rule_.ignoreCase)) {
            CloseThread(start, true);
            read_.markerSeen = true;
            read_.threads.push_back(PageThread{read_.posts.size(), 0, 0, 0, false});
            inThread_ = true;
            element_.Open();
            OpenPost(start, true);
            return 0;
        }
        if (!inThread_) {
            return 0;
        }
        if (anywhere && AtEndBlock(first)) {
            CloseThread(start, true);
            inEndBlock_ = element_.Wanted() && !element_.Closed();
            element_.Forget();
            return 0;
        }
        // The parent's header may begin as a reply's: only a reply after its number is one.
        const bool afterParentNumber =
            !read_.posts.empty() &&
            (!read_.posts.back().parent || !inPost_ || read_.posts.back().number >= 0);
        const bool joined = Joined(first);
        if (afterParentNumber &&
            (joined || (anywhere && Begins(first.view(), replies_.replyStart)))) {
            ClosePost(start);
            OpenPost(start, false);
            return joined ? replies_.boundary.length : 0;
        }
        if (!anywhere) {
            return 0;
        }
        if (Begins(first.view(), replies_.hiddenStart)) {
            read_.threads.back().hidden = true;
            ClosePost(start);
            return 0;
        }
        if (inPost_ && Begins(first.view(), replies_.replyEnd)) {
            ClosePost(start);
        }
        return 0;
    }

    void OpenPost(std::int64_t start, bool parent)
    {
        ThreadPost post;
        post.thread = read_.threads.size() - 1;
        post.parent = parent;
        post.start = start;
        read_.posts.push_back(std::move(post));
        ++read_.threads.back().postCount;
        read_.threads.back().tailEnd = -1;
        closingLine_ = false;
        inPost_ = true;
    }

    void ClosePost(std::int64_t at, bool ended = true)
    {
        if (inPost_) {
            read_.posts.back().end = at;
            read_.posts.back().ended = ended;
            read_.threads.back().tailStart = at;
        }
        inPost_ = false;
    }

    void CloseThread(std::int64_t at, bool closed)
    {
        if (!inThread_) {
            return;
        }
        ClosePost(at, closed);
        PageThread& thread = read_.threads.back();
        thread.end = at;
        closingLine_ = false;
        inEndBlock_ = false;
        if (thread.tailEnd > at) {
            thread.tailEnd = at;
        }
        thread.closed = closed;
        inThread_ = false;
        // Numbers in the thread: its key goes before each, where the page gives one.
        if (thread.key < 0) {
            return;
        }
        const std::string key = std::to_string(thread.key) + '/';
        for (std::size_t i = thread.firstPost; i < thread.firstPost + thread.postCount; ++i) {
            std::string& identity = read_.posts[i].identity;
            if (!identity.empty()) {
                identity.insert(0, key);
                identity.resize(std::min(identity.size(), kThreadIdentityMax));
            }
        }
    }

    // The thread's key, up to the line on which its parent's number stands.
    void LookForKey(std::string_view line)
    {
        PageThread& thread = read_.threads.back();
        const ThreadPost& parent = read_.posts[thread.firstPost];
        if (thread.key >= 0 || replies_.threadBefore.empty() || parent.number >= 0) {
            return;
        }
        std::size_t digitsAt = 0;
        thread.key = NumberAfter(line, replies_.threadBefore.view(), digitsAt);
    }

    void LookForNumber(std::string_view line)
    {
        ThreadPost& post = read_.posts.back();
        if (post.number >= 0) {
            return;
        }
        std::size_t digitsAt = 0;
        post.number = NumberAfter(line, replies_.numberBefore.view(), digitsAt);
        if (post.number < 0) {
            return;
        }
        post.identity = std::to_string(post.number);
        if (!replies_.dateBefore.empty()) {
            const std::string date = DateAfter(line, replies_.dateBefore.view());
            if (!date.empty()) {
                post.identity += " " + date;
            }
        }
        if (post.identity.size() > kThreadIdentityMax) {
            post.identity.resize(kThreadIdentityMax);
        }
    }

    TextReader& page_;
    const ReadingRule& rule_;
    const ReplyRule& replies_;
    ThreadPage& read_;
    bool inThread_ = false;
    bool inPost_ = false;
    ElementDepth element_;
    bool closingLine_ = false;  // the line on which the element closed goes on
    bool inEndBlock_ = false;   // the element is open in the line of the end block
};

}  // namespace

bool ReadThreadPage(TextReader& page, const ReadingRule& rule, ThreadPage& read)
{
    read = {};
    return ThreadScan(page, rule, read).Run();
}

std::string PostIdentityComment(std::string_view identity)
{
    LineBuffer escaped;
    escaped.Assign(identity);
    EscapeArrow(escaped);
    return std::string(kPostIdentityOpen) + std::string(escaped.view()) +
           std::string(kPostIdentityClose);
}

bool IdentityOfComment(std::string_view line, std::string& identity)
{
    if (!line.starts_with(kPostIdentityOpen) || !line.ends_with(kPostIdentityClose)) {
        return false;
    }
    LineBuffer text;
    text.Assign(line.substr(kPostIdentityOpen.size(),
                            line.size() - kPostIdentityOpen.size() - kPostIdentityClose.size()));
    UnescapeArrow(text);
    identity.assign(text.view());
    return true;
}

bool CopyPageBytes(TextReader& page, std::int64_t start, std::int64_t end, TextWriter& out)
{
    if (!page.Seek(start)) {
        return false;
    }
    LineBuffer piece;
    for (std::int64_t at = page.Position(); at < end && page.ReadLine(piece);
         at = page.Position()) {
        // An end inside a piece: an end tag in the line of the end block.
        out.Write(piece.view().substr(0, static_cast<std::size_t>(end - at)));
    }
    return !page.Failed() && page.Position() >= end;
}

}  // namespace tarvoli
