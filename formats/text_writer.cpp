#include "formats/text_writer.h"

#include <cstdio>
#include <cstring>

namespace tarvoli {

namespace {
constexpr std::size_t kFlushSize = 256 * 1024;
}

TextWriter::TextWriter(File& file) : file_(file)
{
    pending_.reserve(kFlushSize + 2 * 1024);
}

void TextWriter::Put(std::string_view bytes)
{
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    if (pending_.size() >= kFlushSize) {
        Flush();
    }
}

void TextWriter::Write(std::string_view text)
{
    if (!ok_ || text.empty()) {
        return;
    }
    lastByte_ = static_cast<unsigned char>(text.back());
    while (!text.empty()) {
        const auto* lf = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
        if (lf == nullptr) {
            Put(text);
            return;
        }
        const auto at = static_cast<std::size_t>(lf - text.data());
        Put(text.substr(0, at));
        Put("\r\n");
        text.remove_prefix(at + 1);
    }
}

void TextWriter::WriteIntLine(std::int32_t value)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d\n", value);
    Write(std::string_view(digits, static_cast<std::size_t>(n)));
}

void TextWriter::TruncateTo(std::int64_t position, int lastByte)
{
    if (!ok_) {
        return;
    }
    lastByte_ = lastByte;
    if (position >= written_) {
        pending_.resize(static_cast<std::size_t>(position - written_));
        return;
    }
    pending_.clear();
    if (!file_.Truncate(position) || !file_.Seek(position)) {
        ok_ = false;
        return;
    }
    written_ = position;
}

bool TextWriter::Flush()
{
    if (ok_ && !pending_.empty()) {
        ok_ = file_.Write(pending_.data(), pending_.size());
        written_ += static_cast<std::int64_t>(pending_.size());
        pending_.clear();
    }
    return ok_;
}

}  // namespace tarvoli
