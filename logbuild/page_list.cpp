#include "logbuild/page_list.h"

#include <algorithm>

#include "logbuild/known_posts.h"
#include "logbuild/page_posts.h"

namespace tarvoli {

bool ScannedPage::Skipped(std::int64_t k) const
{
    return std::find(skipped.begin(), skipped.end(), k) != skipped.end();
}

std::optional<Ending> PageList::Scan(File& page, const LogHeader& header)
{
    pages_.emplace_back(page, nullptr);
    return ScanLast(header);
}

std::optional<Ending> PageList::Scan(std::unique_ptr<File> page, const LogHeader& header)
{
    File& file = *page;
    pages_.emplace_back(file, std::move(page));
    return ScanLast(header);
}

std::optional<Ending> PageList::ScanLast(const LogHeader& header)
{
    ScannedPage& page = pages_.back();
    FindNewPosts(page.in, header, logHoldsPosts_, page.scan);
    if (page.in.Failed()) {
        return Ending::CannotReadAdditions;
    }
    if (!page.scan.markerSeen) {
        return Ending::UnsupportedFile;
    }
    return std::nullopt;
}

std::optional<Ending> PageList::Settle(File& log, const LogHeader& header, bool preview,
                                       Warnings& warnings)
{
    used_ = pages_.size();
    for (std::size_t j = 0; j < pages_.size(); ++j) {
        pages_[j].count = pages_[j].scan.newPostCount;
        pages_[j].skipped.clear();
        if (pages_[j].scan.newestFound) {
            used_ = j + 1;
            break;
        }
    }
    const bool newestFound = pages_[used_ - 1].scan.newestFound;
    const bool fresh = !logHoldsPosts_;
    std::unique_ptr<KnownPosts> known;
    if (!newestFound && !fresh && LogKeepsIdentifyingLines(header)) {
        known = std::make_unique<KnownPosts>();
        LogHeader again;
        if (!log.Seek(0)) {
            return Ending::CannotReadLog;
        }
        TextReader in(log);
        if (ReadLogHeader(in, again) != LogHeaderResult::Read ||
            !ReadKnownPosts(in, header, *known)) {
            return Ending::CannotReadLog;
        }
    }
    bool cut = false;
    if (known || pages_.size() > 1 || preview) {
        if (const auto failed = Walk(header, known.get(), cut)) {
            return failed;
        }
    }
    if (!newestFound && !fresh) {
        if (!cut) {
            warnings.Add(Warning::PostsMayBeMissing);
        } else {
            warnings.Add(NewPostCount() == 0 ? Warning::PageOlderThanLog : Warning::NewestPostGone);
        }
    }
    return std::nullopt;
}

// Reads the pages again, each up to its new posts: a post whose identifying line an earlier
// page showed is skipped, and the first one the log knows ends the list.
std::optional<Ending> PageList::Walk(const LogHeader& header, const KnownPosts* known, bool& cut)
{
    auto earlier = std::make_unique<KnownPosts>();
    auto current = std::make_unique<KnownPosts>();
    for (std::size_t j = 0; j < used_ && !cut; ++j) {
        ScannedPage& page = pages_[j];
        if (!page.in.Seek(0)) {
            return Ending::CannotReadAdditions;
        }
        current->Clear();
        std::int64_t k = 0;
        ForEachPost(page.in, header, [&](const LineBuffer& idLine) {
            if (++k > page.count) {
                return false;
            }
            if (j > 0 && earlier->Contains(idLine)) {
                page.skipped.push_back(k);
                return true;
            }
            if (known != nullptr && known->Contains(idLine)) {
                page.count = k - 1;
                cut = true;
                return false;
            }
            current->Add(idLine);
            oldest_ = idLine;
            return true;
        });
        if (page.in.Failed()) {
            return Ending::CannotReadAdditions;
        }
        if (cut) {
            used_ = j + 1;
        }
        earlier->AddAll(*current);
    }
    return std::nullopt;
}

std::int64_t PageList::NewPostCount() const
{
    std::int64_t total = 0;
    for (std::size_t j = 0; j < used_; ++j) {
        total += pages_[j].count - static_cast<std::int64_t>(pages_[j].skipped.size());
    }
    return total;
}

}  // namespace tarvoli
