#pragma once

#include <cstdint>
#include <string_view>

#include "system/file_system.h"

namespace tarvoli {

// Something the user should know after a command that did its job: the ending stays a
// success, and the warning is shown after it.
enum class Warning {
    // The new log is in place, but its folder could not be flushed to the disk.
    FolderNotFlushed,
    // Neither the log's newest post nor any other post of the log is on the page.
    PostsMayBeMissing,
    // The log's newest post is gone from the page; an older post of the log was found.
    NewestPostGone,
    // The new log could not be given the old one's ACL: it allows no more than the old one,
    // but those the ACL named may have lost their access.
    LogAclNotKept,
    // The new log lacks some of the old one's `user.` extended attributes.
    LogAttributesNotKept,
    // The same two for a backup that is a copy of the log.
    BackupAclNotKept,
    BackupAttributesNotKept,
    // The log's newest post is gone from the page, and every post on it is in the log.
    PageOlderThanLog,
};

// The warning's text, UTF-8.
std::string_view MessageOf(Warning warning);

// The warning's text after a dry run, which says what an update would do, not what it did.
std::string_view PreviewMessageOf(Warning warning);

// The warnings one command gave, each at most once, shown in the order of the enum.
class Warnings {
public:
    void Add(Warning warning) { bits_ |= Bit(warning); }
    void AddAll(const Warnings& other) { bits_ |= other.bits_; }
    bool Has(Warning warning) const { return (bits_ & Bit(warning)) != 0; }
    bool Empty() const { return bits_ == 0; }

    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const Warning warning :
             {Warning::FolderNotFlushed, Warning::PostsMayBeMissing, Warning::NewestPostGone,
              Warning::LogAclNotKept, Warning::LogAttributesNotKept, Warning::BackupAclNotKept,
              Warning::BackupAttributesNotKept, Warning::PageOlderThanLog}) {
            if (Has(warning)) {
                visit(warning);
            }
        }
    }

private:
    static std::uint32_t Bit(Warning warning)
    {
        return std::uint32_t{1} << static_cast<unsigned>(warning);
    }
    std::uint32_t bits_ = 0;
};

// Adds `acl` or `attributes` when a new file did not carry all of the access it was to keep.
void AddAccessWarnings(Warnings& warnings, ReplacementFile::Access access, Warning acl,
                       Warning attributes);

}  // namespace tarvoli
