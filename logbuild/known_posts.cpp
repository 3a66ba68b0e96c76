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

}  // namespace tarvoli
