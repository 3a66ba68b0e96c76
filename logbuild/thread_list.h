#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/identity_rule.h"
#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/reading_rule.h"
#include "formats/text_reader.h"
#include "formats/text_writer.h"
#include "logbuild/ending.h"
#include "logbuild/thread_posts.h"
#include "logbuild/warning.h"
#include "system/file_system.h"

namespace tarvoli {

// What a thread board's log holds of the posts its pages show, read from its comments.
struct ThreadLogPosts {
    // Looked up by the text of a comment, with no copy of it made.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };
    // Each identity on the pages: whether the log holds it.
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> shown;
    bool holdsPosts = false;
    std::int64_t firstNumber = -1;  // of the log's first post
    std::string firstDate;          // of the log's first post, where dates join the identity
    std::int64_t highestNumber = -1;

    bool Holds(std::string_view identity) const
    {
        const auto found = shown.find(identity);
        return found != shown.end() && found->second;
    }
};

// Whether `parent` was on the board before a log whose first post has `firstNumber` and
// `firstDate` (its identity's date): dated before it where dates join the identity, else
// numbered below it where one counter numbers the board. Such a parent is not taken.
bool ParentOlderThanLog(const ThreadPost& parent, std::int64_t firstNumber,
                        std::string_view firstDate, const ReplyRule& replies);

// The pages of one update of a thread board's log, and which of their posts are new: every
// post whose identity the log does not hold, wherever it stands on the pages.
class ThreadList {
public:
    // Reads the next page: the additions page, whose file stays the caller's, then each of the
    // following pages, whose file the list keeps. CannotReadAdditions or UnsupportedFile when
    // the page cannot be read or holds no marker line.
    std::optional<Ending> Scan(File& page, const ReadingRule& rule);
    std::optional<Ending> Scan(std::unique_ptr<File> page, const ReadingRule& rule);

    // Reads the identities of the log's posts, in one pass over the log after its header, and
    // decides which posts are new. A new parent goes in with its new replies; a new reply
    // whose parent is in the log, or older than the log's first post, goes in on its own. A
    // log that holds posts of which no page shows one gets PostsMayBeMissing.
    std::optional<Ending> Settle(File& log, const ReadingRule& rule, Warnings& warnings);

    std::int64_t NewPostCount() const { return newPosts_; }
    // The identity of the last post appended, as line 2 of the log holds it, and of the first.
    const LineBuffer& NewestIdLine() const { return newest_.lines[0]; }
    const PostIdentity& NewestIdentity() const { return newest_; }
    const LineBuffer& OldestIdLine() const { return oldest_; }

    // Writes the new posts, each after the comment that holds its identity. AdditionsBroken
    // when a new post's thread runs to the end of its page; CannotReadAdditions on a read
    // error.
    std::optional<Ending> Copy(const ReadingRule& rule, TextWriter& out);

private:
    struct Page {
        Page(File& page, std::unique_ptr<File> owned) : file(std::move(owned)), in(page) {}
        std::unique_ptr<File> file;
        TextReader in;
        ThreadPage read;
    };
    // What goes into the log in one piece: a new thread with its new replies, or one reply.
    struct Unit {
        std::size_t page = 0;
        std::size_t thread = 0;
        bool whole = false;
        std::vector<std::size_t> posts;
        std::int64_t number = -1;  // of its first post
    };

    // Which posts are taken, while the pages are gone through in their order.
    struct Taking {
        const ThreadLogPosts& inLog;
        const ReplyRule& replies;
        std::unordered_set<std::string> taken;
        bool anyInLog = false;  // a page shows a post the log holds

        bool OlderThanLog(const ThreadPost& parent) const;
        bool Take(const ThreadPost& post);
    };

    std::optional<Ending> ScanLast(const ReadingRule& rule);
    // The identities the pages show, none of them yet known to be in the log.
    ThreadLogPosts IdentitiesShown() const;
    void TakeNewPosts(Taking& taking);
    void TakeThread(std::size_t page, std::size_t thread, Taking& taking);
    // By number, or the thread lowest on the last page first.
    void PutInLogOrder(const ReplyRule& replies);
    // How many posts are new, and the identities of the first and the last to go in.
    void NoteNewPosts();
    void WarnOfWhatIsNotShown(const ThreadLogPosts& inLog,
                              const std::unordered_set<std::string>& taken, const ReadingRule& rule,
                              Warnings& warnings) const;
    std::optional<Ending> WriteUnit(const Unit& unit, const ReadingRule& rule, TextWriter& out);

    std::vector<Page> pages_;
    std::vector<Unit> units_;
    std::int64_t newPosts_ = 0;
    PostIdentity newest_;
    LineBuffer oldest_;
};

}  // namespace tarvoli
