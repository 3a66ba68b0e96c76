#include "logbuild/known_posts.h"

#include "formats/text_ops.h"
#include "logbuild/page_posts.h"

namespace tarvoli {

namespace {

std::uint64_t HashOf(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

void KnownPosts::Add(const LineBuffer& idLine)
{
    const auto slot = static_cast<std::size_t>(count_ % static_cast<std::int64_t>(kCapacity));
    lines_[slot] = idLine;
    hashes_[slot] = HashOf(idLine.view());
    ++count_;
}

bool KnownPosts::Contains(const LineBuffer& idLine) const
{
    const std::uint64_t hash = HashOf(idLine.view());
    const std::size_t held = count_ < static_cast<std::int64_t>(kCapacity)
                                 ? static_cast<std::size_t>(count_)
                                 : kCapacity;
    for (std::size_t i = 0; i < held; ++i) {
        if (hashes_[i] == hash && SameLine(lines_[i].view(), idLine.view())) {
            return true;
        }
    }
    return false;
}

void KnownPosts::AddAll(const KnownPosts& other)
{
    const std::int64_t capacity = static_cast<std::int64_t>(kCapacity);
    const std::int64_t first = other.count_ > capacity ? other.count_ - capacity : 0;
    for (std::int64_t i = first; i < other.count_; ++i) {
        Add(other.lines_[static_cast<std::size_t>(i % capacity)]);
    }
}

bool LogKeepsIdentifyingLines(const LogHeader& header)
{
    return header.idLineNumber <= 1 || static_cast<std::int64_t>(header.idLineNumber) <=
                                           1 + static_cast<std::int64_t>(header.keptLines);
}

bool ReadLogHoldsPosts(TextReader& log, const LogHeader& header, bool& holds)
{
    holds = true;
    if (!SameLine(header.storedIdLine.view(), "\n")) {
        return true;
    }
    LineBuffer line;
    std::int64_t offset = 0;
    holds = PostReader(log, header).NextMarker(line, offset);
    return !log.Failed();
}

bool ReadKnownPosts(TextReader& log, const LogHeader& header, KnownPosts& known)
{
    ForEachPost(log, header, [&](const LineBuffer& idLine) {
        known.Add(idLine);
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
    if (!in.Seek(offset - 1)) {
        return false;
    }
    LineBuffer piece;
    while (in.ReadLine(piece)) {
        if (!piece.view().empty() && piece.view().back() == '\n') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool ReadLastKnownPosts(File& log, const LogHeader& header, KnownPosts& known)
{
    if (!log.Seek(0)) {
        return false;
    }
    TextReader in(log);
    LogHeader again;
    if (ReadLogHeader(in, again) != LogHeaderResult::Read) {
        return false;
    }
    const std::int64_t postsFrom = in.Position();
    FileState state;
    if (!log.Describe(state)) {
        return ReadKnownPosts(in, header, known);
    }
    // A stretch before the end, grown until it holds one post more than is kept: the first
    // post after the cut may have begun before it and is left out.
    constexpr std::int64_t kFirstStretch = std::int64_t{256} * 1024;
    const auto wanted = static_cast<std::int64_t>(KnownPosts::kCapacity) + 1;
    for (std::int64_t stretch = kFirstStretch;; stretch *= 2) {
        const std::int64_t from = state.size - stretch;
        if (from <= postsFrom) {
            known.Clear();
            return in.Seek(postsFrom) && ReadKnownPosts(in, header, known);
        }
        known.Clear();
        std::int64_t read = 0;
        if (ToLineStartFrom(in, from)) {
            ForEachPost(in, header, [&](const LineBuffer& idLine) {
                if (read++ > 0) {
                    known.Add(idLine);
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
