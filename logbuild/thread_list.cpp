#include "logbuild/thread_list.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "formats/profile_keys.h"

namespace tarvoli {

namespace {

std::int64_t LeadingNumber(std::string_view identity)
{
    std::int64_t number = -1;
    for (std::size_t i = 0;
         i < identity.size() && i < 15 && identity[i] >= '0' && identity[i] <= '9'; ++i) {
        number = (number < 0 ? 0 : number * 10) + (identity[i] - '0');
    }
    return number;
}

// The date an identity holds: what follows its number and a space.
std::string_view DateOf(std::string_view identity)
{
    const std::size_t space = identity.find(' ');
    return space == std::string_view::npos ? std::string_view() : identity.substr(space + 1);
}

// `date` is before `than`: their runs of digits (year, month, day, hour, ...) compared as
// numbers, in order.
bool DateBefore(std::string_view date, std::string_view than)
{
    const auto nextRun = [](std::string_view& text) {
        const std::size_t first = text.find_first_of("0123456789");
        if (first == std::string_view::npos) {
            text = {};
            return std::string_view();
        }
        text.remove_prefix(first);
        std::size_t end = text.find_first_not_of("0123456789");
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view run = text.substr(0, end);
        text.remove_prefix(end);
        while (run.size() > 1 && run.front() == '0') {
            run.remove_prefix(1);
        }
        return run;
    };
    for (;;) {
        const std::string_view a = nextRun(date);
        const std::string_view b = nextRun(than);
        if (a.empty() || b.empty()) {
            return a.empty() && !b.empty();
        }
        if (a != b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    }
}

void TakeLogPost(std::string_view comment, ThreadLogPosts& posts)
{
    // As read: a CR LF is one line feed. A comment is one line of at most one piece.
    const bool crLf = comment.ends_with("\r\n");
    const std::size_t readLength = comment.size() - (crLf ? 1 : 0);
    if (readLength > kLineMax) {
        return;
    }
    std::string_view rest = comment.substr(0, comment.size() - (crLf ? 2 : 1));
    const std::string_view close = kPostIdentityClose.substr(0, kPostIdentityClose.size() - 1);
    if (!comment.ends_with('\n') || !rest.starts_with(kPostIdentityOpen) ||
        !rest.ends_with(close) || rest.size() < kPostIdentityOpen.size() + close.size()) {
        return;
    }
    rest = rest.substr(kPostIdentityOpen.size(),
                       rest.size() - kPostIdentityOpen.size() - close.size());
    std::string unescaped;
    if (rest.find("*->") != std::string_view::npos) {
        IdentityOfComment(
            std::string(kPostIdentityOpen) + std::string(rest) + std::string(kPostIdentityClose),
            unescaped);
        rest = unescaped;
    }
    const std::int64_t number = LeadingNumber(rest);
    if (!posts.holdsPosts) {
        posts.firstNumber = number;
        posts.firstDate = DateOf(rest);
    }
    posts.highestNumber = std::max(posts.highestNumber, number);
    posts.holdsPosts = true;
    if (const auto found = posts.shown.find(rest); found != posts.shown.end()) {
        found->second = true;
    }
}

// Reads the comments that name the log's posts, each at a line start after the header, from
// the reader's buffer in blocks: the log is read once, as fast as it is copied.
bool ReadThreadLogPosts(File& log, ThreadLogPosts& posts)
{
    if (!log.Seek(0)) {
        return false;
    }
    TextReader in(log);
    LogHeader again;
    if (ReadLogHeader(in, again) != LogHeaderResult::Read) {
        return false;
    }
    constexpr std::size_t kBlock = std::size_t{64} * 1024;
    // A comment starting in a block ends in it: its line is far shorter than this.
    constexpr std::size_t kMargin = 1024;
    bool lineStart = true;
    for (std::string_view block = in.Buffered(kBlock); !block.empty();
         block = in.Buffered(kBlock)) {
        const std::size_t limit = block.size() < kBlock ? block.size() : block.size() - kMargin;
        // Comments start lines: only the bytes after each line feed are compared.
        const auto takeAt = [&](std::size_t at) {
            if (block.substr(at, kPostIdentityOpen.size()) == kPostIdentityOpen) {
                const std::size_t end = block.find('\n', at);
                TakeLogPost(block.substr(at, end == std::string_view::npos ? end : end - at + 1),
                            posts);
            }
        };
        if (lineStart) {
            takeAt(0);
        }
        for (const char* lf = static_cast<const char*>(std::memchr(block.data(), '\n', limit));
             lf != nullptr;) {
            const auto next = static_cast<std::size_t>(lf - block.data()) + 1;
            if (next >= limit) {
                break;
            }
            takeAt(next);
            lf = static_cast<const char*>(std::memchr(block.data() + next, '\n', limit - next));
        }
        lineStart = block[limit - 1] == '\n';
        in.Consume(limit);
    }
    return !in.Failed();
}

// %親番号% in the heading, in either spelling, is the parent's number.
std::string HeadingFor(std::string_view heading, std::int64_t parent)
{
    std::string text(heading);
    for (const std::string_view key : {kParentNumberShiftJis, kParentNumberUtf8}) {
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
            const std::string number = parent >= 0 ? std::to_string(parent) : std::string();
            text.replace(at, key.size(), number);
            at += number.size();
        }
    }
    return text;
}

// A comment starts a line, or the next update would not read it.
void WriteComment(TextWriter& out, std::string_view identity)
{
    if (out.LastByte() != '\n' && out.LastByte() != -1) {
        out.Write("\n");
    }
    out.Write(PostIdentityComment(identity));
}

}  // namespace

std::optional<Ending> ThreadList::Scan(File& page, const ReadingRule& rule)
{
    pages_.emplace_back(page, nullptr);
    return ScanLast(rule);
}

std::optional<Ending> ThreadList::Scan(std::unique_ptr<File> page, const ReadingRule& rule)
{
    File& file = *page;
    pages_.emplace_back(file, std::move(page));
    return ScanLast(rule);
}

std::optional<Ending> ThreadList::ScanLast(const ReadingRule& rule)
{
    Page& page = pages_.back();
    if (!ReadThreadPage(page.in, rule, page.read)) {
        return Ending::CannotReadAdditions;
    }
    if (!page.read.markerSeen) {
        return Ending::UnsupportedFile;
    }
    return std::nullopt;
}

std::optional<Ending> ThreadList::Settle(File& log, const ReadingRule& rule, Warnings& warnings)
{
    ThreadLogPosts inLog = IdentitiesShown();
    if (!ReadThreadLogPosts(log, inLog)) {
        return Ending::CannotReadLog;
    }
    Taking taking{inLog, rule.replies, {}, false};
    TakeNewPosts(taking);
    PutInLogOrder(rule.replies);
    NoteNewPosts();
    if (inLog.holdsPosts && !taking.anyInLog) {
        warnings.Add(Warning::PostsMayBeMissing);
    }
    WarnOfWhatIsNotShown(inLog, taking.taken, rule, warnings);
    return std::nullopt;
}

ThreadLogPosts ThreadList::IdentitiesShown() const
{
    ThreadLogPosts shown;
    for (const Page& page : pages_) {
        for (const ThreadPost& post : page.read.posts) {
            if (!post.identity.empty()) {
                shown.shown.emplace(post.identity, false);
            }
        }
    }
    return shown;
}

// A parent older than the log's first post was there before the log began: it is not taken,
// but its new replies are. Where dates join the identity, its date tells; else its number,
// where one counter numbers the board.
bool ThreadList::Taking::OlderThanLog(const ThreadPost& parent) const
{
    return inLog.holdsPosts &&
           ParentOlderThanLog(parent, inLog.firstNumber, inLog.firstDate, replies);
}

bool ParentOlderThanLog(const ThreadPost& parent, std::int64_t firstNumber,
                        std::string_view firstDate, const ReplyRule& replies)
{
    const std::string_view date = DateOf(parent.identity);
    if (!replies.dateBefore.empty() && !date.empty() && !firstDate.empty()) {
        return DateBefore(date, firstDate);
    }
    return firstNumber >= 0 && parent.number >= 0 && replies.byNumber &&
           replies.threadBefore.empty() && parent.number < firstNumber;
}

// A post shown on two pages is taken once, where it is first seen whole.
bool ThreadList::Taking::Take(const ThreadPost& post)
{
    return !post.cut && !inLog.Holds(post.identity) &&
           (post.identity.empty() || taken.insert(post.identity).second);
}

void ThreadList::TakeNewPosts(Taking& taking)
{
    units_.clear();
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        for (std::size_t t = 0; t < pages_[p].read.threads.size(); ++t) {
            TakeThread(p, t, taking);
        }
    }
}

// A new parent goes in with its new replies, in one unit; a new reply of a parent that does
// not, in a unit of its own.
void ThreadList::TakeThread(std::size_t p, std::size_t t, Taking& taking)
{
    const ThreadPage& read = pages_[p].read;
    const PageThread& thread = read.threads[t];
    const ThreadPost& parent = read.posts[thread.firstPost];
    taking.anyInLog = taking.anyInLog || taking.inLog.Holds(parent.identity);
    Unit whole{p, t, true, {}, parent.number};
    if (!taking.OlderThanLog(parent) && taking.Take(parent)) {
        whole.posts.push_back(thread.firstPost);
    } else if (!parent.cut) {
        // Its own page may show a parent cut short here whole.
        taking.taken.insert(parent.identity);
    }
    for (std::size_t i = thread.firstPost + 1; i < thread.firstPost + thread.postCount; ++i) {
        const ThreadPost& reply = read.posts[i];
        taking.anyInLog = taking.anyInLog || taking.inLog.Holds(reply.identity);
        if (!taking.Take(reply)) {
            continue;
        }
        if (!whole.posts.empty()) {
            whole.posts.push_back(i);
        } else {
            units_.push_back(Unit{p, t, false, {i}, reply.number});
        }
    }
    if (!whole.posts.empty()) {
        units_.push_back(std::move(whole));
    }
}

void ThreadList::PutInLogOrder(const ReplyRule& replies)
{
    if (replies.byNumber) {
        std::stable_sort(units_.begin(), units_.end(), [](const Unit& a, const Unit& b) {
            return static_cast<std::uint64_t>(a.number) < static_cast<std::uint64_t>(b.number);
        });
        return;
    }
    // The thread lowest on the last page first; a thread's own posts stay in their order.
    std::stable_sort(units_.begin(), units_.end(), [](const Unit& a, const Unit& b) {
        return a.page != b.page ? a.page > b.page : a.thread > b.thread;
    });
}

void ThreadList::NoteNewPosts()
{
    newPosts_ = 0;
    for (const Unit& unit : units_) {
        newPosts_ += static_cast<std::int64_t>(unit.posts.size());
    }
    if (units_.empty()) {
        return;
    }
    const auto identityOf = [&](const Unit& unit, std::size_t i) {
        LineBuffer line;
        line.Assign(pages_[unit.page].read.posts[unit.posts[i]].identity + "\n");
        return line;
    };
    newest_.lines[0] = identityOf(units_.back(), units_.back().posts.size() - 1);
    newest_.count = 1;
    oldest_ = identityOf(units_.front(), 0);
}

// A thread that hides replies older than a reply the log lacks may hide more that it lacks,
// unless a page shows the thread whole; a post shown only cut short is not taken at all.
// Where the board numbers all its posts with one counter, the numbers above the log's highest
// that no page shows are counted.
void ThreadList::WarnOfWhatIsNotShown(const ThreadLogPosts& inLog,
                                      const std::unordered_set<std::string>& taken,
                                      const ReadingRule& rule, Warnings& warnings) const
{
    std::unordered_set<std::string> shownWhole;
    for (const Page& page : pages_) {
        for (const PageThread& thread : page.read.threads) {
            if (!thread.hidden) {
                shownWhole.insert(page.read.posts[thread.firstPost].identity);
            }
        }
    }
    const auto known = [&](const ThreadPost& post) { return inLog.Holds(post.identity); };
    std::unordered_set<std::string> told;
    for (const Page& page : pages_) {
        for (const PageThread& thread : page.read.threads) {
            const ThreadPost& parent = page.read.posts[thread.firstPost];
            bool notWhole = false;
            if (thread.hidden && !shownWhole.contains(parent.identity)) {
                notWhole = thread.postCount < 2 || !known(page.read.posts[thread.firstPost + 1]);
            }
            for (std::size_t i = thread.firstPost; i < thread.firstPost + thread.postCount; ++i) {
                const ThreadPost& post = page.read.posts[i];
                notWhole = notWhole || (post.cut && !known(post) && !taken.contains(post.identity));
            }
            if (notWhole && told.insert(parent.identity).second) {
                warnings.AddThreadNotWhole(parent.number);
            }
        }
    }
    if (!rule.replies.byNumber || !rule.replies.threadBefore.empty() || !inLog.holdsPosts ||
        inLog.highestNumber < 0) {
        return;
    }
    std::unordered_set<std::int64_t> above;
    std::int64_t highest = inLog.highestNumber;
    for (const Page& page : pages_) {
        for (const ThreadPost& post : page.read.posts) {
            if (post.number > inLog.highestNumber) {
                above.insert(post.number);
                highest = std::max(highest, post.number);
            }
        }
    }
    const std::int64_t missing =
        highest - inLog.highestNumber - static_cast<std::int64_t>(above.size());
    if (missing > 0) {
        warnings.AddMissingNumbers(missing, inLog.highestNumber, highest);
    }
}

std::optional<Ending> ThreadList::WriteUnit(const Unit& unit, const ReadingRule& rule,
                                            TextWriter& out)
{
    Page& page = pages_[unit.page];
    const PageThread& thread = page.read.threads[unit.thread];
    const auto copy = [&](std::int64_t start, std::int64_t end) -> std::optional<Ending> {
        if (!CopyPageBytes(page.in, start, end, out)) {
            return page.in.Failed() ? Ending::CannotReadAdditions : Ending::AdditionsChanged;
        }
        return std::nullopt;
    };
    for (const std::size_t i : unit.posts) {
        if (!page.read.posts[i].ended) {
            return Ending::AdditionsBroken;
        }
    }
    if (!unit.whole) {
        const ThreadPost& reply = page.read.posts[unit.posts.front()];
        WriteComment(out, reply.identity);
        out.Write(rule.replies.beforeReply.view());
        const std::int64_t parent =
            thread.key >= 0 ? thread.key : page.read.posts[thread.firstPost].number;
        out.Write(HeadingFor(rule.replies.heading.view(), parent));
        if (const auto failed = copy(reply.start, reply.end)) {
            return failed;
        }
        out.Write(rule.replies.afterReply.view());
        return std::nullopt;
    }
    for (const std::size_t i : unit.posts) {
        const ThreadPost& post = page.read.posts[i];
        WriteComment(out, post.identity);
        if (const auto failed = copy(post.start, post.end)) {
            return failed;
        }
    }
    // The thread ends where the element its marker opens closes, when it holds the posts; else
    // a thread the page ends inside has no tail of its own: the rest of the page would follow.
    if (thread.tailEnd >= 0) {
        return copy(thread.tailStart, thread.tailEnd);
    }
    if (!thread.closed) {
        return std::nullopt;
    }
    if (const auto failed = copy(thread.tailStart, thread.end)) {
        return failed;
    }
    return thread.closedInEndBlock >= 0 ? copy(thread.end, thread.closedInEndBlock) : std::nullopt;
}

std::optional<Ending> ThreadList::Copy(const ReadingRule& rule, TextWriter& out)
{
    for (const Unit& unit : units_) {
        if (const auto failed = WriteUnit(unit, rule, out)) {
            return failed;
        }
        if (!out.Ok()) {
            return Ending::CannotWriteLog;
        }
    }
    return std::nullopt;
}

}  // namespace tarvoli
