#pragma once

#include <algorithm>
#include <cstdint>

#include "system/file_system.h"

namespace tarvoli::testing {

// Passes reads on in short pieces, as pipes and network folders may give them, so that a
// reader that assumes full blocks shows it.
class ChunkedFile : public File {
public:
    ChunkedFile(File& real, std::size_t chunk)
        : real_(real), chunk_(std::max<std::size_t>(chunk, 1))
    {
    }
    std::int64_t Read(char* data, std::size_t size) override
    {
        return real_.Read(data, std::min(size, chunk_));
    }
    bool Write(const char* data, std::size_t size) override { return real_.Write(data, size); }
    bool Seek(std::int64_t offset) override { return real_.Seek(offset); }
    bool Truncate(std::int64_t size) override { return real_.Truncate(size); }
    bool Sync() override { return real_.Sync(); }
    bool Close() override { return real_.Close(); }
    bool Describe(FileState& state) override { return real_.Describe(state); }

private:
    File& real_;
    std::size_t chunk_;
};

}  // namespace tarvoli::testing
