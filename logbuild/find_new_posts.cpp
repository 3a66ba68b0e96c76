#include "logbuild/find_new_posts.h"

#include "formats/text_ops.h"

namespace tarvoli {

namespace {

// Reads the lines after a marker line up to the post's identifying line; marker lines among
// them are not posts here, but the rewrite counts them, so they are indexed.
void ReadIdentifyingLine(TextReader& additions, const LogHeader& header, NewPostScan& scan,
                         LineBuffer& idLine)
{
    for (std::int32_t i = 1; i < header.idLineNumber; ++i) {
        const std::int64_t offset = additions.Position();
        if (!additions.ReadLine(idLine)) {
            return;
        }
        if (StartsWith(idLine.view(), header.postMarker.view())) {
            scan.markers.Add(offset);
        }
    }
}

// A post is the log's newest when its identifying line, in the form line 2 stores it,
// equals line 2. An identifying line that the page ends without a line feed is stored
// with one; compared as read, its post would be appended again at every update.
bool IsNewestInLog(const LineBuffer& idLine, const LogHeader& header)
{
    return SameLine(StoredIdLineOf(idLine).view(), header.storedIdLine.view());
}

}  // namespace

void FindNewPosts(TextReader& additions, const LogHeader& header, NewPostScan& scan)
{
    scan.markerSeen = false;
    scan.newPostCount = 0;
    scan.newestFound = false;
    scan.markers.Clear();
    LineBuffer line;
    for (;;) {
        additions.SkipPiecesNotStartingWith(header.postMarker.view());
        const std::int64_t offset = additions.Position();
        if (!additions.ReadLine(line)) {
            return;
        }
        if (!StartsWith(line.view(), header.postMarker.view())) {
            continue;
        }
        scan.markerSeen = true;
        scan.markers.Add(offset);
        ReadIdentifyingLine(additions, header, scan, line);
        if (IsNewestInLog(line, header)) {
            scan.newestFound = true;
            return;
        }
        if (scan.newPostCount == 0) {
            scan.newestIdLine = line;
        }
        ++scan.newPostCount;
    }
}

}  // namespace tarvoli
