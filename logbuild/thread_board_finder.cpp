#include "logbuild/thread_board_finder.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "formats/profile_keys.h"
#include "formats/reading_rule.h"
#include "formats/text_ops.h"
#include "logbuild/page_numbers.h"
#include "logbuild/reply_wrapping.h"
#include "logbuild/suggestion_text.h"

namespace tarvoli {

namespace {

// The texts numbers follow that are tried, those that stand most often: each is a pass over
// the kinds of line.
constexpr std::size_t kNumberTextsTried = 4;
// How far above its number's line a reply may begin.
constexpr std::size_t kReplyHeadLines = 3;

// 省略 ("left out"), the word boards say they hide a part with.
constexpr std::string_view kLeftOutShiftJis = "\x8F\xC8\x97\xAA";
constexpr std::string_view kLeftOutUtf8 = "\xE7\x9C\x81\xE7\x95\xA5";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool Begins(std::string_view line, std::string_view start)
{
    return !start.empty() && line.starts_with(start);
}

// A number a post's text quotes (`&gt;&gt;No.12`, `&gt;&gt;12`, `>>No.12`): not where the
// board puts the post's own number, which no quote sign precedes.
bool Quoted(std::string_view line, std::string_view text, const NumberHit& hit)
{
    const std::string_view before = line.substr(0, hit.offset);
    return QuoteSignBefore(before) ||
           (before.ends_with(text) &&
            QuoteSignBefore(before.substr(0, before.size() - text.size())));
}

// Every number of the page by the text it follows, quotes left out.
std::unordered_map<std::string_view, std::vector<NumberHit>> OwnNumbers(
    const std::vector<std::string_view>& lines, bool utf8)
{
    auto numbers = NumbersByText(lines, utf8);
    for (auto it = numbers.begin(); it != numbers.end();) {
        auto& hits = it->second;
        const std::string_view text = it->first;
        hits.erase(std::remove_if(hits.begin(), hits.end(),
                                  [&](const NumberHit& hit) {
                                      return !hit.spaced && Quoted(lines[hit.line], text, hit);
                                  }),
                   hits.end());
        it = hits.empty() ? numbers.erase(it) : std::next(it);
    }
    return numbers;
}

// One thread as a kind of line cuts the page: from a line of that kind to the next.
struct Block {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::size_t> numberLines;  // the parent's first
    std::vector<std::int64_t> values;      // their numbers
    std::vector<std::size_t> offsets;      // and where they stand in their lines
};

struct Page {
    std::vector<std::string_view> lines;
    std::unordered_map<std::string_view, std::vector<NumberHit>> numbers;
};

class ThreadFinder {
public:
    // With `closing`, each page holds one thread (its own page), its posts cut from one line
    // at `closing` and at the reply's opening: the thread must then close with `closing`.
    ThreadFinder(const std::vector<std::string_view>& pages, bool utf8, std::string closing = {})
        : utf8_(utf8), closing_(std::move(closing))
    {
        for (const std::string_view page : pages) {
            Page read;
            read.lines = PageLinesOf(page);
            read.numbers = OwnNumbers(read.lines, utf8);
            pages_.push_back(std::move(read));
        }
    }

    std::vector<ProfileSuggestion> Run()
    {
        std::vector<ProfileSuggestion> found;
        for (const std::string& text : NumberTexts()) {
            std::optional<ProfileSuggestion> suggestion = Try(text);
            if (suggestion) {
                found.push_back(std::move(*suggestion));
            }
        }
        return found;
    }

private:
    using Lines = std::vector<std::size_t>;

    // Texts before numbers on every page, not after a blank, those shown to a reader first,
    // then the most often.
    std::vector<std::string> NumberTexts() const
    {
        std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::string>> ranked;
        for (const auto& [text, hits] : pages_.front().numbers) {
            std::int64_t shown = 0;
            std::int64_t total = 0;
            bool everywhere = true;
            for (const Page& page : pages_) {
                const auto found = page.numbers.find(text);
                everywhere = everywhere && found != page.numbers.end();
                for (const NumberHit& hit :
                     found == page.numbers.end() ? std::vector<NumberHit>{} : found->second) {
                    total += hit.spaced ? 0 : 1;
                    shown += hit.spaced || hit.inTag ? 0 : 1;
                }
            }
            if (everywhere && total >= 3) {
                ranked.push_back({{shown * 2 >= total ? 1 : 0, total}, std::string(text)});
            }
        }
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < ranked.size() && i < kNumberTextsTried; ++i) {
            texts.push_back(ranked[i].second);
        }
        return texts;
    }

    // The lines that hold a number after `text` on each page, and their numbers.
    struct Numbered {
        Lines lines;  // a line twice where two posts share it
        std::vector<std::int64_t> values;
        std::vector<std::size_t> offsets;  // where the digits stand in the line
    };
    std::vector<Numbered> NumberLines(std::string_view text) const
    {
        std::vector<Numbered> numbered(pages_.size());
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const auto found = pages_[p].numbers.find(text);
            for (const NumberHit& hit : found->second) {
                Numbered& n = numbered[p];
                if (!hit.spaced) {
                    n.lines.push_back(hit.line);
                    n.values.push_back(hit.value);
                    n.offsets.push_back(hit.offset);
                }
            }
        }
        return numbered;
    }

    // The threads that the lines of `kind` open, when every one holds a number, no number
    // stands above the first, and some thread holds more than one.
    std::optional<std::vector<std::vector<Block>>> Threads(
        const std::vector<Lines>& kindLines, const std::vector<Numbered>& numbers) const
    {
        std::vector<std::vector<Block>> threads(pages_.size());
        bool replies = false;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const Lines& starts = kindLines[p];
            const Lines& lines = numbers[p].lines;
            if (starts.empty() || lines.empty() || lines.front() < starts.front()) {
                return std::nullopt;
            }
            std::size_t n = 0;
            for (std::size_t i = 0; i < starts.size(); ++i) {
                Block block;
                block.start = starts[i];
                block.end = i + 1 < starts.size() ? starts[i + 1] : pages_[p].lines.size();
                while (n < lines.size() && lines[n] < block.end) {
                    block.values.push_back(numbers[p].values[n]);
                    block.offsets.push_back(numbers[p].offsets[n]);
                    block.numberLines.push_back(lines[n++]);
                }
                // Each post of a thread has a number of its own: one that stands again is a
                // post's text that quotes it.
                const std::unordered_set<std::int64_t> own(block.values.begin(),
                                                           block.values.end());
                if (own.size() != block.values.size()) {
                    return std::nullopt;
                }
                if (block.numberLines.empty()) {
                    return std::nullopt;
                }
                replies = replies || block.numberLines.size() > 1;
                threads[p].push_back(std::move(block));
            }
        }
        const bool several = std::any_of(threads.begin(), threads.end(),
                                         [](const auto& page) { return page.size() > 1; });
        if (!replies || (!several && closing_.empty())) {
            return std::nullopt;
        }
        return threads;
    }

    // The kinds of line that may open a thread, the earliest on the first page first.
    std::vector<std::pair<std::string_view, std::vector<Lines>>> ThreadKinds(
        const std::vector<Numbered>& numbers) const
    {
        // The first thread opens above the first number on every page: only the kinds of the
        // first page's lines up to it are counted, so that a page's text makes no kinds.
        std::unordered_map<std::string_view, std::vector<Lines>> kinds;
        if (numbers.front().lines.empty()) {
            return {};
        }
        for (std::size_t i = 0; i <= numbers.front().lines.front(); ++i) {
            const std::string_view kind = KindOf(pages_[0].lines[i]);
            if (!kind.empty()) {
                kinds[kind].resize(pages_.size());
            }
        }
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const auto& lines = pages_[p].lines;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string_view kind = KindOf(lines[i]);
                const auto found = kind.empty() ? kinds.end() : kinds.find(kind);
                if (found != kinds.end()) {
                    found->second[p].push_back(i);
                }
            }
        }
        std::vector<std::pair<std::string_view, std::vector<Lines>>> ordered;
        for (auto& [kind, lines] : kinds) {
            // Fewer threads than posts: a kind that stands more often opens none.
            bool fits = true;
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                fits = fits && !lines[p].empty() && lines[p].size() < numbers[p].lines.size();
            }
            if (fits) {
                ordered.emplace_back(kind, std::move(lines));
            }
        }
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            return a.second.front().front() < b.second.front().front();
        });
        return ordered;
    }

    // What the lines share from their start, as a value of the profile.
    std::string SharedStart(const std::vector<std::pair<std::size_t, std::size_t>>& at) const
    {
        std::optional<std::string_view> shared;
        for (const auto& [p, line] : at) {
            const std::string_view text = pages_[p].lines[line];
            shared = shared ? SharedBeginning(*shared, text) : text;
        }
        return shared ? MarkerOf(*shared, utf8_) : std::string();
    }

    // Lines of the threads from `from(block)` up to `to(block)` that begin with `start`.
    template <typename From, typename To>
    std::vector<std::pair<std::size_t, std::size_t>> Beginning(
        const std::vector<std::vector<Block>>& threads, std::string_view start, From from,
        To to) const
    {
        std::vector<std::pair<std::size_t, std::size_t>> at;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (const Block& block : threads[p]) {
                for (std::size_t l = from(block); l < to(block); ++l) {
                    if (Begins(pages_[p].lines[l], start)) {
                        at.emplace_back(p, l);
                    }
                }
            }
        }
        return at;
    }

    std::optional<ProfileSuggestion> Try(const std::string& numberText) const
    {
        const std::vector<Numbered> numbers = NumberLines(numberText);
        for (const auto& [kind, kindLines] : ThreadKinds(numbers)) {
            const auto threads = Threads(kindLines, numbers);
            if (!threads) {
                continue;
            }
            std::optional<ProfileSuggestion> made = Made(numberText, kindLines, *threads);
            if (made) {
                return made;
            }
        }
        return std::nullopt;
    }

    std::optional<ProfileSuggestion> Made(const std::string& numberText,
                                          const std::vector<Lines>& kindLines,
                                          const std::vector<std::vector<Block>>& threads) const
    {
        ProfileSuggestion s;
        s.utf8 = utf8_;
        ReplySuggestion r;
        r.numberBefore = numberText;
        std::vector<std::pair<std::size_t, std::size_t>> opening;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (const std::size_t line : kindLines[p]) {
                opening.emplace_back(p, line);
            }
        }
        s.postMarker = SharedStart(opening);
        // The marker opens the threads and nothing else.
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const auto& lines = pages_[p].lines;
            const auto opens = static_cast<std::size_t>(
                std::count_if(lines.begin(), lines.end(),
                              [&](std::string_view line) { return Begins(line, s.postMarker); }));
            if (opens != kindLines[p].size()) {
                return std::nullopt;
            }
        }
        if (!(ChooseReplyStart(threads, r) || ChooseJoinedStart(threads, r)) ||
            !ChooseEnd(threads, r, s) || !ChooseThreadKey(numberText, threads, r)) {
            return std::nullopt;
        }
        // A thread of its own page is one block of the page, closed as it opens.
        const std::string opens = "<" + closing_.substr(std::min<std::size_t>(2, closing_.size()));
        if (!closing_.empty() && (r.replyEnd != closing_ ||
                                  !s.postMarker.starts_with(opens.substr(0, opens.size() - 1)))) {
            return std::nullopt;
        }
        s.postsInLines = !closing_.empty();
        ChooseDate(threads, r);
        ChooseLeftOut(threads, r);
        ChooseWrapping(r);
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            std::int64_t replies = 0;
            for (const Block& block : threads[p]) {
                replies += static_cast<std::int64_t>(block.numberLines.size()) - 1;
            }
            r.threadCounts.push_back(static_cast<std::int64_t>(threads[p].size()));
            r.replyCounts.push_back(replies);
            s.reasons.postCounts.push_back(r.threadCounts.back() + replies);
        }
        for (const Block& block : threads[0]) {
            if (block.numberLines.size() > 1 && r.sampleNumberLine.empty()) {
                r.sampleNumberLine = pages_[0].lines[block.numberLines[1]];
            }
        }
        SuggestHead(pages_[0].lines, kindLines[0].front(), utf8_, s);
        s.reasons.pagesCompared = static_cast<int>(pages_.size());
        s.replies = std::move(r);
        return s;
    }

    // The line a reply begins with: at its number's line or a few lines above, alike in every
    // reply, and beginning no other line of the thread after its parent's number; the
    // earliest such line.
    bool ChooseReplyStart(const std::vector<std::vector<Block>>& threads, ReplySuggestion& r) const
    {
        for (std::size_t back = kReplyHeadLines + 1; back-- > 0;) {
            std::vector<std::pair<std::size_t, std::size_t>> starts;
            bool fits = true;
            for (std::size_t p = 0; p < pages_.size() && fits; ++p) {
                for (const Block& block : threads[p]) {
                    for (std::size_t i = 1; i < block.numberLines.size(); ++i) {
                        fits = fits && block.numberLines[i] >= back &&
                               block.numberLines[i] - back > block.numberLines[i - 1];
                        if (fits) {
                            starts.emplace_back(p, block.numberLines[i] - back);
                        }
                    }
                }
            }
            if (!fits || starts.empty()) {
                continue;
            }
            const std::string start = SharedStart(starts);
            const auto begun = Beginning(
                threads, start, [](const Block& b) { return b.numberLines.front() + 1; },
                [](const Block& b) { return b.end; });
            if (!start.empty() && begun == starts) {
                r.replyStart = start;
                return true;
            }
        }
        return false;
    }

    // Replies joined on the line where the post before them ends: each begins as its
    // parent's line does (its first tag), after a tag of its own (`<br>`) that no other place
    // of the threads has before that first tag.
    bool ChooseJoinedStart(const std::vector<std::vector<Block>>& threads, ReplySuggestion& r) const
    {
        std::optional<std::string_view> start;
        std::optional<std::string_view> boundary;
        std::size_t replies = 0;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (const Block& block : threads[p]) {
                const std::string_view parent = pages_[p].lines[block.numberLines.front()];
                const std::string_view tag = parent.substr(0, parent.find('>') + 1);
                if (tag.size() < 3 || tag.front() != '<' || (start && *start != tag)) {
                    return false;
                }
                start = tag;
                for (std::size_t i = 1; i < block.numberLines.size(); ++i) {
                    const std::string_view line = pages_[p].lines[block.numberLines[i]];
                    const std::size_t from =
                        block.numberLines[i - 1] == block.numberLines[i] ? block.offsets[i - 1] : 0;
                    const std::string_view before = line.substr(from, block.offsets[i] - from);
                    const std::size_t at = before.rfind(*start);
                    const std::size_t open =
                        at == std::string_view::npos || at == 0 ? at : before.rfind('<', at - 1);
                    if (open == std::string_view::npos || at == 0 || before[at - 1] != '>') {
                        return false;
                    }
                    const std::string_view own = before.substr(open, at - open);
                    if (boundary && *boundary != own) {
                        return false;
                    }
                    boundary = own;
                    ++replies;
                }
            }
        }
        if (!boundary || !start) {
            return false;
        }
        // The boundary and the start stand together only where a reply begins.
        const std::string both = std::string(*boundary) + std::string(*start);
        std::size_t found = 0;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (const Block& block : threads[p]) {
                for (std::size_t l = block.numberLines.front(); l < block.end; ++l) {
                    const std::string_view line = pages_[p].lines[l];
                    for (std::size_t at = line.find(both); at != std::string_view::npos;
                         at = line.find(both, at + 1)) {
                        ++found;
                    }
                }
            }
        }
        if (found != replies) {
            return false;
        }
        r.replyStart = std::string(ValueCut(*start, utf8_));
        r.replyBoundary = std::string(ValueCut(*boundary, utf8_));
        return r.replyStart.size() == start->size() && r.replyBoundary.size() == boundary->size();
    }

    // The line that ends a thread's last post (a reply button, a rule), standing once after it
    // in every thread and in no post; the end block, as far below the last thread's such line
    // as the next thread begins below the others'; the footer closes what follows.
    bool ChooseEnd(const std::vector<std::vector<Block>>& threads, ReplySuggestion& r,
                   ProfileSuggestion& s) const
    {
        const auto lastNumber = [](const Block& b) { return b.numberLines.back(); };
        const Block& first = threads[0].front();
        std::optional<std::size_t> tail;
        for (std::size_t l = first.numberLines.back() + 1; l < first.end && !tail; ++l) {
            const std::string_view kind = KindOf(pages_[0].lines[l]);
            if (kind.empty() || Begins(kind, r.replyStart)) {
                continue;
            }
            const auto inPosts = Beginning(
                threads, kind, [](const Block& b) { return b.start; }, lastNumber);
            const auto after = Beginning(
                threads, kind, [&](const Block& b) { return lastNumber(b) + 1; },
                [](const Block& b) { return b.end; });
            std::set<std::pair<std::size_t, std::size_t>> blocks;
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                for (std::size_t b = 0; b < threads[p].size(); ++b) {
                    blocks.insert({p, b});
                }
            }
            if (inPosts.empty() && after.size() == blocks.size()) {
                tail = l;
            }
        }
        // A thread closes after its last post with a line of its own: where none does, the
        // blocks are no threads (a flat board's posts that some line groups).
        if (!tail) {
            return false;
        }
        r.replyEnd = std::string(ValueCut(KindOf(pages_[0].lines[*tail]), utf8_));
        std::vector<std::size_t> endLines;
        // The lines from the reply button to the next thread.
        std::optional<std::size_t> length;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (std::size_t b = 0; b + 1 < threads[p].size(); ++b) {
                const Block& block = threads[p][b];
                for (std::size_t l = block.numberLines.back(); l < block.end; ++l) {
                    if (Begins(pages_[p].lines[l], r.replyEnd)) {
                        const std::size_t n = block.end - l;
                        length = length ? std::min(*length, n) : n;
                        break;
                    }
                }
            }
        }
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const Block& last = threads[p].back();
            std::size_t at = last.end;
            for (std::size_t l = last.numberLines.back(); l < last.end; ++l) {
                if (Begins(pages_[p].lines[l], r.replyEnd)) {
                    at = l + length.value_or(1);
                    break;
                }
            }
            if (at >= last.end) {
                return false;
            }
            endLines.push_back(at);
        }
        std::optional<std::string_view> shared;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const std::string_view line = pages_[p].lines[endLines[p]];
            shared = shared ? SharedBeginning(*shared, line) : line;
        }
        std::string_view end = *shared;
        end = end.substr(0, static_cast<std::size_t>(std::find_if(end.begin(), end.end(), IsDigit) -
                                                     end.begin()));
        const std::string endLine(ValueCut(end, utf8_));
        if (endLine.empty()) {
            return false;
        }
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (std::size_t l = threads[p].front().start; l < endLines[p]; ++l) {
                if (Begins(pages_[p].lines[l], endLine)) {
                    return false;
                }
            }
        }
        s.endBlockLines = {endLine};
        std::string rest;
        for (std::size_t l = endLines[0]; l < pages_[0].lines.size(); ++l) {
            rest += pages_[0].lines[l];
            rest += '\n';
        }
        s.footerText = ClosingTagsOf(rest);
        if (s.footerText.empty() || s.footerText.size() > kValueMax) {
            s.footerText = "</body></html>";
        }
        return true;
    }

    // Where numbers start again in each thread (one number on two threads of a page), the
    // thread's key: the number after a text that every thread shows above its parent's
    // number, another in each thread of a page.
    bool ChooseThreadKey(const std::string& numberText,
                         const std::vector<std::vector<Block>>& threads, ReplySuggestion& r) const
    {
        bool again = false;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            std::unordered_set<std::int64_t> seen;
            for (const Block& block : threads[p]) {
                for (const std::int64_t value : block.values) {
                    again = again || !seen.insert(value).second;
                }
            }
        }
        r.byNumber = !again;
        if (!again) {
            return true;
        }
        for (const auto& [text, hits] : pages_[0].numbers) {
            if (text == numberText) {
                continue;
            }
            bool fits = true;
            for (std::size_t p = 0; p < pages_.size() && fits; ++p) {
                const auto found = pages_[p].numbers.find(text);
                if (found == pages_[p].numbers.end()) {
                    fits = false;
                    break;
                }
                std::unordered_set<std::int64_t> keys;
                std::size_t h = 0;
                for (const Block& block : threads[p]) {
                    while (h < found->second.size() && found->second[h].line < block.start) {
                        ++h;
                    }
                    fits = fits && h < found->second.size() &&
                           found->second[h].line <= block.numberLines.front() &&
                           !found->second[h].spaced && keys.insert(found->second[h].value).second;
                }
            }
            if (fits && (r.threadBefore.empty() || text < r.threadBefore)) {
                r.threadBefore = text;
            }
        }
        return !r.threadBefore.empty();
    }

    // The date joins the number where the number's lines show one with its time: a board
    // that gives a deleted post's number to the next post then still tells the two apart.
    // The text it follows is the tag (or the word) before the date on the most of them.
    void ChooseDate(const std::vector<std::vector<Block>>& threads, ReplySuggestion& r) const
    {
        std::vector<std::string_view> lines;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (const Block& block : threads[p]) {
                for (const std::size_t line : block.numberLines) {
                    lines.push_back(pages_[p].lines[line]);
                }
            }
        }
        std::set<std::string> texts;
        for (const std::string_view line : lines) {
            for (std::size_t at = 0; at + 4 < line.size(); ++at) {
                if (IsDigit(line[at]) && (line[at + 4] == '/' || line[at + 2] == '/') &&
                    (at == 0 || !IsDigit(line[at - 1]))) {
                    const std::size_t close = line.rfind('>', at);
                    const std::size_t open =
                        close == std::string_view::npos ? close : line.rfind('<', close);
                    if (open != std::string_view::npos && close - open < 16) {
                        texts.emplace(line.substr(open, close + 1 - open));
                    }
                    break;
                }
            }
        }
        std::size_t best = 0;
        for (const std::string& text : texts) {
            std::size_t timed = 0;
            for (const std::string_view line : lines) {
                const std::string_view date = DateAfterText(line, text);
                timed += date.find(':') != std::string_view::npos ? 1U : 0U;
            }
            if (timed > best && ValueCut(text, utf8_).size() == text.size()) {
                best = timed;
                r.dateBefore = text;
            }
        }
        if (best * 2 < lines.size()) {
            r.dateBefore.clear();
        }
    }

    // What the pages say they leave out: a line of a thread, outside its posts' numbers, that
    // says some replies are not shown; a text in posts that says the post is cut short.
    void ChooseLeftOut(const std::vector<std::vector<Block>>& threads, ReplySuggestion& r) const
    {
        const std::string_view word = utf8_ ? kLeftOutUtf8 : kLeftOutShiftJis;
        std::optional<std::string_view> hidden;
        std::optional<std::string_view> cut;
        bool hiddenFits = true;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (const Block& block : threads[p]) {
                for (std::size_t l = block.numberLines.front() + 1; l < block.end; ++l) {
                    const std::string_view line = pages_[p].lines[l];
                    const std::size_t at = line.find(word);
                    if (at == std::string_view::npos) {
                        continue;
                    }
                    const std::size_t textStart = line.rfind('>', at);
                    const std::size_t open = line.find('<');
                    if (open == 0 && textStart != std::string_view::npos &&
                        line.rfind('<', textStart) == 0) {
                        // The line opens with the text itself: the page hides replies here.
                        const std::string_view kind = line.substr(0, textStart + 1);
                        hiddenFits = hiddenFits && (!hidden || *hidden == kind) &&
                                     !Begins(line, r.replyStart);
                        hidden = kind;
                        continue;
                    }
                    const std::size_t from =
                        textStart == std::string_view::npos ? 0 : textStart + 1;
                    std::string_view text = line.substr(from);
                    text = text.substr(0, std::min(text.find('<'), text.size()));
                    cut = cut ? SharedBeginning(*cut, text) : text;
                }
            }
        }
        if (hidden && hiddenFits) {
            r.hiddenStart = std::string(ValueCut(*hidden, utf8_));
        }
        if (cut && cut->find(word) != std::string_view::npos) {
            const std::string_view value = ValueCut(*cut, utf8_);
            r.cutMark = std::string(value.substr(0, value.find(word) + word.size()));
        }
    }

    // A reply appended to its parent's thread stands in the log inside its own block, with
    // a line that names the parent, in the list or table its first tag is an item of.
    void ChooseWrapping(ReplySuggestion& r) const
    {
        ReplyWrapping w =
            WrappingFor(r.replyStart, utf8_ ? kParentNumberUtf8 : kParentNumberShiftJis);
        r.heading = std::move(w.heading);
        r.beforeReply = std::move(w.beforeReply);
        r.afterReply = std::move(w.afterReply);
    }

    std::vector<Page> pages_;
    bool utf8_;
    std::string closing_;
};

// A page that holds its thread on one line (`<dl class="thread"><dt>1 …<dt>2 …</dl>`): the tag
// that numbers follow most often on one line, three times at least, and the closing tag of
// that line's first tag. Empty for none.
std::pair<std::string, std::string> ThreadLineTags(std::string_view page)
{
    std::pair<std::string, std::string> best;
    std::size_t most = 2;
    for (const std::string_view line : PageLinesOf(page)) {
        const std::size_t firstEnd = line.find('>');
        if (line.empty() || line.front() != '<' || firstEnd == std::string_view::npos) {
            continue;
        }
        std::unordered_map<std::string_view, std::size_t> before;
        for (std::size_t at = line.find('>'); at != std::string_view::npos;
             at = line.find('>', at + 1)) {
            const std::size_t open = line.rfind('<', at);
            if (at + 1 < line.size() && IsDigit(line[at + 1]) && open != std::string_view::npos) {
                ++before[line.substr(open, at + 1 - open)];
            }
        }
        std::size_t name = 1;
        while (name < firstEnd && line[name] != ' ' && line[name] != '>') {
            ++name;
        }
        for (const auto& [tag, count] : before) {
            if (count > most) {
                most = count;
                best = {std::string(tag), "</" + std::string(line.substr(1, name - 1)) + ">"};
            }
        }
    }
    return best;
}

// `page` with a line break before each place of `a` or `b` that does not begin a line.
std::string CutAt(std::string_view page, std::string_view a, std::string_view b)
{
    std::string cut;
    cut.reserve(page.size());
    for (std::size_t at = 0; at < page.size(); ++at) {
        const bool lineStart = at == 0 || page[at - 1] == '\n';
        const std::string_view rest = page.substr(at);
        if (!lineStart && (rest.starts_with(a) || rest.starts_with(b))) {
            cut += '\n';
        }
        cut += page[at];
    }
    return cut;
}

}  // namespace

std::vector<ProfileSuggestion> FindThreadBoard(const std::vector<std::string_view>& pages,
                                               bool utf8)
{
    if (pages.empty()) {
        return {};
    }
    std::vector<ProfileSuggestion> found = ThreadFinder(pages, utf8).Run();
    if (!found.empty()) {
        return found;
    }
    // A thread on one line is read as the posts inside lines would be: cut where a reply
    // opens and where the thread closes, the same on every page.
    const auto [reply, closing] = ThreadLineTags(pages.front());
    if (reply.empty()) {
        return {};
    }
    std::vector<std::string> cut;
    for (const std::string_view page : pages) {
        if (ThreadLineTags(page) != std::pair{reply, closing}) {
            return {};
        }
        cut.push_back(CutAt(page, reply, closing));
    }
    found = ThreadFinder({cut.begin(), cut.end()}, utf8, closing).Run();
    for (ProfileSuggestion& s : found) {
        s.linesSharingPosts = 1;
    }
    return found;
}

}  // namespace tarvoli
