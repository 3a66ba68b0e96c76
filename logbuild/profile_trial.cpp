#include "logbuild/profile_trial.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "formats/reading_rule.h"
#include "formats/text_reader.h"
#include "logbuild/create_base_log.h"
#include "logbuild/post_survey.h"
#include "logbuild/profile_check.h"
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

// The lines a decoded text makes in a log: the line it leaves open runs on into the next.
std::int32_t LinesOf(std::string_view text)
{
    const auto breaks = static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n'));
    return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The log's lines from `from` (0-based) on, without its last line, the footer.
std::string_view PostsOfLog(std::string_view log, std::size_t from)
{
    std::size_t at = 0;
    for (std::size_t line = 0; line < from && at < log.size(); ++line) {
        const std::size_t end = log.find('\n', at);
        at = end == std::string_view::npos ? log.size() : end + 1;
    }
    std::string_view posts = log.substr(at);
    if (!posts.empty() && posts.back() == '\n') {
        posts.remove_suffix(1);
    }
    const std::size_t footer = posts.rfind('\n');
    return posts.substr(0, footer == std::string_view::npos ? 0 : footer + 1);
}

std::size_t LineCount(std::string_view bytes)
{
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The first post of `posts` (the log's lines past its base), by the marker.
std::string FirstPost(std::string_view posts, const ReadingRule& rule)
{
    std::string sample;
    int lines = 0;
    bool in = false;
    for (std::size_t at = 0; at < posts.size() && lines < kSampleLines;) {
        std::size_t end = posts.find('\n', at);
        end = end == std::string_view::npos ? posts.size() : end + 1;
        const std::string_view line = posts.substr(at, end - at);
        at = end;
        if (LineBegins(line, rule.marker.view(), rule.ignoreCase)) {
            if (in) {
                break;
            }
            in = true;
        }
        if (in) {
            sample += line;
            ++lines;
        }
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
        numbers += digit < shown.size() && shown[digit] >= '0' && shown[digit] <= '9' ? 1U : 0U;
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
        if (CheckPages() && Create() && UpdateWithEach()) {
            CheckLog();
        }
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
            }
            surveys_.push_back(std::move(*survey));
        }
        const std::vector<CrossPageFinding> across = ComparePages(surveys_);
        if (!across.empty()) {
            return Fail(TrialFault::AcrossPages, across.front().pageB);
        }
        return true;
    }

    // A thread board's pages as check reads them, and the posts of each by identity: those
    // the page shows whole, which the log must hold.
    bool CheckThreadPages()
    {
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
        baseLines_ = LineCount(trial_.Bytes(kLog).value_or(""));
        return true;
    }

    bool UpdateWithEach()
    {
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            // The backup is the trial's to drop: a page's update then holds two logs, not three.
            trial_.Remove(kBackup);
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
        trial_.Remove(kBackup);
        const std::string_view log = trial_.Bytes(kLog).value_or("");
        const std::string_view posts = PostsOfLog(log, baseLines_);
        outcome_.samplePost = FirstPost(posts, rule_);
        const std::optional<PageSurvey> logged =
            Surveyed(trial_.OpenPart(kLog, static_cast<std::size_t>(posts.data() - log.data()),
                                     posts.size()),
                     rule_, LinesOf(rule_.replacementText.view()));
        std::unordered_map<std::uint64_t, int> inLog;
        for (const SurveyedPost& post : logged ? logged->posts : std::vector<SurveyedPost>{}) {
            ++inLog[post.text];
        }
        // Two posts may have one text: as many as the pages show with distinct identities.
        std::unordered_map<std::uint64_t, std::unordered_set<std::uint64_t>> onPages;
        for (const PageSurvey& survey : surveys_) {
            for (const SurveyedPost& post : survey.posts) {
                onPages[post.text].insert(post.identity);
            }
        }
        for (std::size_t i = 0; i < surveys_.size(); ++i) {
            for (const SurveyedPost& post : surveys_[i].posts) {
                const auto found = inLog.find(post.text);
                const auto expected = static_cast<int>(onPages[post.text].size());
                if (found == inLog.end() || found->second < expected) {
                    Fail(TrialFault::PostLost, i);
                    return;
                }
                if (found->second > expected) {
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
        trial_.Remove(kBackup);
        const std::string_view log = trial_.Bytes(kLog).value_or("");
        std::unordered_map<std::string, int> inLog;
        std::string identity;
        std::string first;  // the log's first post
        int sampleLines = 0;
        for (std::size_t at = 0; at < log.size();) {
            std::size_t end = log.find('\n', at);
            end = end == std::string_view::npos ? log.size() : end + 1;
            const std::string_view line = log.substr(at, end - at);
            at = end;
            // As text mode reads it: the log's CR LF is a line feed.
            std::string read(line);
            if (read.ends_with("\r\n")) {
                read.erase(read.size() - 2, 1);
            }
            const bool opens = IdentityOfComment(read, identity);
            if (opens) {
                if (inLog.empty()) {
                    first = identity;
                }
                ++inLog[identity];
            }
            if ((opens ? inLog.size() == 1 : sampleLines > 0) && sampleLines < kSampleLines) {
                outcome_.samplePost += line;
                ++sampleLines;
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

    static constexpr const char* kLog = "log.html";
    static constexpr const char* kBackup = "log.bak";

    FileSystem& fs_;
    TrialFolder trial_;
    const std::vector<std::string>& pages_;
    const BoardProfile& profile_;
    ReadingRule rule_;
    std::vector<PageSurvey> surveys_;
    std::vector<std::vector<ThreadPost>> threadPosts_;  // those each page shows whole
    std::string log_ = TrialFolder::PathOf(kLog);
    std::string backup_ = TrialFolder::PathOf(kBackup);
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
