#include "logbuild/inline_post_finder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "formats/text_ops.h"
#include "logbuild/page_numbers.h"
#include "logbuild/suggestion_text.h"

namespace tarvoli {

namespace {

// How much of a tag names its kind, up to its first digit: enough to tell a footer's block
// from a post's own tags.
constexpr std::size_t kTagKindMax = 40;
// A post's opening up to its number: what tells it from a notice that opens alike.
constexpr std::size_t kOpeningMax = 64;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The text from `at` up to the first digit, a line end, or `most` bytes.
std::string_view UpToDigit(std::string_view page, std::size_t at, std::size_t most)
{
    std::size_t end = at;
    while (end < page.size() && end - at < most && !IsDigit(page[end]) && page[end] != '\n' &&
           page[end] != '\r') {
        ++end;
    }
    return page.substr(at, end - at);
}

// A tag's kind: from its '<' up to its '>' or its first digit.
std::string_view TagKind(std::string_view page, std::size_t at)
{
    const std::string_view text = UpToDigit(page, at, kTagKindMax);
    const std::size_t close = text.find('>');
    return close == std::string_view::npos ? text : text.substr(0, close + 1);
}

// A tag that stands inside a text (a line break, a word's style, a link) opens no post,
// however often a line holds it.
bool InText(std::string_view tag)
{
    static constexpr std::string_view kInText[] = {
        "<br", "<b>",  "<b ", "<i>",     "<u>",    "<s>",  "<font", "<span",
        "<a ", "<img", "<em", "<strong", "<small", "<big", "<wbr",  "</"};
    return std::any_of(std::begin(kInText), std::end(kInText),
                       [&](std::string_view word) { return StartsWithIgnoringCase(tag, word); });
}

struct Page {
    std::string_view bytes;
    std::vector<std::string_view> lines;
    std::vector<std::size_t> posts;  // where each post's opening stands
};

class InlineFinder {
public:
    InlineFinder(const std::vector<std::string_view>& pages, bool utf8) : utf8_(utf8)
    {
        for (const std::string_view bytes : pages) {
            pages_.push_back({bytes, PageLinesOf(bytes), {}});
        }
    }

    std::vector<ProfileSuggestion> Run()
    {
        const std::optional<std::string> opening = SharedLineOpening();
        if (!opening) {
            return {};
        }
        ProfileSuggestion s;
        s.utf8 = utf8_;
        s.postsInLines = true;
        s.postMarker = Marker(*opening);
        if (s.postMarker.empty()) {
            return {};
        }
        for (Page& page : pages_) {
            for (std::size_t at = page.bytes.find(s.postMarker); at != std::string_view::npos;
                 at = page.bytes.find(s.postMarker, at + 1)) {
                page.posts.push_back(at);
            }
            if (page.posts.size() < 2) {
                return {};
            }
            s.reasons.postCounts.push_back(static_cast<std::int64_t>(page.posts.size()));
        }
        // Posts that never share a line are read as well by lines.
        std::int64_t sharing = 0;
        for (const Page& page : pages_) {
            sharing += LinesSharing(page, s.postMarker);
        }
        if (sharing == 0) {
            return {};
        }
        s.linesSharingPosts = LinesSharing(pages_[0], s.postMarker);
        std::vector<std::size_t> ends;
        if (!ChooseEnd(s, ends) || !ChooseIdentity(ends, s)) {
            return {};
        }
        ChooseHead(s);
        s.reasons.pagesCompared = static_cast<int>(pages_.size());
        return {std::move(s)};
    }

private:
    // The tag that opens a line and stands again inside it, on some page: the posts of
    // that line. Of those on every page, the one that stands most often.
    std::optional<std::string> SharedLineOpening() const
    {
        std::set<std::string_view> shared;
        for (const Page& page : pages_) {
            for (const std::string_view line : page.lines) {
                const std::size_t close = line.find('>');
                if (line.empty() || line.front() != '<' || close == std::string_view::npos ||
                    close + 1 > kTagKindMax) {
                    continue;
                }
                const std::string_view kind = line.substr(0, close + 1);
                if (!InText(kind) && line.find(kind, 1) != std::string_view::npos) {
                    shared.insert(kind);
                }
            }
        }
        std::optional<std::string> best;
        std::int64_t most = 0;
        for (const std::string_view kind : shared) {
            std::int64_t total = 0;
            bool everywhere = true;
            for (const Page& page : pages_) {
                std::int64_t count = 0;
                for (std::size_t at = page.bytes.find(kind); at != std::string_view::npos;
                     at = page.bytes.find(kind, at + 1)) {
                    ++count;
                }
                everywhere = everywhere && count > 1;
                total += count;
            }
            if (everywhere && total > most) {
                most = total;
                best = std::string(kind);
            }
        }
        return best;
    }

    // The posts' opening: what most places of `kind` share up to their number, without what
    // changes with how the page was saved; a notice that opens with the same tag differs.
    std::string Marker(const std::string& kind) const
    {
        std::map<std::string_view, std::int64_t> openings;
        for (const Page& page : pages_) {
            for (std::size_t at = page.bytes.find(kind); at != std::string_view::npos;
                 at = page.bytes.find(kind, at + 1)) {
                const std::string_view after = UpToDigit(page.bytes, at + kind.size(), kOpeningMax);
                ++openings[page.bytes.substr(at, kind.size() + after.size())];
            }
        }
        std::string_view best;
        std::int64_t most = 0;
        for (const auto& [opening, count] : openings) {
            if (count > most) {
                most = count;
                best = opening;
            }
        }
        return std::string(ValueCut(BeforeChangingPart(best), utf8_));
    }

    static std::int64_t LinesSharing(const Page& page, std::string_view marker)
    {
        std::int64_t lines = 0;
        for (const std::string_view line : page.lines) {
            const std::size_t first = line.find(marker);
            lines += first != std::string_view::npos &&
                             line.find(marker, first + 1) != std::string_view::npos
                         ? 1
                         : 0;
        }
        return lines;
    }

    // The first tag after the last post whose kind no other post holds, the same on every
    // page: the end block. `ends` gains where it stands on each page.
    bool ChooseEnd(ProfileSuggestion& s, std::vector<std::size_t>& ends) const
    {
        std::unordered_set<std::string_view> inPosts;
        for (const Page& page : pages_) {
            for (std::size_t at = page.bytes.find('<', page.posts.front());
                 at != std::string_view::npos && at < page.posts.back();
                 at = page.bytes.find('<', at + 1)) {
                inPosts.insert(TagKind(page.bytes, at));
            }
        }
        std::optional<std::string_view> end;
        for (const Page& page : pages_) {
            std::size_t at = page.bytes.find('<', page.posts.back() + s.postMarker.size());
            while (at != std::string_view::npos && inPosts.count(TagKind(page.bytes, at)) > 0) {
                at = page.bytes.find('<', at + 1);
            }
            if (at == std::string_view::npos || (end && *end != TagKind(page.bytes, at))) {
                return false;
            }
            end = TagKind(page.bytes, at);
            ends.push_back(at);
        }
        const std::string value(ValueCut(*end, utf8_));
        if (value.size() < 2) {
            return false;
        }
        s.endBlockLines = {value};
        s.footerText = ClosingTagsOf(pages_[0].bytes.substr(ends[0]));
        if (s.footerText.empty() || s.footerText.size() > kValueMax) {
            s.footerText = "</body></html>";
        }
        return true;
    }

    // Texts that stand once in every post, after its opening: the one whose number tells the
    // posts of a page apart, and the one a date with its time follows, in the posts' order.
    bool ChooseIdentity(const std::vector<std::size_t>& ends, ProfileSuggestion& s) const
    {
        struct Text {
            bool once = true;
            bool distinct = true;
            bool timed = true;
            std::size_t firstAt = 0;  // in the first post
        };
        std::map<std::string, Text> texts;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const Page& page = pages_[p];
            for (auto& [text, hits] : NumbersByText(page.lines, utf8_)) {
                Text& t = texts[std::string(text)];
                if (p == 0) {
                    t.firstAt = SIZE_MAX;
                }
                std::vector<int> inPost(page.posts.size());
                std::unordered_set<std::int64_t> values;
                for (const NumberHit& hit : hits) {
                    const auto at =
                        static_cast<std::size_t>(page.lines[hit.line].data() - page.bytes.data()) +
                        hit.offset;
                    const auto post = std::upper_bound(page.posts.begin(), page.posts.end(), at);
                    if (post == page.posts.begin() || at >= ends[p]) {
                        continue;
                    }
                    const auto index = static_cast<std::size_t>(post - page.posts.begin()) - 1;
                    // A text within the opening would cut it where it is found.
                    if (at < page.posts[index] + s.postMarker.size() + text.size()) {
                        continue;
                    }
                    ++inPost[index];
                    t.distinct = t.distinct && values.insert(hit.value).second;
                    const std::string_view rest = page.lines[hit.line].substr(hit.offset);
                    t.timed =
                        t.timed && DatingOf(rest.substr(0, rest.find('<'))) == Dating::WithTime;
                    if (p == 0 && index == 0) {
                        t.firstAt = at;
                    }
                }
                t.once = t.once &&
                         std::all_of(inPost.begin(), inPost.end(), [](int n) { return n == 1; });
            }
        }
        std::optional<std::pair<std::size_t, std::string>> number;
        std::optional<std::pair<std::size_t, std::string>> date;
        for (const auto& [text, t] : texts) {
            if (!t.once || t.firstAt == SIZE_MAX || ValueCut(text, utf8_).size() != text.size()) {
                continue;
            }
            if (t.distinct && !t.timed && (!number || t.firstAt < number->first)) {
                number = {t.firstAt, text};
            }
            if (t.timed && (!date || t.firstAt < date->first)) {
                date = {t.firstAt, text};
            }
        }
        // Every text must stand on every page: one a page lacks was never counted there.
        for (auto* chosen : {&number, &date}) {
            if (*chosen && !OnEveryPage(chosen->value().second)) {
                chosen->reset();
            }
        }
        if (!number) {
            return false;
        }
        s.idLineStarts = {number->second};
        if (date && date->first > number->first) {
            s.idLineStarts.push_back(date->second);
        } else if (date) {
            s.idLineStarts.insert(s.idLineStarts.begin(), date->second);
        }
        for (const std::string& start : s.idLineStarts) {
            const std::size_t at = pages_[0].bytes.find(start, pages_[0].posts.front());
            const std::string_view line = pages_[0].bytes.substr(at);
            s.reasons.sampleIdLines.emplace_back(ValueCut(
                line.substr(0, std::min(line.find('\n'), line.find('<', start.size()))), utf8_));
        }
        s.reasons.sampleIdLine = s.reasons.sampleIdLines.front();
        s.reasons.optionalLines = true;
        return true;
    }

    bool OnEveryPage(const std::string& text) const
    {
        return std::all_of(pages_.begin(), pages_.end(), [&](const Page& page) {
            return page.bytes.find(text, page.posts.front()) != std::string_view::npos;
        });
    }

    // The page head: the lines above the line of the first post.
    void ChooseHead(ProfileSuggestion& s) const
    {
        const Page& page = pages_[0];
        std::size_t first = 0;
        while (first < page.lines.size() &&
               static_cast<std::size_t>(page.lines[first].data() - page.bytes.data()) +
                       page.lines[first].size() <
                   page.posts.front()) {
            ++first;
        }
        SuggestHead(page.lines, first, utf8_, s);
    }

    std::vector<Page> pages_;
    bool utf8_;
};

}  // namespace

std::vector<ProfileSuggestion> FindPostsInLines(const std::vector<std::string_view>& pages,
                                                bool utf8)
{
    if (pages.empty()) {
        return {};
    }
    return InlineFinder(pages, utf8).Run();
}

}  // namespace tarvoli
