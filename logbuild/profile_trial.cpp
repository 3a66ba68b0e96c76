#include "logbuild/profile_trial.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "formats/reading_rule.h"
#include "formats/text_reader.h"
#include "logbuild/create_base_log.h"
#include "logbuild/page_numbers.h"
#include "logbuild/post_survey.h"
#include "logbuild/profile_check.h"
#include "logbuild/reply_wrapping.h"
#include "logbuild/thread_list.h"
#include "logbuild/thread_posts.h"
#include "logbuild/trial_folder.h"
#include "logbuild/update_log.h"

namespace tarvoli {

namespace {

// A sample post is cut after this many lines: enough to see what the log keeps of it.
constexpr int kSampleLines = 24;

std::optional<PageSurvey> Surveyed(std::unique_ptr<File> file, const ReadingRule& rule,
                                   std::int32_t skipped)
{
    if (!file) {
        return std::nullopt;
    }
    TextReader page(*file);
    PageSurvey survey = SurveyPage(page, rule, skipped);
    if (page.Failed()) {
        return std::nullopt;
    }
    return survey;
}

// Bytes `from` to `to` of a file already read from `from` on, read as a file of their own.
class FilePart : public File {
public:
    FilePart(std::unique_ptr<File> file, std::int64_t from, std::int64_t to)
        : file_(std::move(file)), from_(from), to_(to), at_(from)
    {
    }

    std::int64_t Read(char* data, std::size_t size) override
    {
        const auto wanted = std::min<std::int64_t>(static_cast<std::int64_t>(size), to_ - at_);
        if (wanted <= 0) {
            return 0;
        }
        const std::int64_t got = file_->Read(data, static_cast<std::size_t>(wanted));
        at_ += got > 0 ? got : 0;
        return got;
    }
    bool Write(const char*, std::size_t) override { return false; }
    bool Seek(std::int64_t offset) override
    {
        if (offset < 0 || !file_->Seek(from_ + offset)) {
            return false;
        }
        at_ = from_ + offset;
        return true;
    }
    bool Truncate(std::int64_t) override { return false; }
    bool Sync() override { return false; }
    bool Close() override { return file_->Close(); }
    bool Describe(FileState& state) override { return file_->Describe(state); }

private:
    std::unique_ptr<File> file_;
    std::int64_t from_;
    std::int64_t to_;
    std::int64_t at_;
};

// Where a log's posts stand: from the end of its line `baseLines` (the base's last) to the
// start of its last line, the footer.
struct LogPosts {
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::size_t lines = 0;  // line feeds in the whole log
};

std::optional<LogPosts> PostsOfLog(FileSystem& fs, const std::string& log, std::size_t baseLines)
{
    const auto file = fs.OpenRead(log);
    if (!file) {
        return std::nullopt;
    }
    LogPosts posts;
    std::size_t lines = 0;
    std::int64_t lastBreak = -1;    // the last line feed
    std::int64_t breakBefore = -1;  // the one before it
    std::int64_t at = 0;
    char block[65536];
    for (;;) {
        const std::int64_t got = file->Read(block, sizeof block);
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        for (std::int64_t i = 0; i < got; ++i) {
            if (block[i] != '\n') {
                continue;
            }
            breakBefore = lastBreak;
            lastBreak = at + i;
            if (++lines == baseLines) {
                posts.from = at + i + 1;
            }
        }
        at += got;
    }
    // The footer runs from the line feed before the file's last one, or before its end.
    const std::int64_t footerBreak = lastBreak == at - 1 ? breakBefore : lastBreak;
    posts.to = std::max(posts.from, footerBreak + 1);
    if (lines < baseLines) {
        posts.from = posts.to = at;
    }
    posts.lines = lines;
    return posts;
}

// The log's posts as a file of their own; null when the log cannot be read.
std::unique_ptr<File> PartOf(FileSystem& fs, const std::string& path,
                             const std::optional<LogPosts>& posts)
{
    if (!posts) {
        return nullptr;
    }
    auto file = fs.OpenRead(path);
    if (!file || !file->Seek(posts->from)) {
        return nullptr;
    }
    return std::make_unique<FilePart>(std::move(file), posts->from, posts->to);
}

// The first post of `posts` (the log's lines past its base), by the marker.
std::string FirstPost(File& posts, const ReadingRule& rule)
{
    std::string sample;
    std::string line;
    int lines = 0;
    bool in = false;
    char block[4096];
    // A line ends at its line feed, or where the posts end.
    const auto take = [&] {
        if (LineBegins(line, rule.marker.view(), rule.ignoreCase)) {
            if (in) {
                return false;
            }
            in = true;
        }
        if (in) {
            sample += line;
            ++lines;
        }
        line.clear();
        return lines < kSampleLines;
    };
    for (;;) {
        const std::int64_t got = posts.Read(block, sizeof block);
        if (got <= 0) {
            break;
        }
        for (std::int64_t i = 0; i < got; ++i) {
            line += block[i];
            if (block[i] == '\n' && !take()) {
                return sample;
            }
        }
    }
    if (!line.empty()) {
        take();
    }
    return sample;
}

// How many numbers follow `before` in the page's bytes from `from` up to `to`.
std::size_t NumbersShown(File& page, std::string_view before, std::int64_t from, std::int64_t to)
{
    std::string bytes;
    char block[65536];
    if (!page.Seek(0)) {
        return 0;
    }
    for (std::int64_t got = 0; (got = page.Read(block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    const std::string_view shown = std::string_view(bytes).substr(
        static_cast<std::size_t>(
            std::min<std::int64_t>(from, static_cast<std::int64_t>(bytes.size()))),
        static_cast<std::size_t>(std::max<std::int64_t>(to - from, 0)));
    std::size_t numbers = 0;
    for (std::size_t at = shown.find(before); !before.empty() && at != std::string_view::npos;
         at = shown.find(before, at + 1)) {
        const std::size_t digit = at + before.size();
        // A post's text that quotes a number names another post.
        numbers += digit < shown.size() && shown[digit] >= '0' && shown[digit] <= '9' &&
                           !QuoteSignBefore(shown.substr(0, at))
                       ? 1U
                       : 0U;
    }
    return numbers;
}

class Trial {
public:
    Trial(FileSystem& fs, const std::vector<std::string>& pages, const BoardProfile& profile)
        : fs_(fs), trial_(fs), pages_(pages), profile_(profile), rule_(ReadingRuleOf(profile))
    {
    }

    TrialOutcome Run()
    {
        if (!trial_.Made()) {
            Fail(TrialFault::NoFolder, 0);
        } else if (CheckPages() && Create() && UpdateWithEach()) {
            CheckLog();
        }
        const std::string left = trial_.RemoveAll();
        outcome_.notRemoved = outcome_.notRemoved.empty() ? left : outcome_.notRemoved;
        return outcome_;
    }

private:
    bool Fail(TrialFault fault, std::size_t page, Ending ending = Ending::WritingFinished)
    {
        outcome_.fault = fault;
        outcome_.page = page;
        outcome_.ending = ending;
        return false;
    }

    bool CheckPages()
    {
        if (rule_.replies.perPost) {
            return CheckThreadPages();
        }
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            const PageCheck check =
                CheckPage(fs_, pages_[i], rule_, i == 0 ? profile_.pageHeaderLines : -1, false);
            outcome_.pages.push_back({check.postCount, check.firstIdLine, check.lastIdLine});
            std::optional<PageSurvey> survey =
                Surveyed(fs_.OpenRead(pages_[i]), rule_, rule_.droppedLines);
            if (check.HasProblem() || !survey || HasProblem(*survey) ||
                (i == 0 && IdentityNotKept(rule_) != 0)) {
                return Fail(TrialFault::PageProblem, i);
            }
            if (survey->longestIdentity > outcome_.longestIdentity) {
                outcome_.longestIdentity = survey->longestIdentity;
                outcome_.longestIdentityPost = survey->longestIdentityPost;
                outcome_.longestIdentityPage = i;
                outcome_.identityByStarts = survey->identityByStarts;
            }
            surveys_.push_back(std::move(*survey));
        }
        for (std::size_t p = 0; p < surveys_.size(); ++p) {
            for (std::size_t q = p + 1; q < surveys_.size(); ++q) {
                std::unordered_set<std::uint64_t> later;
                for (const SurveyedPost& post : surveys_[q].posts) {
                    later.insert(post.identity);
                }
                for (const SurveyedPost& post : surveys_[p].posts) {
                    outcome_.postsOnSeveralPages += later.count(post.identity) != 0 ? 1 : 0;
                }
            }
        }
        const std::vector<CrossPageFinding> across = ComparePages(surveys_);
        if (!across.empty()) {
            const auto grew = std::find_if(across.begin(), across.end(), [](const auto& f) {
                return f.kind == CrossPageFinding::Kind::PostGrew;
            });
            return grew != across.end() ? Fail(TrialFault::PostGrew, grew->pageB)
                                        : Fail(TrialFault::AcrossPages, across.front().pageB);
        }
        return true;
    }

    // A thread board's pages as check reads them, and the posts of each by identity: those
    // the page shows whole, which the log must hold.
    bool CheckThreadPages()
    {
        // Every reply begins as 返信の始まり: one look at its first tag tells them all.
        const ReplyRule& replies = rule_.replies;
        if (!WrappingHolds(
                std::string(replies.beforeReply.view()) + std::string(replies.heading.view()),
                replies.replyStart.view())) {
            return Fail(TrialFault::ReplyOutOfPlace, 0);
        }
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            const PageCheck check =
                CheckPage(fs_, pages_[i], rule_, i == 0 ? profile_.pageHeaderLines : -1, false);
            TrialPage& page = outcome_.pages.emplace_back();
            page.postCount = check.postCount;
            const std::unique_ptr<File> file = fs_.OpenRead(pages_[i]);
            ThreadPage read;
            if (check.HasProblem() || !file) {
                return Fail(TrialFault::PageProblem, i);
            }
            TextReader reader(*file);
            if (!ReadThreadPage(reader, rule_, read)) {
                return Fail(TrialFault::PageProblem, i);
            }
            // A number the reading passes by is a post it would never take: a reply joined
            // to the line of the post before it.
            if (!read.posts.empty() &&
                NumbersShown(*file, rule_.replies.numberBefore.view(), read.posts.front().start,
                             read.threads.back().end) != read.posts.size()) {
                return Fail(TrialFault::PageProblem, i);
            }
            std::vector<ThreadPost>& whole = threadPosts_.emplace_back();
            for (ThreadPost& post : read.posts) {
                if (!post.cut && !post.identity.empty()) {
                    whole.push_back(post);
                }
            }
            page.postCount = static_cast<std::int64_t>(read.posts.size());
            if (!read.posts.empty()) {
                page.firstIdLine.Assign(read.posts.front().identity);
                page.lastIdLine.Assign(read.posts.back().identity);
            }
        }
        return true;
    }

    bool Create()
    {
        const CreateOutcome created =
            CreateBaseLog(trial_, pages_.front(), log_, &profile_, ExistingLog::Replace);
        if (created.ending != Ending::BaseLogCreated) {
            return Fail(TrialFault::NotCreated, 0, created.ending);
        }
        // The footer, last, has no line end of its own.
        const std::optional<LogPosts> base = PostsOfLog(trial_, log_, SIZE_MAX);
        if (!base) {
            return Fail(TrialFault::NotCreated, 0, Ending::CannotReadLog);
        }
        baseLines_ = static_cast<std::size_t>(base->lines);
        return true;
    }

    bool UpdateWithEach()
    {
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            // The backup is the trial's to drop: a page's update then holds two logs, not three.
            if (!trial_.Remove(kBackup)) {
                outcome_.notRemoved = backup_;
                return Fail(TrialFault::NotRemoved, i);
            }
            UpdateOptions options;
            UpdateOutcome updated = UpdateLog(trial_, pages_[i], log_, backup_, options);
            // Page 1 given after its page 2: the next page holds what the log has.
            if (updated.ending == Ending::GapNotAccepted && i > 0) {
                options.nextPages = {pages_[i - 1]};
                updated = UpdateLog(trial_, pages_[i], log_, backup_, options);
            }
            if (updated.ending != Ending::WritingFinished && updated.ending != Ending::NothingNew) {
                return Fail(TrialFault::UpdateFailed, i, updated.ending);
            }
            const UpdateOutcome again = UpdateLog(trial_, pages_[i], log_, backup_, options);
            if (again.ending != Ending::NothingNew) {
                return Fail(TrialFault::FoundAgain, i, again.ending);
            }
        }
        return true;
    }

    // Every post of every page in the log once, by its text.
    void CheckLog()
    {
        if (rule_.replies.perPost) {
            CheckThreadLog();
            return;
        }
        const std::optional<LogPosts> posts = PostsOfLog(trial_, log_, baseLines_);
        const std::unique_ptr<File> sample = PartOf(trial_, log_, posts);
        if (sample) {
            outcome_.samplePost = FirstPost(*sample, rule_);
        }
        // Sorted hashes, not tables: a page of 100,000 posts costs 16 bytes a post here.
        std::vector<std::uint64_t> inLog;
        {
            const std::optional<PageSurvey> logged =
                Surveyed(PartOf(trial_, log_, posts), rule_, ReplacementLines(rule_));
            for (const SurveyedPost& post : logged ? logged->posts : std::vector<SurveyedPost>{}) {
                inLog.push_back(post.text);
            }
        }
        std::sort(inLog.begin(), inLog.end());
        // Two posts may have one text: as many as the pages show with distinct identities.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> onPages;
        for (const PageSurvey& survey : surveys_) {
            for (const SurveyedPost& post : survey.posts) {
                onPages.emplace_back(post.text, post.identity);
            }
        }
        std::sort(onPages.begin(), onPages.end());
        onPages.erase(std::unique(onPages.begin(), onPages.end()), onPages.end());
        for (std::size_t i = 0; i < surveys_.size(); ++i) {
            for (const SurveyedPost& post : surveys_[i].posts) {
                const auto logged = std::equal_range(inLog.begin(), inLog.end(), post.text);
                const auto shown =
                    std::equal_range(onPages.begin(), onPages.end(), post.text, Comparing{});
                const auto found = logged.second - logged.first;
                const auto expected = shown.second - shown.first;
                if (found < expected) {
                    Fail(TrialFault::PostLost, i);
                    return;
                }
                if (found > expected) {
                    Fail(TrialFault::PostDoubled, i);
                    return;
                }
            }
        }
    }

    // Every post each page shows whole in the log once, by the identity the log writes
    // before it.
    void CheckThreadLog()
    {
        std::unordered_map<std::string, int> inLog;
        std::string identity;
        std::string first;  // the log's first post
        int sampleLines = 0;
        const std::unique_ptr<File> file = trial_.OpenRead(log_);
        if (!file) {
            Fail(TrialFault::PostLost, 0);
            return;
        }
        TextReader log(*file);
        LineBuffer piece;
        bool lineStart = true;
        while (log.ReadLine(piece)) {
            // A comment is one line of one piece, as read.
            const bool opens = lineStart && IdentityOfComment(piece.view(), identity);
            lineStart = piece.EndsWithLineFeed();
            if (opens) {
                if (inLog.empty()) {
                    first = identity;
                }
                ++inLog[identity];
            }
            if ((opens ? inLog.size() == 1 : sampleLines > 0) && sampleLines < kSampleLines) {
                outcome_.samplePost += piece.view();
                sampleLines += lineStart ? 1 : 0;
            } else if (sampleLines > 0) {
                sampleLines = kSampleLines;
            }
        }
        // A parent older than the log's first post, come back to a later page, was on the
        // board before the log began: the update leaves it out.
        std::int64_t firstNumber = 0;
        std::size_t digits = 0;
        for (; digits < first.size() && first[digits] >= '0' && first[digits] <= '9'; ++digits) {
            firstNumber = firstNumber * 10 + (first[digits] - '0');
        }
        const std::size_t space = first.find(' ');
        const std::string_view firstDate = space == std::string::npos
                                               ? std::string_view()
                                               : std::string_view(first).substr(space + 1);
        for (std::size_t i = 0; i < threadPosts_.size(); ++i) {
            for (const ThreadPost& post : threadPosts_[i]) {
                const auto found = inLog.find(post.identity);
                const bool older = i > 0 && post.parent &&
                                   ParentOlderThanLog(post, digits > 0 ? firstNumber : -1,
                                                      firstDate, rule_.replies);
                if (found == inLog.end() && !older) {
                    Fail(TrialFault::PostLost, i);
                    return;
                }
                if (found != inLog.end() && found->second > 1) {
                    Fail(TrialFault::PostDoubled, i);
                    return;
                }
            }
        }
    }
    // A text's pairs of text and identity, by the text alone.
    struct Comparing {
        bool operator()(const std::pair<std::uint64_t, std::uint64_t>& a, std::uint64_t b) const
        {
            return a.first < b;
        }
        bool operator()(std::uint64_t a, const std::pair<std::uint64_t, std::uint64_t>& b) const
        {
            return a < b.first;
        }
    };

    static constexpr const char* kLog = "log.html";
    static constexpr const char* kBackup = "log.bak";

    FileSystem& fs_;
    TrialFolder trial_;
    const std::vector<std::string>& pages_;
    const BoardProfile& profile_;
    ReadingRule rule_;
    std::vector<PageSurvey> surveys_;
    std::vector<std::vector<ThreadPost>> threadPosts_;  // those each page shows whole
    std::string log_ = trial_.PathOf(kLog);
    std::string backup_ = trial_.PathOf(kBackup);
    std::size_t baseLines_ = 0;
    TrialOutcome outcome_;
};

}  // namespace

TrialOutcome ProveProfile(FileSystem& fs, const std::vector<std::string>& pagesOldestFirst,
                          const BoardProfile& profile)
{
    if (pagesOldestFirst.empty()) {
        TrialOutcome outcome;
        outcome.fault = TrialFault::PageProblem;
        return outcome;
    }
    return Trial(fs, pagesOldestFirst, profile).Run();
}

}  // namespace tarvoli
