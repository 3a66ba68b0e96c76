/*
 * Compares each written block with the log's bytes at the same place and notes the first offset
 * that differs. Writes from there on only move the position, without reading the log.
 */
#include "logbuild/log_comparison.h"

#include <algorithm>
#include <array>

namespace tarvoli {

bool LogComparison::Write(const char* data, std::size_t size)
{
    std::array<char, std::size_t{16} * 1024> block{};
    std::size_t done = 0;
    while (done < size && differsFrom_ > position_) {
        const std::size_t want = std::min(block.size(), size - done);
        if (!log_.Seek(from_ + position_)) {
            readFailed_ = true;
            return false;
        }
        // A read may give fewer bytes than asked for before the end of the file.
        std::size_t got = 0;
        while (got < want) {
            const std::int64_t read = log_.Read(block.data() + got, want - got);
            if (read < 0) {
                readFailed_ = true;
                return false;
            }
            if (read == 0) {
                break;
            }
            got += static_cast<std::size_t>(read);
        }
        const auto same = static_cast<std::size_t>(
            std::mismatch(data + done, data + done + got, block.data()).first - (data + done));
        done += same;
        position_ += static_cast<std::int64_t>(same);
        // A log that ends early differs too: with 100 bytes wanted and 60 read, all alike, the
        // difference is 60 bytes on.
        if (same < want) {
            differsFrom_ = position_;
            break;
        }
    }
    // Bytes left uncompared still count as written.
    position_ += static_cast<std::int64_t>(size - done);
    return true;
}

}  // namespace tarvoli
