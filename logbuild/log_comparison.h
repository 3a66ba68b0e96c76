#pragma once

#include <cstdint>

#include "system/file_system.h"

namespace tarvoli {

// A file that takes what a copy writes and compares it with `log`'s bytes from `from` on,
// keeping nothing: whether a rewrite wrote exactly that copy there.
class LogComparison : public File {
public:
    LogComparison(File& log, std::int64_t from) : log_(log), from_(from) {}

    std::int64_t Read(char*, std::size_t) override { return 0; }
    bool Write(const char* data, std::size_t size) override;
    bool Seek(std::int64_t offset) override
    {
        position_ = offset;
        return true;
    }
    bool Truncate(std::int64_t) override { return true; }
    bool Sync() override { return true; }
    bool Close() override { return true; }
    bool Describe(FileState&) override { return false; }

    // The first offset, from `from`, at which what was written is not the log.
    std::int64_t DiffersFrom() const { return differsFrom_; }
    bool ReadFailed() const { return readFailed_; }

private:
    File& log_;
    std::int64_t from_;
    std::int64_t position_ = 0;
    std::int64_t differsFrom_ = INT64_MAX;
    bool readFailed_ = false;
};

}  // namespace tarvoli
