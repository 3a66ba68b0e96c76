/*
 * Remembers posts by their identity lines, so that a post already in a log can be recognised.
 * KnownPosts is a ring over three parallel vectors (identity, hash, tag) which change together,
 * slot by slot. The two reading functions fill it from a log, one from the reader's position on,
 * the other from as short a tail as will do; both tag each post with its marker's offset. The
 * other functions tell from the reading rule whether a log keeps identity lines as the page had
 * them, and from its header or first marker whether it holds a post.
 */
#include "logbuild/known_posts.h"

#include <algorithm>
#include <span>

#include "formats/text_ops.h"
#include "logbuild/identity_finder.h"
#include "logbuild/page_posts.h"

namespace tarvoli {

namespace {

// Different identities may share a hash, so a match here only selects candidates: TagOf still
// compares the lines.
std::uint64_t HashOf(const PostIdentity& identity)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < static_cast<std::size_t>(identity.count); ++i) {
        for (const char c : identity.lines[i].view()) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        // Lines "ab" + "c" and "a" + "bc" part here.
        hash = (hash ^ identity.lines[i].length) * 1099511628211ull;
    }
    return hash;
}

bool SameIdentity(const PostIdentity& a, const PostIdentity& b)
{
    if (a.count != b.count) {
        return false;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.count); ++i) {
        if (!SameLine(a.lines[i].view(), b.lines[i].view())) {
            return false;
        }
    }
    return true;
}

// Makes a single line an identity of count 1, so that both forms of Add and Contains share one
// path.
PostIdentity IdentityOf(const LineBuffer& idLine)
{
    PostIdentity identity;
    identity.lines[0] = idLine;
    identity.count = 1;
    return identity;
}

}  // namespace

void KnownPosts::Add(const LineBuffer& idLine)
{
    Add(IdentityOf(idLine));
}

void KnownPosts::Add(const PostIdentity& identity, std::int64_t tag)
{
    // SameIdentity finds two identities of count 0 equal, so if one were kept, all posts without
    // an identity would seem known.
    if (identity.count == 0) {
        return;
    }
    if (identities_.size() < kCapacity) {
        identities_.push_back(identity);
        hashes_.push_back(HashOf(identity));
        tags_.push_back(tag);
    } else {
        // count_ is the number of the post being added, from 0: the 1,001st has count_ 1,000 and
        // takes slot 0, the oldest; the next takes slot 1.
        const auto slot = static_cast<std::size_t>(count_ % static_cast<std::int64_t>(kCapacity));
        identities_[slot] = identity;
        hashes_[slot] = HashOf(identity);
        tags_[slot] = tag;
    }
    // Goes on rising when the ring is full, so Count() may exceed the number kept; the slot above
    // and AddAll both rely on that.
    ++count_;
}

void KnownPosts::Clear()
{
    identities_.clear();
    hashes_.clear();
    tags_.clear();
    count_ = 0;
}

bool KnownPosts::Contains(const LineBuffer& idLine) const
{
    return Contains(IdentityOf(idLine));
}

bool KnownPosts::Contains(const PostIdentity& identity) const
{
    return TagOf(identity).has_value();
}

std::optional<std::int64_t> KnownPosts::TagOf(const PostIdentity& identity) const
{
    if (identity.count == 0) {
        return std::nullopt;
    }
    const std::uint64_t hash = HashOf(identity);
    // Scans slots, not ages: of two equal identities the lower slot's tag is returned, which after
    // a wrap may be the newer one.
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
        if (hashes_[i] == hash && SameIdentity(identities_[i], identity)) {
            return tags_[i];
        }
    }
    return std::nullopt;
}

void KnownPosts::AddAll(const KnownPosts& other)
{
    const std::int64_t capacity = static_cast<std::int64_t>(kCapacity);
    // Goes from the oldest kept to the newest, so that a full ring here drops the oldest first.
    // With other.count_ 1,005, i runs from 5 to 1,004: slots 5 to 999, then 0 to 4. `other` must
    // be a different object, as Add raises the count that bounds the loop.
    const std::int64_t first = other.count_ > capacity ? other.count_ - capacity : 0;
    for (std::int64_t i = first; i < other.count_; ++i) {
        const auto slot = static_cast<std::size_t>(i % capacity);
        Add(other.identities_[slot], other.tags_[slot]);
    }
}

bool LogKeepsIdentifyingLines(const ReadingRule& rule)
{
    if (rule.startCount > 0) {
        if (rule.droppedLines > 0) {
            return false;
        }
        // Takes the replacement text line by line, each with its line feed: "ab\ncd" gives "ab\n",
        // then "cd". A line that begins with one of the texts would be taken for an identity line
        // when the log is read.
        for (std::string_view rest = rule.replacementText.view(); !rest.empty();) {
            const std::size_t end = rest.find('\n');
            const std::string_view line =
                rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
            for (std::size_t i = 0; i < static_cast<std::size_t>(rule.startCount); ++i) {
                if (LineBegins(line, rule.starts[i].view(), rule.ignoreCase)) {
                    return false;
                }
            }
            rest.remove_prefix(line.size());
        }
        return true;
    }
    if (rule.used) {
        return rule.headLength <= 1 || static_cast<std::int64_t>(rule.headLength) <=
                                           1 + static_cast<std::int64_t>(rule.keptLines);
    }
    return rule.idLineNumber <= 1 || static_cast<std::int64_t>(rule.idLineNumber) <=
                                         1 + static_cast<std::int64_t>(rule.keptLines);
}

namespace {

// A new log's identifying lines are all empty; so may be those of a post, and only a post
// after the header then tells.
bool NamesAPost(const LogHeader& header)
{
    const auto empty = [](const LineBuffer& line) { return SameLine(line.view(), "\n"); };
    if (!header.rule.Used()) {
        return !empty(header.storedIdLine);
    }
    // The count is clamped before it sizes the span, so that one out of range cannot reach outside
    // the array.
    const auto lines =
        std::span(header.newest.lines)
            .first(static_cast<std::size_t>(std::clamp(header.newest.count, 0, kIdentityLinesMax)));
    // all_of is true for no lines at all, so a count of 0 names no post either.
    return !std::all_of(lines.begin(), lines.end(), empty);
}

}  // namespace

bool ReadLogHoldsPosts(TextReader& log, const ReadingRule& rule, const LogHeader& header,
                       bool& holds)
{
    holds = true;
    if (NamesAPost(header)) {
        return true;
    }
    LineBuffer line;
    std::int64_t offset = 0;
    // False means the end of the log or a read error; only Failed() below tells them apart, so
    // `holds` counts only when this function returns true.
    holds = PostReader(log, rule).NextMarker(line, offset);
    return !log.Failed();
}

bool ReadKnownPosts(TextReader& log, const ReadingRule& rule, KnownPosts& known)
{
    ForEachPostHead(log, rule, [&](const PostHead& post) {
        known.Add(post.identity, post.markerOffset);
        return true;
    });
    return !log.Failed();
}

namespace {

// Moves `in` to the start of the first line that begins after `offset` - 1: there the log's
// pieces and marker lines fall as they do when it is read from the top. False at the end of
// the file.
bool ToLineStartFrom(TextReader& in, std::int64_t offset)
{
    // Starts one byte early so that a line beginning exactly at `offset` is not skipped: with a
    // line feed at byte 99 and offset 100, the first read takes just that line feed. `offset` must
    // be at least 1.
    if (!in.Seek(offset - 1)) {
        return false;
    }
    LineBuffer piece;
    // A line longer than the buffer comes in pieces, and only the piece with the line feed ends
    // it.
    while (in.ReadLine(piece)) {
        if (!piece.view().empty() && piece.view().back() == '\n') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool ReadLastKnownPosts(File& log, const ReadingRule& rule, KnownPosts& known)
{
    if (!log.Seek(0)) {
        return false;
    }
    TextReader in(log);
    LogHeader again;
    // The header is read again to learn where the posts begin, the lower limit for the stretches
    // below.
    if (ReadLogHeader(in, again) != LogHeaderResult::Read) {
        return false;
    }
    const std::int64_t postsFrom = in.Position();
    FileState state;
    if (!log.Describe(state)) {
        return ReadKnownPosts(in, rule, known);
    }
    // A stretch before the end, grown until it holds one post more than is kept: the first
    // post after the cut may have begun before it and is left out.
    constexpr std::int64_t kFirstStretch = std::int64_t{256} * 1024;
    // 1,001 heads: the first is left out, which leaves the 1,000 that fill the ring.
    const auto wanted = static_cast<std::int64_t>(KnownPosts::kCapacity) + 1;
    for (std::int64_t stretch = kFirstStretch;; stretch *= 2) {
        // For a log of 1,000,000 bytes, `from` is 737,856, then 475,712, then negative, and the
        // whole log is read. This bound ends the loop for a log with few posts, and keeps the
        // offset given to ToLineStartFrom above 0.
        const std::int64_t from = state.size - stretch;
        if (from <= postsFrom) {
            known.Clear();
            return in.Seek(postsFrom) && ReadKnownPosts(in, rule, known);
        }
        // The longer stretch holds the posts of the last one again; without this they would be
        // kept twice.
        known.Clear();
        std::int64_t read = 0;
        if (ToLineStartFrom(in, from)) {
            ForEachPostHead(in, rule, [&](const PostHead& post) {
                if (read++ > 0) {
                    known.Add(post.identity, post.markerOffset);
                }
                return true;
            });
        }
        if (in.Failed()) {
            return false;
        }
        if (read >= wanted) {
            return true;
        }
    }
}

}  // namespace tarvoli
