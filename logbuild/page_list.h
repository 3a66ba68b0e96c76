#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/file_system.h"
#include "formats/line_buffer.h"
#include "formats/log_header.h"
#include "formats/text_reader.h"
#include "logbuild/ending.h"
#include "logbuild/find_new_posts.h"
#include "logbuild/input_states.h"
#include "logbuild/rewrite_log.h"
#include "logbuild/warning.h"

namespace tarvoli {

class KnownPosts;

// What an update would append.
struct UpdatePreview {
    std::int64_t postCount = 0;
    LineBuffer newestIdLine;
    LineBuffer oldestIdLine;
};

// The pages of one update: the additions page, then each of the board's following pages,
// saved at the same time. Their posts form one list from the newest to the oldest.
class PageList {
public:
    // The additions page, already scanned.
    PageList(TextReader& additions, NewPostScan& scan);

    // Opens and scans a following page, its state noted in `inputs`; it ends the update as
    // the additions page would.
    Ending AddNextPage(FileSystem& fs, const std::string& path, const LogHeader& header,
                       InputStates& inputs);

    // Decides which posts are new. The list stops at the log's newest post; where no page
    // holds it, at the newest post the log still has (the log is read once more for that).
    // A post shown on two pages is taken once. With `preview`, the oldest new post is
    // found too. WritingFinished when nothing went wrong.
    Ending Settle(File& log, const LogHeader& header, bool preview, Warnings* warnings);

    std::int64_t NewPostCount() const;
    const LineBuffer& NewestIdLine() const { return pages_.front().scan->newestIdLine; }
    std::vector<PageToCopy> ToCopy() const;
    UpdatePreview Preview() const;

private:
    struct Page {
        std::unique_ptr<File> file;
        std::unique_ptr<TextReader> ownReader;
        std::unique_ptr<NewPostScan> ownScan;
        TextReader* in = nullptr;
        NewPostScan* scan = nullptr;
        std::int64_t count = 0;
        std::vector<std::int64_t> skipped;
    };
    Ending Walk(const LogHeader& header, const KnownPosts* known, bool& cut);

    std::vector<Page> pages_;
    std::size_t used_ = 1;  // pages up to the one where the list stops
    LineBuffer oldest_;
};

}  // namespace tarvoli
