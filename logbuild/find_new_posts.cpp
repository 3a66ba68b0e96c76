/*
 * Finds which posts of an additions page are new by reading from the top until one matches the
 * identity in the log's header. FindNewPosts resets the scan, lets PostReader fill its marker
 * index, and asks IsNewestInLog about each post.
 */
#include "logbuild/find_new_posts.h"

#include "formats/text_ops.h"
#include "logbuild/post_reader.h"

namespace tarvoli {

// An identifying line that the page ends without a line feed is stored with one; compared
// as read, its post would be appended again at every update.
bool IsNewestInLog(const LineBuffer& idLine, const LogHeader& header)
{
    return SameLine(StoredIdLineOf(idLine).view(), header.storedIdLine.view());
}

bool IsNewestInLog(const PostIdentity& identity, const LogHeader& header)
{
    if (!header.rule.Used()) {
        return identity.count == 1 && IsNewestInLog(identity.lines[0], header);
    }
    if (identity.count == 0 || identity.count != header.newest.count) {
        return false;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(identity.count); ++i) {
        if (!SameLine(StoredIdentityLineOf(identity.lines[i]).view(),
                      header.newest.lines[i].view())) {
            return false;
        }
    }
    return true;
}

void FindNewPosts(TextReader& additions, const ReadingRule& rule, const LogHeader& header,
                  bool logHoldsPosts, NewPostScan& scan, PostIdentity* newestIdentity)
{
    // newestIdLine is not reset, so it belongs to this scan only when newPostCount is above 0.
    scan.markerSeen = false;
    scan.newPostCount = 0;
    scan.newestFound = false;
    scan.markers.Clear();
    PostReader posts(additions, rule);
    posts.IndexMarkersIn(scan.markers);
    PostHead post;
    while (posts.Next(post)) {
        scan.markerSeen = true;
        // Tested before counting, so the log's own newest post is not counted as new.
        if (logHoldsPosts && IsNewestInLog(post.identity, header)) {
            scan.newestFound = true;
            return;
        }
        if (scan.newPostCount == 0) {
            scan.newestIdLine = post.idLine;
            if (newestIdentity != nullptr) {
                *newestIdentity = post.identity;
            }
        }
        ++scan.newPostCount;
    }
}

}  // namespace tarvoli
