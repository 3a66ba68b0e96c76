#include "formats/text_writer.h"

#include <cstdio>
#include <cstring>

namespace tarvoli {

namespace {
constexpr std::size_t kFlushSize = std::size_t{256} * 1024;
}

TextWriter::TextWriter(File& file)
    : file_(file), pending_(std::make_unique_for_overwrite<char[]>(kFlushSize))
{
}

void TextWriter::Put(std::string_view bytes)
{
    if (bytes.size() > kFlushSize - pendingSize_ && !Flush()) {
        return;
    }
    if (pendingSize_ == 0 && bytes.size() >= kFlushSize / 2) {
        // A block large enough to go out as it is.
        WriteOut(bytes);
        return;
    }
    std::memcpy(pending_.get() + pendingSize_, bytes.data(), bytes.size());
    pendingSize_ += bytes.size();
}

// Every line feed goes out as CR LF; with `pairsStay`, one that follows a CR (in `text`, or
// `before` for the first byte) goes out as it stands, the CR already there.
void TextWriter::PutLineFeedsAsCrLf(std::string_view text, char before, bool pairsStay)
{
    if (!ok_ || text.empty()) {
        return;
    }
    lastByte_ = static_cast<unsigned char>(text.back());
    while (ok_ && !text.empty()) {
        const auto* lf = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
        if (lf == nullptr) {
            Put(text);
            return;
        }
        const auto at = static_cast<std::size_t>(lf - text.data());
        // With `pairsStay`, "a\r\n\nb" goes out as "a\r\n", then "\r\n" for the lone line feed,
        // then "b".
        if (pairsStay && (at > 0 ? text[at - 1] : before) == '\r') {
            Put(text.substr(0, at + 1));
        } else {
            Put(text.substr(0, at));
            Put("\r\n");
        }
        // The remaining text now follows a line feed, so one at its start is not taken for half of
        // a pair.
        before = '\n';
        text.remove_prefix(at + 1);
    }
}

void TextWriter::Write(std::string_view text)
{
    PutLineFeedsAsCrLf(text, '\0', false);
}

void TextWriter::WriteAsRead(std::string_view bytes, char before)
{
    PutLineFeedsAsCrLf(bytes, before, true);
}

void TextWriter::WriteRaw(std::string_view bytes)
{
    if (!ok_ || bytes.empty()) {
        return;
    }
    lastByte_ = static_cast<unsigned char>(bytes.back());
    Put(bytes);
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
    // The cut falls among bytes not yet written, so shortening the buffer is enough: with 1000
    // written and 50 pending, position 1020 leaves 20 pending.
    if (position >= written_) {
        pendingSize_ = static_cast<std::size_t>(position - written_);
        return;
    }
    pendingSize_ = 0;
    // The seek makes the next flush continue at the cut.
    if (!file_.Truncate(position) || !file_.Seek(position)) {
        ok_ = false;
        return;
    }
    written_ = position;
}

void TextWriter::WriteOut(std::string_view bytes)
{
    // The copy takes what this file takes, in the same blocks, and first: where both would
    // fail (a full disk), the copy's failure is the one seen.
    if (mirror_ != nullptr && mirror_->ok_) {
        mirror_->Put(bytes);
    }
    ok_ = file_.Write(bytes.data(), bytes.size());
    written_ += static_cast<std::int64_t>(bytes.size());
}

bool TextWriter::Flush()
{
    if (ok_ && pendingSize_ > 0) {
        const std::size_t size = pendingSize_;
        pendingSize_ = 0;
        WriteOut(std::string_view(pending_.get(), size));
    }
    return ok_;
}

void TextWriter::MirrorTo(TextWriter* copy)
{
    // What is waiting was stored before (or, ending it, while) the copy was asked for.
    Flush();
    mirror_ = copy;
}

}  // namespace tarvoli
