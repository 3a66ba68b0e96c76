#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/line_buffer.h"
#include "system/file_system.h"
#include "words/filled.h"
#include "words/warning_words.h"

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
    // Posts of the page that the log has already were left out (Warnings::AlreadyInLog).
    PostsAlreadyInLog,
    // One of those posts is longer on the page than in the log, as a thread grows by its
    // replies: a profile that reads whole threads as posts does not keep them
    // (Warnings::AddGrewOnPage).
    PostGrewOnPage,
    // A thread board's page hides replies or cuts posts short that the log may lack
    // (Warnings::ThreadsNotWhole).
    ThreadsNotWhole,
    // Numbers between the log's highest and the pages' highest that no page shows
    // (Warnings::MissingNumbers).
    NumbersMissing,
    // Posts without an identity were left out (Warnings::AddWithoutIdentity).
    PostsWithoutIdentity,
    // A base log's page head ends before the lines the profile asks for: they end inside a
    // comment, a script, a style or a tag.
    PageHeadShortened,
};

// The warning's text, UTF-8. For PostsAlreadyInLog and PostsWithoutIdentity, the part after
// what WarningText adds; for PostGrewOnPage, with %1 for the post's identifying line.
std::string_view MessageOf(Warning warning);

// The warning's text after a dry run, which says what an update would do, not what it did.
std::string_view PreviewMessageOf(Warning warning);

// The warnings one command gave, each at most once, shown in the order of the enum.
class Warnings {
public:
    void Add(Warning warning) { bits_ |= Bit(warning); }
    void AddAll(const Warnings& other)
    {
        bits_ |= other.bits_;
        if (other.Has(Warning::PostsAlreadyInLog)) {
            alreadyInLog_ = other.alreadyInLog_;
            firstAlreadyInLog_ = other.firstAlreadyInLog_;
        }
        if (other.Has(Warning::PostGrewOnPage)) {
            grewOnPage_ = other.grewOnPage_;
        }
        threadsNotWhole_.insert(threadsNotWhole_.end(), other.threadsNotWhole_.begin(),
                                other.threadsNotWhole_.end());
        if (other.Has(Warning::NumbersMissing)) {
            missingNumbers_ = other.missingNumbers_;
        }
        if (other.Has(Warning::PostsWithoutIdentity)) {
            withoutIdentity_ = other.withoutIdentity_;
            firstWithoutIdentityAt_ = other.firstWithoutIdentityAt_;
        }
    }
    // PostsAlreadyInLog: `count` posts left out, the first of them (in the page's order)
    // identified by `firstIdLine`.
    void AddAlreadyInLog(std::int64_t count, const LineBuffer& firstIdLine)
    {
        Add(Warning::PostsAlreadyInLog);
        alreadyInLog_ = count;
        firstAlreadyInLog_ = firstIdLine;
    }
    // PostGrewOnPage: the first such post (in the page's order), by its identifying line.
    void AddGrewOnPage(const LineBuffer& idLine)
    {
        Add(Warning::PostGrewOnPage);
        grewOnPage_ = idLine;
    }
    const LineBuffer& GrewOnPage() const { return grewOnPage_; }
    // ThreadsNotWhole: the numbers of the threads, in the pages' order.
    void AddThreadNotWhole(std::int64_t thread)
    {
        Add(Warning::ThreadsNotWhole);
        threadsNotWhole_.push_back(thread);
    }
    const std::vector<std::int64_t>& ThreadsNotWhole() const { return threadsNotWhole_; }
    // NumbersMissing: `count` numbers above `highestInLog` up to `highestShown`.
    void AddMissingNumbers(std::int64_t count, std::int64_t highestInLog, std::int64_t highestShown)
    {
        Add(Warning::NumbersMissing);
        missingNumbers_ = {count, highestInLog, highestShown};
    }
    const std::array<std::int64_t, 3>& MissingNumbers() const { return missingNumbers_; }
    // PostsWithoutIdentity: `count` posts left out, the first of them at line `lineNumber` of
    // its page.
    void AddWithoutIdentity(std::int64_t count, std::int64_t lineNumber)
    {
        Add(Warning::PostsWithoutIdentity);
        withoutIdentity_ = count;
        firstWithoutIdentityAt_ = lineNumber;
    }
    std::int64_t WithoutIdentityCount() const { return withoutIdentity_; }
    std::int64_t FirstWithoutIdentityAt() const { return firstWithoutIdentityAt_; }
    std::int64_t AlreadyInLogCount() const { return alreadyInLog_; }
    const LineBuffer& FirstAlreadyInLog() const { return firstAlreadyInLog_; }
    bool Has(Warning warning) const { return (bits_ & Bit(warning)) != 0; }
    bool Empty() const { return bits_ == 0; }

    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const Warning warning :
             {Warning::FolderNotFlushed, Warning::PostsMayBeMissing, Warning::NewestPostGone,
              Warning::LogAclNotKept, Warning::LogAttributesNotKept, Warning::BackupAclNotKept,
              Warning::BackupAttributesNotKept, Warning::PageOlderThanLog,
              Warning::PostsAlreadyInLog, Warning::PostGrewOnPage, Warning::ThreadsNotWhole,
              Warning::NumbersMissing, Warning::PostsWithoutIdentity, Warning::PageHeadShortened}) {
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
    std::int64_t alreadyInLog_ = 0;
    LineBuffer firstAlreadyInLog_;
    LineBuffer grewOnPage_;
    std::vector<std::int64_t> threadsNotWhole_;
    std::array<std::int64_t, 3> missingNumbers_{};
    std::int64_t withoutIdentity_ = 0;
    std::int64_t firstWithoutIdentityAt_ = 0;
};

// The warning's whole text, UTF-8: `shown(bytes)` turns an identifying line of the page into
// text the user can read.
template <typename Shown>
std::string WarningText(const Warnings& warnings, Warning warning, Shown shown)
{
    if (warning == Warning::ThreadsNotWhole) {
        std::string threads;
        for (const std::int64_t thread : warnings.ThreadsNotWhole()) {
            threads += (threads.empty() ? "No." : ", No.") + std::to_string(thread);
        }
        return Filled(MessageOf(warning), {threads});
    }
    if (warning == Warning::NumbersMissing) {
        const auto& [count, inLog, onPages] = warnings.MissingNumbers();
        return Filled(MessageOf(warning),
                      {std::to_string(count), std::to_string(inLog), std::to_string(onPages)});
    }
    if (warning == Warning::PostsWithoutIdentity) {
        return Filled(kPostsWithoutIdentityCount,
                      {std::to_string(warnings.WithoutIdentityCount()),
                       std::to_string(warnings.FirstWithoutIdentityAt())}) +
               "\n" + std::string(MessageOf(warning));
    }
    if (warning != Warning::PostsAlreadyInLog && warning != Warning::PostGrewOnPage) {
        return std::string(MessageOf(warning));
    }
    const bool grew = warning == Warning::PostGrewOnPage;
    std::string_view idLine = (grew ? warnings.GrewOnPage() : warnings.FirstAlreadyInLog()).view();
    while (!idLine.empty() && (idLine.back() == '\n' || idLine.back() == '\r')) {
        idLine.remove_suffix(1);
    }
    if (grew) {
        return Filled(MessageOf(warning), {std::string(shown(idLine))});
    }
    return Filled(kPostsAlreadyInLogCount,
                  {std::to_string(warnings.AlreadyInLogCount()), std::string(shown(idLine))}) +
           "\n" + std::string(MessageOf(warning));
}

// Adds `acl` or `attributes` when a new file did not carry all of the access it was to keep.
void AddAccessWarnings(Warnings& warnings, ReplacementFile::Access access, Warning acl,
                       Warning attributes);

}  // namespace tarvoli
