#include "logbuild/profile_suggestion.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "formats/identity_rule.h"
#include "formats/line_buffer.h"
#include "formats/line_pieces.h"
#include "formats/reading_rule.h"
#include "formats/text_encoding.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "logbuild/inline_post_finder.h"
#include "logbuild/post_survey.h"
#include "logbuild/suggestion_text.h"
#include "logbuild/thread_board_finder.h"
#include "words/common_words.h"
#include "words/dialog_words.h"
#include "words/ending_words.h"

namespace tarvoli {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool ContainsIgnoringCase(std::string_view text, std::string_view lowerWord)
{
    return FindIgnoringCase(text, lowerWord) != std::string_view::npos;
}

std::size_t DigitCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsDigit));
}

bool Asked(const SuggestionControl* control)
{
    return control != nullptr && control->Stopped();
}

// A page's line pieces as an update reads them (a CR LF a line feed), one after another;
// false when the page could not be read to its end or the suggestion was given up.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual bool ForEachPiece(const std::function<void(std::string_view)>& take) const = 0;
};

// How often, in pieces, a reading asks whether it is still wanted.
constexpr std::size_t kPiecesBetweenStops = 4096;

// A page held in memory by its caller.
class BytesSource : public PageSource {
public:
    BytesSource(std::string_view bytes, SuggestionControl* control)
        : bytes_(bytes), control_(control)
    {
    }
    bool ForEachPiece(const std::function<void(std::string_view)>& take) const override
    {
        LineBuffer read;
        std::size_t count = 0;
        for (std::size_t at = 0; at < bytes_.size();) {
            if (++count % kPiecesBetweenStops == 0 && Asked(control_)) {
                return false;
            }
            const LinePiece piece = FirstPiece(bytes_.substr(at));
            if (piece.CrLf()) {
                std::memcpy(read.bytes.data(), bytes_.data() + at, piece.size);
                read.bytes[piece.size] = '\n';
                take(std::string_view(read.bytes.data(), piece.size + 1));
            } else {
                take(bytes_.substr(at, piece.ReadLength()));
            }
            at += piece.End();
        }
        return true;
    }

private:
    std::string_view bytes_;
    SuggestionControl* control_;
};

// A saved page read through the file seam, as the update reads it.
class FileSource : public PageSource {
public:
    FileSource(FileSystem& fs, std::string path, SuggestionControl* control)
        : fs_(fs), path_(std::move(path)), control_(control)
    {
    }
    bool ForEachPiece(const std::function<void(std::string_view)>& take) const override
    {
        const auto file = fs_.OpenRead(path_);
        if (!file) {
            return false;
        }
        TextReader reader(*file);
        LineBuffer read;
        std::size_t count = 0;
        while (reader.ReadLine(read)) {
            if (++count % kPiecesBetweenStops == 0 && Asked(control_)) {
                return false;
            }
            take(read.view());
        }
        return !reader.Failed();
    }

private:
    FileSystem& fs_;
    std::string path_;
    SuggestionControl* control_;
};

// What of a page the analysis holds: the whole page while it is short; else its head and its
// end, each cut where a line begins, the lines between them read again only for counts.
constexpr std::size_t kHeadHeld = std::size_t{2} << 20;
constexpr std::size_t kEndHeld = std::size_t{1} << 20;

// The pieces held of a page, each with its line feed when it has one, one after another in
// one text, so that a piece costs its bytes and one offset. A run of pieces can be left out
// of the view for a while: the part of a post cut where the head ends, and the part of one
// where the end begins.
class PageLines {
public:
    // The next piece of the page. Past the head, only the last kEndHeld bytes are kept,
    // from a line's start.
    void Add(std::string_view piece)
    {
        if (endFrom_ == kNone && text_.size() >= kHeadHeld &&
            (text_.back() == '\n' || text_.size() >= kHeadHeld + kEndHeld)) {
            endFrom_ = size();
        }
        text_ += piece;
        starts_.push_back(text_.size());
        if (endFrom_ != kNone && text_.size() - starts_[endFrom_] > 2 * kEndHeld) {
            DropBeforeEnd();
        }
    }

    // Whether every piece of the page is held.
    bool Whole() const { return !skipped_; }
    // The first piece of the page's end, in the view without anything left out.
    std::size_t EndFrom() const { return endFrom_ == kNone ? size() : endFrom_; }

    std::size_t size() const { return starts_.size() - 1 - (hideTo_ - hideFrom_); }
    std::string_view operator[](std::size_t i) const
    {
        i = Held(i);
        return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }
    // The bytes of line `i`, to be changed in place.
    std::span<char> Bytes(std::size_t i)
    {
        i = Held(i);
        return {text_.data() + starts_[i], starts_[i + 1] - starts_[i]};
    }
    // Pieces [from, to) of those held are out of the view until the next Hide.
    void Hide(std::size_t from, std::size_t to)
    {
        hideFrom_ = 0;
        hideTo_ = 0;
        if (from < to) {
            hideFrom_ = from;
            hideTo_ = to;
        }
    }

private:
    static constexpr std::size_t kNone = SIZE_MAX;

    std::size_t Held(std::size_t i) const { return i < hideFrom_ ? i : i + (hideTo_ - hideFrom_); }

    // Keeps the end's last kEndHeld bytes, from the first line that starts within them, or
    // from a piece where a line goes on for longer.
    void DropBeforeEnd()
    {
        const std::size_t from = starts_[endFrom_];
        const std::size_t pieces = starts_.size() - 1;
        std::size_t keep = endFrom_;
        while (keep < pieces && text_.size() - starts_[keep] > kEndHeld) {
            ++keep;
        }
        std::size_t line = keep;
        while (line < pieces && text_[starts_[line] - 1] != '\n') {
            ++line;
        }
        keep = line < pieces ? line : keep;
        if (keep == endFrom_ || keep == pieces) {
            return;
        }
        const std::size_t cut = starts_[keep] - from;
        text_.erase(from, cut);
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(endFrom_) + 1,
                      starts_.begin() + static_cast<std::ptrdiff_t>(keep) + 1);
        for (std::size_t i = endFrom_ + 1; i < starts_.size(); ++i) {
            starts_[i] -= cut;
        }
        skipped_ = true;
    }

    // Never moved as it grows: what is not written to takes no memory.
    std::string text_ = [] {
        std::string text;
        text.reserve(kHeadHeld + 3 * kEndHeld + 2 * kLineMax);
        return text;
    }();
    std::vector<std::size_t> starts_{0};
    std::size_t endFrom_ = kNone;
    bool skipped_ = false;
    std::size_t hideFrom_ = 0;
    std::size_t hideTo_ = 0;
};

struct Page {
    PageLines lines;
    const PageSource* source = nullptr;
};

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Calls `letter` with each letter of the line's tag names ("DT" in "<DT>", "FORM" in "</FORM>").
template <typename Letter>
void ForEachTagNameLetter(std::span<char> line, Letter letter)
{
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '<') {
            continue;
        }
        std::size_t name = at + 1;
        if (name < line.size() && line[name] == '/') {
            ++name;
        }
        for (; name < line.size() && IsLetter(line[name]); ++name) {
            letter(line[name]);
        }
    }
}

// The line's tag names in upper or in lower case.
void FoldTagNames(std::span<char> line, bool upper)
{
    ForEachTagNameLetter(line, [&](char& c) {
        c = upper ? static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c) : AsciiLower(c);
    });
}

// What a page shows of itself as it is read: its pieces held as far as they are, whether it
// is UTF-8, and the case of most of its tags.
class PageReading {
public:
    explicit PageReading(PageLines& lines) : lines_(lines) {}

    void Add(std::string_view piece)
    {
        lines_.Add(piece);
        const std::span<char> held = lines_.Bytes(lines_.size() - 1);
        ForEachTagNameLetter(held, [&](char c) { (c <= 'Z' ? upper_ : lower_) += 1; });
        nonAscii_ = nonAscii_ || HasNonAscii(piece);
        if (!utf8_) {
            return;
        }
        // A character may go on into the next piece.
        std::string_view text = piece;
        std::string joined;
        if (!cut_.empty()) {
            joined = cut_ + std::string(piece);
            text = joined;
        }
        cut_.clear();
        while (!text.empty()) {
            if (static_cast<unsigned char>(text.front()) < 0x80) {
                text.remove_prefix(1);
                continue;
            }
            const Utf8Character c = ReadUtf8Character(text);
            if (c.cut) {
                cut_ = std::string(text);
                return;
            }
            if (c.length == 0) {
                utf8_ = false;
                return;
            }
            text.remove_prefix(c.length);
        }
    }

    bool Utf8() const { return utf8_ && cut_.empty(); }
    bool NonAscii() const { return nonAscii_; }
    bool TagsUpperCase() const { return upper_ > lower_; }

private:
    PageLines& lines_;
    std::int64_t upper_ = 0;
    std::int64_t lower_ = 0;
    bool nonAscii_ = false;
    bool utf8_ = true;
    std::string cut_;
};

constexpr auto kIdentityNear255 = static_cast<std::size_t>(kIdentityNearLength);

std::size_t DigitsOutsideTags(std::string_view line)
{
    std::size_t digits = 0;
    bool tag = false;
    for (const char c : line) {
        tag = c == '<' ? true : (c == '>' ? false : tag);
        digits += !tag && IsDigit(c) ? 1U : 0U;
    }
    return digits;
}

// A line of a form, a button or a link back to the live board, with little text of its own.
bool IsControlLine(std::string_view line)
{
    static constexpr std::string_view kControls[] = {"<form",   "</form",  "<input",   "<button",
                                                     "<select", "<option", "<textarea"};
    // Every word begins with '<', which is never a character's second byte: each is sought
    // only where a tag opens.
    bool control = false;
    bool anchor = false;
    for (std::size_t at = line.find('<'); at != std::string_view::npos && !control;
         at = line.find('<', at + 1)) {
        const std::string_view tag = line.substr(at);
        for (const std::string_view word : kControls) {
            control = control || StartsWithIgnoringCase(tag, word);
        }
        anchor = anchor || StartsWithIgnoringCase(tag, "<a ");
    }
    const bool liveLink =
        anchor && (ContainsIgnoringCase(line, ".cgi") || ContainsIgnoringCase(line, ".php"));
    if (!control && !liveLink) {
        return false;
    }
    std::size_t text = 0;
    bool inTag = false;
    for (const char c : WithoutLineEnd(line)) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag && c != ' ' && c != '\t' && c != '\r') {
            ++text;
        }
    }
    return text <= 24;
}

std::size_t CountIgnoringCase(std::string_view text, std::string_view lowerWord)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (ContainsIgnoringCase(text.substr(at, lowerWord.size()), lowerWord)) {
            ++count;
        }
    }
    return count;
}

// The tag names that the lines close without opening them: what the log's footer must close.
std::string ClosingTags(const PageLines& lines, std::size_t from)
{
    std::string rest;
    for (std::size_t i = from; i < lines.size(); ++i) {
        rest += lines[i];
    }
    return ClosingTagsOf(rest);
}

// The posts that one marker finds on a page.
struct Posts {
    std::vector<std::size_t> starts;  // the marker lines
    std::size_t lastEnd = 0;          // just after the last post: the end block's first line

    std::size_t EndOf(const Page& page, std::size_t post) const
    {
        (void)page;
        return post + 1 < starts.size() ? starts[post + 1] : lastEnd;
    }
};

// The longest page the finders of thread boards and of posts inside lines hold whole.
constexpr std::size_t kShortPageMax = std::size_t{4} << 20;

// The kinds of line tried as the marker, those that stand most often: a post's first line
// stands once a post, and lines that stand several times a post are tried first and found
// irregular at once.
constexpr std::size_t kMarkersTried = 16;
// The kinds of line counted at a time: a page's text makes a kind of most of its lines, and
// each holds its bytes.
constexpr std::size_t kKindsHeld = std::size_t{1} << 14;

struct Candidate {
    ProfileSuggestion suggestion;
    std::int64_t postCount = 0;
    std::size_t firstMarker = 0;  // on the first page
};

class Analysis {
public:
    // `foldUpper`: the case that the pages' tag names are read in, when they differ.
    Analysis(std::vector<Page> pages, bool utf8, std::optional<bool> foldUpper,
             SuggestionControl* control)
        : pages_(std::move(pages)), utf8_(utf8), foldUpper_(foldUpper), control_(control)
    {
    }

    // Every marker's profile, the best first, or why none would do.
    SuggestionsOutcome Run()
    {
        std::vector<Candidate> found;
        // Without a profile, what stopped the marker that would have been chosen.
        std::optional<std::pair<Rank, SuggestionFault>> failed;
        const std::optional<std::vector<std::string>> markers = MarkerCandidates();
        if (!markers || !CountMarkers(*markers)) {
            return Gone();
        }
        for (std::size_t m = 0; m < markers->size(); ++m) {
            if (Stopped()) {
                return SuggestionFault::Cancelled;
            }
            const std::string& marker = (*markers)[m];
            HideCutPosts(marker);
            std::vector<Posts> posts = PostsOf(marker);
            const std::vector<std::int64_t> counts = PostCounts(m, posts);
            Rank rank = RankOf(posts);
            rank.first = std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
            auto tried = Try(marker, std::move(posts));
            if (auto* candidate = std::get_if<Candidate>(&tried)) {
                candidate->postCount = rank.first;
                candidate->suggestion.reasons.postCounts = counts;
                found.push_back(std::move(*candidate));
            } else if (!failed || rank > failed->first) {
                failed = {rank, std::get<SuggestionFault>(tried)};
            }
        }
        if (Stopped()) {
            return SuggestionFault::Cancelled;
        }
        if (found.empty()) {
            return failed ? failed->second : SuggestionFault::NoRepeatedBlock;
        }
        std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
            return RankOf(a) > RankOf(b);
        });
        std::vector<ProfileSuggestion> suggestions;
        suggestions.reserve(found.size());
        for (Candidate& candidate : found) {
            suggestions.push_back(std::move(candidate.suggestion));
        }
        return suggestions;
    }

    // The page that could not be read again, after PageNotRead.
    std::size_t Unread() const { return unread_; }

private:
    // More posts first, then the marker that stands first on the first page.
    using Rank = std::pair<std::int64_t, std::int64_t>;
    static Rank RankOf(const Candidate& candidate)
    {
        return {candidate.postCount, -static_cast<std::int64_t>(candidate.firstMarker)};
    }
    static Rank RankOf(const std::vector<Posts>& posts)
    {
        std::int64_t count = 0;
        for (const Posts& found : posts) {
            count += static_cast<std::int64_t>(found.starts.size());
        }
        const std::size_t first =
            posts.front().starts.empty() ? SIZE_MAX / 2 : posts.front().starts.front();
        return {count, -static_cast<std::int64_t>(first)};
    }

    bool Stopped() const { return Asked(control_); }

    SuggestionFault Gone() const
    {
        return Stopped() ? SuggestionFault::Cancelled : SuggestionFault::PageNotRead;
    }

    // Calls `take` with each line piece of page `p` and its index: the held ones, or those of
    // a page held in part, read again. False when it could not be read again, or was stopped.
    template <typename Take>
    bool ForEachLine(std::size_t p, Take take)
    {
        const Page& page = pages_[p];
        if (page.lines.Whole()) {
            for (std::size_t i = 0; i < page.lines.size(); ++i) {
                if (i % kPiecesBetweenStops == 0 && Stopped()) {
                    return false;
                }
                take(page.lines[i], i);
            }
            return true;
        }
        std::size_t i = 0;
        LineBuffer folded;
        const bool read = page.source->ForEachPiece([&](std::string_view piece) {
            if (foldUpper_) {
                folded.Assign(piece);
                FoldTagNames({folded.bytes.data(), folded.length}, *foldUpper_);
                piece = folded.view();
            }
            take(piece, i++);
        });
        if (!read) {
            unread_ = p;
        }
        return read;
    }

    // How many lines begin with each marker on each page held in part.
    bool CountMarkers(const std::vector<std::string>& markers)
    {
        counts_.assign(markers.size(), std::vector<std::int64_t>(pages_.size()));
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            if (pages_[p].lines.Whole()) {
                continue;
            }
            const bool read = ForEachLine(p, [&](std::string_view line, std::size_t) {
                for (std::size_t m = 0; m < markers.size(); ++m) {
                    const std::string_view marker = markers[m];
                    if (!line.empty() && !marker.empty() && line.front() == marker.front() &&
                        line.starts_with(marker)) {
                        ++counts_[m][p];
                    }
                }
            });
            if (!read) {
                return false;
            }
        }
        return true;
    }

    // The posts marker `m` finds on each page: on a page held in part, as counted over all of it.
    std::vector<std::int64_t> PostCounts(std::size_t m, const std::vector<Posts>& posts) const
    {
        std::vector<std::int64_t> counts;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            counts.push_back(pages_[p].lines.Whole()
                                 ? static_cast<std::int64_t>(posts[p].starts.size())
                                 : counts_[m][p]);
        }
        return counts;
    }

    // On a page held by its head and its end, the post cut where the head ends and the one
    // cut where the end begins are left out: the posts seen are whole.
    void HideCutPosts(std::string_view marker)
    {
        for (Page& page : pages_) {
            PageLines& lines = page.lines;
            lines.Hide(0, 0);
            if (lines.Whole()) {
                continue;
            }
            const std::size_t end = lines.EndFrom();
            std::optional<std::size_t> lastInHead;
            for (std::size_t i = 0; i < end; ++i) {
                if (lines[i].starts_with(marker)) {
                    lastInHead = i;
                }
            }
            for (std::size_t i = end; lastInHead && i < lines.size(); ++i) {
                if (lines[i].starts_with(marker)) {
                    lines.Hide(*lastInHead, i);
                    break;
                }
            }
        }
    }

    // The lines of each page that begin with `marker`, in one pass.
    std::vector<Posts> PostsOf(std::string_view marker) const
    {
        std::vector<Posts> posts(pages_.size());
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const auto& lines = pages_[p].lines;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string_view line = lines[i];
                // The first byte tells most lines apart without a call.
                if (!marker.empty() && (line.empty() || line.front() != marker.front())) {
                    continue;
                }
                if (line.starts_with(marker)) {
                    posts[p].starts.push_back(i);
                }
            }
        }
        return posts;
    }

    // The shared beginnings of the kinds of line that every page has and one page has twice,
    // read in one pass; only the few that stand most often are tried, each of them a pass
    // over the pages, so that the time grows with the page, not with the kinds of its lines.
    // A row of an index of links or a line of a form never begins a post. The table of kinds
    // is bounded: when it is full the rarest go, which a post's first line, standing once a
    // post, never is.
    // Nothing when a page could not be read again.
    std::optional<std::vector<std::string>> MarkerCandidates()
    {
        // Each kind holds its own bytes: a page held in part is read again for them. Its key
        // is its beginning, which every line of the kind shares.
        struct Kind {
            std::vector<std::int64_t> counts;
            std::int64_t total = 0;
            std::string shared;
            std::size_t first = 0;  // on the first page
        };
        std::unordered_map<std::string_view, Kind> kinds;
        const auto dropRarest = [&kinds] {
            for (std::int64_t rare = 1; kinds.size() > kKindsHeld / 2; ++rare) {
                std::erase_if(kinds,
                              [rare](const auto& kind) { return kind.second.total <= rare; });
            }
        };
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const bool read = ForEachLine(p, [&](std::string_view line, std::size_t i) {
                const std::string_view kind = KindOf(line);
                if (kind.empty()) {
                    return;
                }
                auto [at, added] = kinds.try_emplace(kind);
                if (added) {
                    auto node = kinds.extract(at);
                    Kind& k = node.mapped();
                    k.counts.resize(pages_.size());
                    k.shared = line;
                    k.first = p == 0 ? i : SIZE_MAX;
                    node.key() = std::string_view(k.shared).substr(0, kind.size());
                    at = kinds.insert(std::move(node)).position;
                } else {
                    at->second.shared.resize(SharedBeginning(at->second.shared, line).size());
                }
                Kind& k = at->second;
                ++k.counts[p];
                ++k.total;
                if (kinds.size() > kKindsHeld) {
                    dropRarest();
                }
            });
            if (!read) {
                return std::nullopt;
            }
        }
        std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::string>> ranked;
        for (const auto& [kind, k] : kinds) {
            if (*std::min_element(k.counts.begin(), k.counts.end()) < 1 ||
                *std::max_element(k.counts.begin(), k.counts.end()) < 2) {
                continue;
            }
            if (LineBegins(kind, "<a href", true) || LineBegins(kind, "<form", true) ||
                LineBegins(kind, "<input", true)) {
                continue;
            }
            std::string marker = MarkerOf(k.shared, utf8_);
            if (!marker.empty()) {
                const std::int64_t total =
                    std::accumulate(k.counts.begin(), k.counts.end(), std::int64_t{0});
                ranked.emplace_back(
                    std::pair{total, -static_cast<std::int64_t>(std::min(k.first, SIZE_MAX / 2))},
                    std::move(marker));
            }
        }
        std::sort(ranked.begin(), ranked.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        std::set<std::string> markers;
        for (auto& [rank, marker] : ranked) {
            if (markers.size() == kMarkersTried) {
                break;
            }
            markers.insert(std::move(marker));
        }
        return std::vector<std::string>(markers.begin(), markers.end());
    }

    std::variant<Candidate, SuggestionFault> Try(const std::string& marker,
                                                 std::vector<Posts> posts) const
    {
        std::int64_t total = 0;
        std::size_t most = 0;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            if (posts[p].starts.empty()) {
                return SuggestionFault::NoRepeatedBlock;
            }
            total += static_cast<std::int64_t>(posts[p].starts.size());
            most = std::max(most, posts[p].starts.size());
        }
        if (most < 2 || !Regular(posts)) {
            return SuggestionFault::NoRepeatedBlock;
        }
        if (!FindLastPostEnds(posts)) {
            return SuggestionFault::NoEndBlock;
        }
        Candidate candidate;
        ProfileSuggestion& s = candidate.suggestion;
        s.utf8 = utf8_;
        s.postMarker = marker;
        s.reasons.pagesCompared = static_cast<int>(pages_.size());
        for (const Posts& found : posts) {
            s.reasons.postCounts.push_back(static_cast<std::int64_t>(found.starts.size()));
        }
        if (!ChooseIdentity(posts, s)) {
            return SuggestionFault::NoIdLine;
        }
        if (!ChooseEndBlock(posts, s)) {
            return SuggestionFault::NoEndBlock;
        }
        if (s.idLineStarts.empty()) {
            ChooseDroppedLines(posts, s);
            // When the board deletes the log's newest post, the update looks for the log's
            // other posts by the identity lines it counts as kept: they always are.
            const std::int32_t last = *std::max_element(s.idLines.begin(), s.idLines.end());
            s.keptLines = std::max(s.keptLines, last - 1);
        } else {
            ChooseDropStarts(posts, s);
        }
        ChooseHead(posts, s);
        s.footerText = ClosingTags(pages_[0].lines, posts[0].lastEnd);
        if (s.footerText.empty() || s.footerText.size() > kValueMax) {
            s.footerText = "</body></html>";
        }
        candidate.postCount = total;
        candidate.firstMarker = posts[0].starts.front();
        return candidate;
    }

    // What a post looks like apart from its text: the kinds of its second and last lines.
    std::string ShapeOf(const Page& page, std::size_t start, std::size_t end) const
    {
        std::string shape(end - start > 1 ? KindOf(page.lines[start + 1]) : "-");
        shape += '\n';
        shape += KindOf(page.lines[end - 1]);
        return shape;
    }

    // One marker line to a post: neighbouring posts look alike. A line that stands several
    // times in each post makes posts that take turns in their shapes.
    bool Regular(const std::vector<Posts>& posts) const
    {
        std::int64_t pairs = 0;
        std::int64_t alike = 0;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const auto& starts = posts[p].starts;
            for (std::size_t i = 0; i + 2 < starts.size(); ++i) {
                ++pairs;
                alike += ShapeOf(pages_[p], starts[i], starts[i + 1]) ==
                                 ShapeOf(pages_[p], starts[i + 1], starts[i + 2])
                             ? 1
                             : 0;
            }
        }
        return pairs == 0 || alike * 2 >= pairs || EndAlike(posts);
    }

    // Every post but the last ends with a line of one kind: posts with lines that others
    // lack still end alike, where a line standing several times in a post would not.
    bool EndAlike(const std::vector<Posts>& posts) const
    {
        std::optional<std::string_view> kind;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const auto& starts = posts[p].starts;
            for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
                const std::string_view last = KindOf(pages_[p].lines[starts[i + 1] - 1]);
                if (last.empty() || (kind && *kind != last)) {
                    return false;
                }
                kind = last;
            }
        }
        return kind.has_value();
    }

    // Where the last post of each page ends, judged by the posts before it: by the kind of
    // line they all end with, else by the length they all have, else at the first line of
    // a kind that no post holds.
    bool FindLastPostEnds(std::vector<Posts>& posts) const
    {
        std::optional<std::string_view> lastKind;
        bool sameLastKind = true;
        std::size_t shortest = SIZE_MAX;
        std::optional<std::size_t> length;
        bool sameLength = true;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const auto& starts = posts[p].starts;
            for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
                const std::size_t n = starts[i + 1] - starts[i];
                const std::string_view kind = KindOf(pages_[p].lines[starts[i + 1] - 1]);
                sameLastKind = sameLastKind && (!lastKind || *lastKind == kind);
                lastKind = kind;
                sameLength = sameLength && (!length || *length == n);
                length = n;
                shortest = std::min(shortest, n);
            }
        }
        if (!length) {
            return false;
        }
        // The kinds of the posts' lines, read only where neither their last kind nor their
        // length tells where the last post ends.
        std::unordered_set<std::string_view> kinds;
        bool kindsRead = false;
        const auto postKinds = [&] {
            for (std::size_t p = 0; !kindsRead && p < pages_.size(); ++p) {
                const auto& starts = posts[p].starts;
                for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
                    for (std::size_t l = starts[i] + 1; l < starts[i + 1]; ++l) {
                        kinds.insert(KindOf(pages_[p].lines[l]));
                    }
                }
            }
            kindsRead = true;
            return &kinds;
        };
        // The kind ends a post where it first stands from some line on, the same in every post.
        std::size_t from = 0;
        const auto firstOfKind = [&](const Page& page, std::size_t start, std::size_t end) {
            for (std::size_t l = start + from; l < end; ++l) {
                if (KindOf(page.lines[l]) == *lastKind) {
                    return l;
                }
            }
            return end;
        };
        const auto endsEveryPost = [&] {
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                const auto& starts = posts[p].starts;
                for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
                    if (firstOfKind(pages_[p], starts[i], starts[i + 1]) + 1 != starts[i + 1]) {
                        return false;
                    }
                }
            }
            return true;
        };
        if (sameLastKind) {
            from = std::min<std::size_t>(1, shortest - 1);
            while (from < shortest && !endsEveryPost()) {
                ++from;
            }
            sameLastKind = from < shortest;
        }
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const Page& page = pages_[p];
            const std::size_t start = posts[p].starts.back();
            std::size_t end = page.lines.size();
            if (sameLastKind) {
                end = firstOfKind(page, start, page.lines.size()) + 1;
            } else if (sameLength) {
                end = start + *length;
            } else {
                for (std::size_t l = start + shortest; l < page.lines.size(); ++l) {
                    if (postKinds()->count(KindOf(page.lines[l])) == 0) {
                        end = l;
                        break;
                    }
                }
            }
            if (end >= page.lines.size()) {
                return false;
            }
            posts[p].lastEnd = end;
        }
        return true;
    }

    std::size_t ShortestPost(const std::vector<Posts>& posts) const
    {
        std::size_t shortest = SIZE_MAX;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (std::size_t i = 0; i < posts[p].starts.size(); ++i) {
                shortest = std::min(shortest, posts[p].EndOf(pages_[p], i) - posts[p].starts[i]);
            }
        }
        return shortest;
    }

    // One line at a fixed place where posts have their lines alike up to it; else several
    // lines at fixed places together; else, when posts have lines that others lack, the
    // lines found by how they begin.
    bool ChooseIdentity(const std::vector<Posts>& posts, ProfileSuggestion& s) const
    {
        const bool single = ChooseIdLine(posts, s);
        if (single && s.idLines.size() > 1) {
            // The number with its time or day: a board that gave a deleted post's number again
            // shows it as a pair of posts that the number matches and the other line tells apart.
            const std::optional<std::size_t> partner =
                ReusedNumberPartner(posts, static_cast<std::size_t>(s.idLines.front()) - 1);
            s.reasons.numberReused =
                partner && std::find(s.idLines.begin(), s.idLines.end(),
                                     static_cast<std::int32_t>(*partner + 1)) != s.idLines.end();
            return true;
        }
        const std::optional<std::size_t> partner =
            single ? ReusedNumberPartner(posts, static_cast<std::size_t>(s.idLines.back()) - 1)
                   : std::nullopt;
        if (single && !partner && KindsAlike(posts, static_cast<std::size_t>(s.idLines.back()))) {
            return true;
        }
        if (partner && ChooseIdLineWith(posts, *partner, s)) {
            return true;
        }
        if (!single && ChooseIdLines(posts, s)) {
            return true;
        }
        if (!ChooseIdStarts(posts, s)) {
            return single;
        }
        if (partner) {
            const std::string_view line = LineOf(0, posts[0].starts.front(), *partner);
            s.reasons.numberReused =
                std::any_of(s.idLineStarts.begin(), s.idLineStarts.end(),
                            [&](const std::string& start) { return StartsWith(line, start); });
        }
        return true;
    }

    // The pairs of posts on two pages that the post's line `at` (0-based) matches.
    struct Match {
        std::size_t p, startP, q, startQ;
    };
    std::vector<Match> MatchesBy(const std::vector<Posts>& posts, std::size_t at) const
    {
        std::vector<Match> matches;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (std::size_t q = p + 1; q < pages_.size(); ++q) {
                std::unordered_map<std::string_view, std::size_t> onQ;
                for (const std::size_t start : posts[q].starts) {
                    onQ.emplace(LineOf(q, start, at), start);
                }
                for (const std::size_t start : posts[p].starts) {
                    const auto found = onQ.find(LineOf(p, start, at));
                    if (found != onQ.end()) {
                        matches.push_back({p, start, q, found->second});
                    }
                }
            }
        }
        return matches;
    }

    // A line that posts matched by line `at` share but for a few pairs: those pairs are two
    // posts, a deleted one and a new one that the board gave its number, which that line
    // tells apart. Lines with a digit in every post first (a date), then the earliest.
    std::optional<std::size_t> ReusedNumberPartner(const std::vector<Posts>& posts,
                                                   std::size_t at) const
    {
        const std::vector<Match> matches = MatchesBy(posts, at);
        const std::size_t shortest = ShortestPost(posts);
        std::optional<std::size_t> best;
        bool bestDigits = false;
        for (std::size_t other = 0; other < shortest; ++other) {
            if (other == at) {
                continue;
            }
            std::int64_t equal = 0;
            std::int64_t differ = 0;
            for (const Match& m : matches) {
                (LineOf(m.p, m.startP, other) == LineOf(m.q, m.startQ, other) ? equal : differ) +=
                    1;
            }
            // Nearly every other pair alike: a line that changes between saves is no help.
            if (differ == 0 || equal < 2 || equal < 3 * differ) {
                continue;
            }
            bool digits = true;
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                for (const std::size_t start : posts[p].starts) {
                    digits = digits && DigitCount(LineOf(p, start, other)) > 0;
                }
            }
            if (!best || (digits && !bestDigits)) {
                best = other;
                bestDigits = digits;
            }
        }
        return best;
    }

    // The chosen line together with line `partner` (0-based), when posts have their lines
    // alike up to both.
    bool ChooseIdLineWith(const std::vector<Posts>& posts, std::size_t partner,
                          ProfileSuggestion& s) const
    {
        const std::size_t at = static_cast<std::size_t>(s.idLines.back()) - 1;
        const std::vector<std::size_t> chosen = {std::min(at, partner), std::max(at, partner)};
        if (!KindsAlike(posts, chosen.back() + 1)) {
            return false;
        }
        std::vector<std::vector<std::vector<std::string_view>>> identities(pages_.size());
        bool digits = true;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (const std::size_t start : posts[p].starts) {
                auto& identity = identities[p].emplace_back();
                for (const std::size_t line : chosen) {
                    identity.push_back(LineOf(p, start, line));
                    digits = digits && DigitCount(identity.back()) > 0;
                }
            }
        }
        s.idLines.clear();
        s.reasons.sampleIdLines.clear();
        for (const std::size_t line : chosen) {
            s.idLines.push_back(static_cast<std::int32_t>(line + 1));
            s.reasons.sampleIdLines.emplace_back(
                WithoutLineEnd(LineOf(0, posts[0].starts.front(), line)));
        }
        s.reasons.sampleIdLine = s.reasons.sampleIdLines.front();
        s.reasons.idLineHasDigits = digits;
        s.reasons.postsOnSeveralPages = SharedIdentities(identities).value_or(0);
        s.reasons.numberReused = true;
        return true;
    }

    // The post's line at `at` (0-based), the marker line 0.
    std::string_view LineOf(std::size_t p, std::size_t start, std::size_t at) const
    {
        return pages_[p].lines[start + at];
    }

    // Whether the first `count` lines of every post are of one kind each.
    bool KindsAlike(const std::vector<Posts>& posts, std::size_t count) const
    {
        for (std::size_t at = 0; at < count; ++at) {
            std::optional<std::string_view> kind;
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                for (const std::size_t start : posts[p].starts) {
                    const std::string_view k = KindOf(LineOf(p, start, at));
                    if (kind && *kind != k) {
                        return false;
                    }
                    kind = k;
                }
            }
        }
        return true;
    }

    // How many identities of one page stand on a later page too; nullopt when one page
    // holds an identity twice.
    std::optional<std::int64_t> SharedIdentities(
        const std::vector<std::vector<std::vector<std::string_view>>>& identities) const
    {
        std::vector<std::set<std::vector<std::string_view>>> seen(identities.size());
        for (std::size_t p = 0; p < identities.size(); ++p) {
            for (const auto& identity : identities[p]) {
                if (!seen[p].insert(identity).second) {
                    return std::nullopt;
                }
            }
        }
        std::int64_t shared = 0;
        for (std::size_t p = 0; p < seen.size(); ++p) {
            for (std::size_t q = p + 1; q < seen.size(); ++q) {
                for (const auto& identity : seen[p]) {
                    shared += static_cast<std::int64_t>(seen[q].count(identity));
                }
            }
        }
        return shared;
    }

    // Two to four lines at fixed places that together are unique on each page, where no
    // one line is: lines with digits first, as few as will do, then the most posts found
    // again on another page, then the earliest.
    bool ChooseIdLines(const std::vector<Posts>& posts, ProfileSuggestion& s) const
    {
        const std::size_t shortest = ShortestPost(posts);
        // Only lines that tell posts apart by a number, and hold it within the bytes that
        // are compared, are worth combining: a subject or a name never is.
        std::vector<std::size_t> withDigits;
        for (std::size_t at = 0; at < shortest; ++at) {
            bool digits = true;
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                for (const std::size_t start : posts[p].starts) {
                    const std::string_view line = LineOf(p, start, at);
                    digits = digits && DigitsOutsideTags(line) > 0 &&
                             line.size() < kIdentityNear255 && line.back() == '\n';
                }
            }
            if (digits) {
                withDigits.push_back(at);
            }
        }
        for (const auto* positions : {&withDigits}) {
            for (std::size_t size = 2; size <= static_cast<std::size_t>(kIdentityLinesMax);
                 ++size) {
                std::optional<std::pair<std::int64_t, std::vector<std::size_t>>> best;
                ForEachChoice(*positions, size, [&](const std::vector<std::size_t>& chosen) {
                    if (Stopped() || !KindsAlike(posts, chosen.back() + 1)) {
                        return;
                    }
                    std::vector<std::vector<std::vector<std::string_view>>> identities(
                        pages_.size());
                    for (std::size_t p = 0; p < pages_.size(); ++p) {
                        for (const std::size_t start : posts[p].starts) {
                            auto& identity = identities[p].emplace_back();
                            for (const std::size_t at : chosen) {
                                identity.push_back(LineOf(p, start, at));
                            }
                        }
                    }
                    const auto shared = SharedIdentities(identities);
                    if (shared && (!best || *shared > best->first)) {
                        best = {{*shared, chosen}};
                    }
                });
                if (!best) {
                    continue;
                }
                s.idLines.clear();
                s.reasons.sampleIdLines.clear();
                for (const std::size_t at : best->second) {
                    s.idLines.push_back(static_cast<std::int32_t>(at + 1));
                    s.reasons.sampleIdLines.emplace_back(
                        WithoutLineEnd(LineOf(0, posts[0].starts.front(), at)));
                }
                s.reasons.sampleIdLine = s.reasons.sampleIdLines.front();
                s.reasons.idLineHasDigits = positions == &withDigits;
                s.reasons.postsOnSeveralPages = best->first;
                s.reasons.idLineRepeats = true;
                return true;
            }
        }
        return false;
    }

    // Calls `take` with every choice of `size` of `from`, in order, the earliest first.
    template <typename Take>
    static void ForEachChoice(const std::vector<std::size_t>& from, std::size_t size, Take take)
    {
        if (from.size() < size) {
            return;
        }
        std::vector<std::size_t> index(size);
        for (std::size_t i = 0; i < size; ++i) {
            index[i] = i;
        }
        std::vector<std::size_t> chosen(size);
        for (;;) {
            for (std::size_t i = 0; i < size; ++i) {
                chosen[i] = from[index[i]];
            }
            take(chosen);
            std::size_t i = size;
            while (i > 0 && index[i - 1] == from.size() - size + i - 1) {
                --i;
            }
            if (i == 0) {
                return;
            }
            ++index[i - 1];
            for (std::size_t j = i; j < size; ++j) {
                index[j] = index[j - 1] + 1;
            }
        }
    }

    // The kinds of line after the marker that every post has exactly once, with a digit in
    // every post (a number, a date) and no form: found by how they begin, in the order of
    // the first post, they are unique together on each page.
    bool ChooseIdStarts(const std::vector<Posts>& posts, ProfileSuggestion& s) const
    {
        std::vector<std::string_view> order;
        std::unordered_map<std::string_view, bool> fits;  // a kind of the first post's lines
        {
            const std::size_t start = posts[0].starts.front();
            const std::size_t end = posts[0].EndOf(pages_[0], 0);
            for (std::size_t l = start + 1; l < end; ++l) {
                const std::string_view kind = KindOf(pages_[0].lines[l]);
                if (!kind.empty() && fits.emplace(kind, true).second) {
                    order.push_back(kind);
                }
            }
        }
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (std::size_t i = 0; i < posts[p].starts.size(); ++i) {
                std::unordered_map<std::string_view, int> count;
                for (std::size_t l = posts[p].starts[i] + 1; l < posts[p].EndOf(pages_[p], i);
                     ++l) {
                    const std::string_view line = pages_[p].lines[l];
                    const std::string_view kind = KindOf(line);
                    auto found = fits.find(kind);
                    if (found == fits.end()) {
                        continue;
                    }
                    ++count[kind];
                    if (IsControlLine(line) || DigitCount(line) == 0 || !StartsWith(line, kind)) {
                        found->second = false;
                    }
                }
                for (auto& [kind, fit] : fits) {
                    fit = fit && count[kind] == 1;
                }
            }
        }
        std::vector<std::string> starts;
        for (const std::string_view kind : order) {
            if (fits[kind] && ValueCut(kind, utf8_).size() == kind.size() &&
                starts.size() < static_cast<std::size_t>(kIdentityLinesMax)) {
                starts.emplace_back(kind);
            }
        }
        if (starts.empty()) {
            return false;
        }
        // As an update finds them: each the first line after the one before that begins so.
        std::vector<std::vector<std::vector<std::string_view>>> identities(pages_.size());
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (std::size_t i = 0; i < posts[p].starts.size(); ++i) {
                auto& identity = identities[p].emplace_back();
                for (std::size_t l = posts[p].starts[i] + 1;
                     l < posts[p].EndOf(pages_[p], i) && identity.size() < starts.size(); ++l) {
                    if (StartsWith(pages_[p].lines[l], starts[identity.size()])) {
                        identity.push_back(pages_[p].lines[l]);
                    }
                }
                if (identity.size() < starts.size()) {
                    return false;
                }
            }
        }
        const auto shared = SharedIdentities(identities);
        if (!shared) {
            return false;
        }
        s.idLines.clear();
        s.idLineStarts = starts;
        s.reasons.sampleIdLines.clear();
        for (const std::string_view line : identities[0].front()) {
            s.reasons.sampleIdLines.emplace_back(WithoutLineEnd(line));
        }
        s.reasons.sampleIdLine = s.reasons.sampleIdLines.front();
        s.reasons.idLineHasDigits = true;
        s.reasons.idLineRepeats = false;
        s.reasons.optionalLines = true;
        s.reasons.postsOnSeveralPages = *shared;
        return true;
    }

    // Form and button lines wherever they stand in a post: dropped by how they begin, up to
    // the tag's name, when no other line of a post begins so and the forms close in them.
    void ChooseDropStarts(const std::vector<Posts>& posts, ProfileSuggestion& s) const
    {
        std::vector<std::string> starts;
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (std::size_t i = 0; i < posts[p].starts.size(); ++i) {
                for (std::size_t l = posts[p].starts[i] + 1; l < posts[p].EndOf(pages_[p], i);
                     ++l) {
                    const std::string_view line = pages_[p].lines[l];
                    if (!IsControlLine(line)) {
                        continue;
                    }
                    const std::string start = TagNameStart(line);
                    if (start.empty()) {
                        return;
                    }
                    if (std::find(starts.begin(), starts.end(), start) == starts.end()) {
                        starts.push_back(start);
                    }
                }
            }
        }
        if (starts.empty() || starts.size() > static_cast<std::size_t>(kDropStartsMax)) {
            return;
        }
        const auto dropped = [&](std::string_view line) {
            return std::any_of(starts.begin(), starts.end(),
                               [&](const std::string& start) { return StartsWith(line, start); });
        };
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            for (std::size_t i = 0; i < posts[p].starts.size(); ++i) {
                std::string run;
                for (std::size_t l = posts[p].starts[i] + 1; l < posts[p].EndOf(pages_[p], i);
                     ++l) {
                    const std::string_view line = pages_[p].lines[l];
                    if (!dropped(line)) {
                        continue;
                    }
                    if (!IsControlLine(line)) {
                        return;
                    }
                    run += line;
                }
                if (CountIgnoringCase(run, "<form") != CountIgnoringCase(run, "</form")) {
                    return;
                }
            }
        }
        s.dropLineStarts = starts;
        s.reasons.formsDropped = true;
    }

    // The line's first tag up to the end of its name: "<FORM", "</FORM".
    static std::string TagNameStart(std::string_view line)
    {
        std::size_t end = 0;
        if (end < line.size() && line[end] == '<') {
            ++end;
        } else {
            return {};
        }
        if (end < line.size() && line[end] == '/') {
            ++end;
        }
        const std::size_t name = end;
        while (end < line.size() &&
               ((line[end] >= 'a' && line[end] <= 'z') || (line[end] >= 'A' && line[end] <= 'Z'))) {
            ++end;
        }
        return end > name ? std::string(line.substr(0, end)) : std::string();
    }

    // The line of a post unique on each page and the same on every page that shows the post:
    // of those, the one that holds the most digits in every post (a number with its date
    // beats a number alone), the earliest of equals.
    bool ChooseIdLine(const std::vector<Posts>& posts, ProfileSuggestion& s) const
    {
        struct Line {
            std::int32_t position = 0;
            std::int64_t shared = 0;
            std::size_t digits = 0;
            bool time = false;
            bool day = false;
        };
        std::vector<Line> unique;
        const std::size_t shortest = ShortestPost(posts);
        std::optional<std::size_t> dayLine;   // a line of every post with a date, the first
        std::optional<std::size_t> timeLine;  // the same with a time
        for (std::size_t at = 0; at < shortest; ++at) {
            std::vector<std::unordered_set<std::string_view>> seen(pages_.size());
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                seen[p].reserve(posts[p].starts.size());
            }
            bool isUnique = true;
            bool near255 = false;
            std::size_t digits = SIZE_MAX;
            Dating dating = Dating::WithTime;
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                for (const std::size_t start : posts[p].starts) {
                    const std::string_view line = pages_[p].lines[start + at];
                    isUnique = seen[p].insert(line).second && isUnique;
                    digits = std::min(digits, DigitsOutsideTags(line));
                    dating = std::min(dating, DatingOf(line));
                    near255 = near255 || line.size() >= kIdentityNear255 || line.back() != '\n';
                }
            }
            if (dating >= Dating::Day && !dayLine) {
                dayLine = at;
            }
            if (dating == Dating::WithTime && !timeLine && !near255) {
                timeLine = at;
            }
            // What is compared must be all there: a line near 255 bytes loses what follows.
            // A subject or a name alone is never an identity.
            if (!isUnique || near255 || digits == 0) {
                continue;
            }
            std::int64_t shared = 0;
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                for (std::size_t q = p + 1; q < pages_.size(); ++q) {
                    for (const std::string_view line : seen[p]) {
                        shared += static_cast<std::int64_t>(seen[q].count(line));
                    }
                }
            }
            unique.push_back({static_cast<std::int32_t>(at + 1), shared, digits,
                              dating == Dating::WithTime, dating == Dating::Day});
        }
        if (unique.empty()) {
            return false;
        }
        // A number alone would take a new post for a deleted one that the board gave its number:
        // without a time to tell them apart, the lines from the number to the day do, together.
        // With a time, the number and the time together; with a day only, every line from the
        // number to the day.
        const bool timed =
            std::any_of(unique.begin(), unique.end(), [](const Line& line) { return line.time; });
        const auto first = static_cast<std::size_t>(unique.front().position);
        const std::optional<std::size_t> dated = timeLine ? timeLine : dayLine;
        if (!timed && dated && *dated + 1 > first &&
            *dated + 1 - first < static_cast<std::size_t>(kIdentityLinesMax)) {
            s.idLines = {static_cast<std::int32_t>(first)};
            for (std::size_t at = first + 1; at <= *dated + 1; ++at) {
                if (timeLine && at != *dated + 1) {
                    continue;
                }
                s.idLines.push_back(static_cast<std::int32_t>(at));
            }
            s.reasons.postsOnSeveralPages = unique.front().shared;
            s.reasons.numberWithDate = true;
            s.reasons.idLineRepeats = true;
            s.reasons.idLineHasDigits = true;
            s.reasons.sampleIdLines.clear();
            for (const std::int32_t at : s.idLines) {
                s.reasons.sampleIdLines.emplace_back(WithoutLineEnd(
                    pages_[0].lines[posts[0].starts.front() + static_cast<std::size_t>(at) - 1]));
            }
            s.reasons.sampleIdLine = s.reasons.sampleIdLines.back();
            return true;
        }
        if (timed) {
            std::erase_if(unique, [](const Line& line) { return !line.time; });
        }
        s.reasons.numberAlone = !timed && !dated;
        // A day without a time is never an identity alone: two posts of one day share it.
        std::erase_if(unique, [](const Line& line) { return line.day; });
        if (unique.empty()) {
            return false;
        }
        // A line that changes between saves finds fewer posts again than one that does not.
        std::int64_t mostShared = 0;
        for (const Line& line : unique) {
            mostShared = std::max(mostShared, line.shared);
        }
        const Line* best = nullptr;
        for (const Line& line : unique) {
            if (line.shared == mostShared && (best == nullptr || line.digits > best->digits)) {
                best = &line;
            }
        }
        s.idLines = {best->position};
        s.reasons.idLineHasDigits = best->digits > 0;
        s.reasons.postsOnSeveralPages = mostShared;
        s.reasons.sampleIdLine = std::string(WithoutLineEnd(
            pages_[0]
                .lines[posts[0].starts.front() + static_cast<std::size_t>(best->position) - 1]));
        s.reasons.sampleIdLines = {s.reasons.sampleIdLine};
        return true;
    }

    // The lines after the last post, each by how it begins up to its first digit, as far as
    // every page has them alike: as few as tell the end from every line of the posts.
    bool ChooseEndBlock(const std::vector<Posts>& posts, ProfileSuggestion& s) const
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; lines.size() < static_cast<std::size_t>(10); ++i) {
            std::optional<std::string_view> shared;
            bool whole = true;
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                const std::size_t at = posts[p].lastEnd + i;
                if (at >= pages_[p].lines.size()) {
                    shared.reset();
                    break;
                }
                const std::string_view line = WithoutLineEnd(pages_[p].lines[at]);
                whole = whole && (!shared || *shared == line);
                shared = shared ? SharedBeginning(*shared, line) : line;
            }
            if (!shared) {
                break;
            }
            std::string_view beginning = *shared;
            beginning = beginning.substr(
                0, std::min(beginning.size(),
                            static_cast<std::size_t>(
                                std::find_if(beginning.begin(), beginning.end(), IsDigit) -
                                beginning.begin())));
            const std::string value(ValueCut(beginning, utf8_));
            if (value.empty()) {
                break;
            }
            lines.push_back(value);
            // A line cut at its digit still leads on to the next: the two may tell the end
            // where the first alone begins like a line of the posts.
            if (!whole) {
                break;
            }
        }
        for (std::size_t count = 1; count <= lines.size(); ++count) {
            if (!EndBlockMatchesEarly(posts, lines, count)) {
                s.endBlockLines.assign(lines.begin(), lines.begin() + static_cast<long>(count));
                return true;
            }
        }
        return false;
    }

    bool EndBlockMatchesEarly(const std::vector<Posts>& posts,
                              const std::vector<std::string>& lines, std::size_t count) const
    {
        for (std::size_t p = 0; p < pages_.size(); ++p) {
            const auto& page = pages_[p].lines;
            for (std::size_t at = posts[p].starts.front(); at < posts[p].lastEnd; ++at) {
                std::size_t i = 0;
                while (i < count && at + i < page.size() && StartsWith(page[at + i], lines[i])) {
                    ++i;
                }
                if (i == count) {
                    return true;
                }
            }
        }
        return false;
    }

    // Form and button lines that stand at the same place in every post after its
    // identifying line are dropped; any other line is kept.
    void ChooseDroppedLines(const std::vector<Posts>& posts, ProfileSuggestion& s) const
    {
        const std::size_t shortest = ShortestPost(posts);
        const auto controlEverywhere = [&](std::size_t at) {
            for (std::size_t p = 0; p < pages_.size(); ++p) {
                for (const std::size_t start : posts[p].starts) {
                    if (!IsControlLine(pages_[p].lines[start + at])) {
                        return false;
                    }
                }
            }
            return true;
        };
        std::size_t first = static_cast<std::size_t>(s.idLines.back());  // 0-based: after it
        while (first < shortest && !controlEverywhere(first)) {
            ++first;
        }
        std::size_t end = first;
        while (end < shortest && controlEverywhere(end)) {
            ++end;
        }
        // A form opened in the dropped lines must close in them.
        for (std::size_t p = 0; end > first && p < pages_.size(); ++p) {
            for (const std::size_t start : posts[p].starts) {
                std::string run;
                for (std::size_t at = first; at < end; ++at) {
                    run += pages_[p].lines[start + at];
                }
                if (CountIgnoringCase(run, "<form") != CountIgnoringCase(run, "</form")) {
                    end = first;
                }
            }
        }
        if (end == first) {
            return;
        }
        s.keptLines = static_cast<std::int32_t>(first - 1);
        s.droppedLines = static_cast<std::int32_t>(end - first);
        s.reasons.formsDropped = true;
    }

    // The lines above the first post, up to a posting form; the lines between the form and
    // the first post follow them as the after-header text.
    void ChooseHead(const std::vector<Posts>& posts, ProfileSuggestion& s) const
    {
        const auto& lines = pages_[0].lines;
        std::size_t head = posts[0].starts.front();
        for (std::size_t p = 1; p < pages_.size(); ++p) {
            head = std::min(head, posts[p].starts.front());
        }
        for (std::size_t i = 0; i < head; ++i) {
            if (s.title.empty()) {
                const std::string_view line = WithoutLineEnd(lines[i]);
                const std::string lower = LowerAscii(line);
                const std::size_t open = lower.find("<title>");
                const std::size_t close = lower.find("</title>");
                if (open != std::string::npos && close != std::string::npos && close > open) {
                    s.title = NameOf(line.substr(open + 7, close - open - 7), utf8_);
                }
            }
        }
        std::size_t form = 0;
        while (form < head && !ContainsIgnoringCase(lines[form], "<form")) {
            ++form;
        }
        s.pageHeaderLines = static_cast<std::int32_t>(form);
        if (form == head) {
            return;
        }
        s.reasons.headFormLeftOut = true;
        std::size_t after = form;
        while (after < head && !ContainsIgnoringCase(lines[after], "</form")) {
            ++after;
        }
        std::string text;
        for (std::size_t i = after + 1; i < posts[0].starts.front(); ++i) {
            const std::optional<std::string> line =
                utf8_ ? std::optional<std::string>(WithoutLineEnd(lines[i]))
                      : WithReferences(WithoutLineEnd(lines[i]));
            if (!line || ValueCut(*line, utf8_).size() != line->size()) {
                text.clear();
                break;
            }
            text += *line + "\\";
        }
        if (text.size() <= kValueMax) {
            s.afterHeaderText = text;
        }
    }

    std::vector<Page> pages_;
    bool utf8_;
    std::optional<bool> foldUpper_;
    SuggestionControl* control_;
    std::vector<std::vector<std::int64_t>> counts_;  // by marker, then page
    std::size_t unread_ = 0;
};

// How the pages came to be held whole.
enum class ShortRead { Held, TooLong, NotRead };

// The pages whole, where each is short enough to hold: the pages of thread boards and of
// boards that print posts inside lines are (a few threads, twenty posts); a longer page is
// read by lines only. `unread` names a page that could not be read.
ShortRead ShortPages(const std::vector<const PageSource*>& sources, std::vector<std::string>& pages,
                     std::size_t& unread)
{
    bool fits = true;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::string& bytes = pages.emplace_back();
        const bool read = sources[i]->ForEachPiece([&](std::string_view piece) {
            fits = fits && bytes.size() + piece.size() <= kShortPageMax;
            if (fits) {
                bytes += piece;
            }
        });
        if (!read) {
            unread = i;
            return ShortRead::NotRead;
        }
    }
    return fits ? ShortRead::Held : ShortRead::TooLong;
}

// The pages read once for what they show of themselves and for the parts held, then analysed.
SuggestionsOutcome SuggestFrom(const std::vector<const PageSource*>& sources,
                               SuggestionControl* control, std::size_t& unread)
{
    if (sources.empty()) {
        return SuggestionFault::NoRepeatedBlock;
    }
    bool utf8 = true;
    bool nonAscii = false;
    std::vector<Page> read(sources.size());
    std::vector<bool> upperCase;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        read[i].source = sources[i];
        PageReading reading(read[i].lines);
        if (!sources[i]->ForEachPiece([&](std::string_view piece) { reading.Add(piece); })) {
            unread = i;
            return Asked(control) ? SuggestionFault::Cancelled : SuggestionFault::PageNotRead;
        }
        utf8 = utf8 && reading.Utf8();
        nonAscii = nonAscii || reading.NonAscii();
        upperCase.push_back(reading.TagsUpperCase());
    }
    if (control != nullptr) {
        control->PagesRead();
    }
    // Pages saved with tags in another case are read in the first page's case; the profile
    // then matches its texts whatever the case.
    const bool upper = upperCase.front();
    const bool caseDiffers =
        std::find(upperCase.begin(), upperCase.end(), !upper) != upperCase.end();
    if (caseDiffers) {
        for (Page& page : read) {
            for (std::size_t i = 0; i < page.lines.size(); ++i) {
                FoldTagNames(page.lines.Bytes(i), upper);
            }
        }
    }
    const bool whole =
        std::all_of(read.begin(), read.end(), [](const Page& page) { return page.lines.Whole(); });
    // A thread board's blocks are threads: a flat profile of them would never take a reply.
    std::vector<ProfileSuggestion> inLines;
    std::vector<std::string> bytes;
    const ShortRead held = Asked(control) ? ShortRead::NotRead : ShortPages(sources, bytes, unread);
    if (held == ShortRead::NotRead) {
        return Asked(control) ? SuggestionFault::Cancelled : SuggestionFault::PageNotRead;
    }
    if (held == ShortRead::Held) {
        const std::vector<std::string_view> views(bytes.begin(), bytes.end());
        std::vector<ProfileSuggestion> threads = FindThreadBoard(views, utf8 && nonAscii);
        if (!threads.empty()) {
            return threads;
        }
        inLines = FindPostsInLines(views, utf8 && nonAscii);
    }
    std::vector<std::string>().swap(bytes);
    Analysis analysis(std::move(read), utf8 && nonAscii,
                      caseDiffers ? std::optional<bool>(upper) : std::nullopt, control);
    SuggestionsOutcome outcome = analysis.Run();
    // Posts that share lines are read so first; a flat profile of the same page is tried after.
    if (!inLines.empty()) {
        if (auto* flat = std::get_if<std::vector<ProfileSuggestion>>(&outcome)) {
            inLines.insert(inLines.end(), std::make_move_iterator(flat->begin()),
                           std::make_move_iterator(flat->end()));
        }
        outcome = std::move(inLines);
    }
    if (const auto* fault = std::get_if<SuggestionFault>(&outcome);
        fault != nullptr && *fault == SuggestionFault::PageNotRead) {
        unread = analysis.Unread();
    }
    if (auto* suggestions = std::get_if<std::vector<ProfileSuggestion>>(&outcome)) {
        for (ProfileSuggestion& s : *suggestions) {
            s.ignoreCase = caseDiffers;
            s.reasons.tagCaseDiffers = caseDiffers;
            s.reasons.pagesHeldInPart = !whole;
        }
    }
    return outcome;
}

}  // namespace

std::string_view MessageOf(SuggestionFault fault)
{
    switch (fault) {
        case SuggestionFault::NoRepeatedBlock:
            return kNoRepeatedBlock;
        case SuggestionFault::NoIdLine:
            return kNoIdLine;
        case SuggestionFault::NoEndBlock:
            return kNoEndBlock;
        case SuggestionFault::PageNotRead:
            return kPageNotRead;
        case SuggestionFault::Cancelled:
            return kMakingProfileCancelled;
    }
    return {};
}

SuggestionOutcome SuggestProfile(const std::vector<std::string_view>& pages)
{
    SuggestionsOutcome outcome = SuggestProfiles(pages);
    if (auto* suggestions = std::get_if<std::vector<ProfileSuggestion>>(&outcome)) {
        return std::move(suggestions->front());
    }
    return std::get<SuggestionFault>(outcome);
}

SuggestionsOutcome SuggestProfiles(const std::vector<std::string_view>& pages)
{
    std::vector<BytesSource> sources;
    sources.reserve(pages.size());
    for (const std::string_view page : pages) {
        sources.emplace_back(page, nullptr);
    }
    std::vector<const PageSource*> read;
    read.reserve(sources.size());
    for (const BytesSource& source : sources) {
        read.push_back(&source);
    }
    std::size_t unread = 0;
    return SuggestFrom(read, nullptr, unread);
}

SuggestionsOutcome SuggestProfiles(FileSystem& fs, const std::vector<std::string>& paths,
                                   SuggestionControl* control, std::size_t& unreadPage)
{
    std::vector<FileSource> sources;
    sources.reserve(paths.size());
    for (const std::string& path : paths) {
        sources.emplace_back(fs, path, control);
    }
    std::vector<const PageSource*> read;
    read.reserve(sources.size());
    for (const FileSource& source : sources) {
        read.push_back(&source);
    }
    return SuggestFrom(read, control, unreadPage);
}

}  // namespace tarvoli
