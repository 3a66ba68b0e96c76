/*
 * An in-memory file for code that needs only an open file and no file system around it. Reads and
 * writes share one position, as on a real descriptor, and changes to the content are counted so
 * that its described state moves with them.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "system/file_system.h"

namespace tarvoli::testing {

// A file held in a string; reads can be made to come in small chunks, as from a pipe.
class MemoryFile : public File {
public:
    explicit MemoryFile(std::string bytes = {}, std::size_t chunk = 0)
        : bytes_(std::move(bytes)), chunk_(chunk)
    {
    }

    std::int64_t Read(char* data, std::size_t size) override
    {
        if (chunk_ > 0) {
            size = std::min(size, chunk_);
        }
        // Gives what is left when that is less: at position 8 of 10 bytes, a request for 5 returns
        // 2, and the next one 0 for the end.
        const std::size_t n = std::min(size, bytes_.size() - std::min(position_, bytes_.size()));
        std::memcpy(data, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<std::int64_t>(n);
    }
    bool Write(const char* data, std::size_t size) override
    {
        // Grows the string only when the write runs past its end; bytes inside it are overwritten.
        bytes_.resize(std::max(bytes_.size(), position_ + size));
        std::memcpy(bytes_.data() + position_, data, size);
        position_ += size;
        ++changes_;
        return true;
    }
    bool Seek(std::int64_t offset) override
    {
        position_ = static_cast<std::size_t>(offset);
        return true;
    }
    bool Truncate(std::int64_t size) override
    {
        bytes_.resize(static_cast<std::size_t>(size));
        ++changes_;
        return true;
    }
    bool Sync() override { return true; }
    bool Close() override { return true; }
    bool Describe(FileState& state) override
    {
        state.volume = 1;
        state.index = reinterpret_cast<std::uintptr_t>(this);
        state.size = static_cast<std::int64_t>(bytes_.size());
        // A counter in place of a clock: two changes in quick succession still give different
        // times.
        state.modifiedNs = changes_;
        return true;
    }

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t position_ = 0;
    std::int64_t changes_ = 0;
};

}  // namespace tarvoli::testing
