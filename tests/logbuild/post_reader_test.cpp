/*
 * Runs a PostReader over small pages held in memory and compares the posts, pieces and marker
 * offsets it reports with lists written out by hand. ReadPosts serves the first two tests: it
 * reads one page twice, with a fresh file, reader and index each time, once with Next alone and
 * once with a callback that is shown the pieces. The posts of both passes must agree, and the
 * second pass supplies what the tests compare. The last test steps from marker to marker with
 * NextMarker instead.
 */
#include "logbuild/post_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

using testing::MemoryFile;

// The offset counts bytes of the page as stored, so \r\n takes two, while the line's text ends in
// a single \n, or in nothing where the page stops without a line end.
struct Post {
    std::int64_t markerOffset;
    std::string idLine;
    bool pageEndedFirst;
    bool markerInHead;
    bool operator==(const Post&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Post.
void PrintTo(const Post& post, std::ostream* os)
{
    *os << "{" << post.markerOffset << ", \"" << post.idLine << "\", " << post.pageEndedFirst
        << ", " << post.markerInHead << "}";
}

struct Read {
    std::vector<Post> posts;
    std::vector<std::string> pieces;    // every piece, with its role's letter first
    std::vector<std::int64_t> markers;  // the index, marker by marker
};

// Reads `page` once skipping and once watching every piece; both must find the same posts.
Read ReadPosts(const std::string& page, std::int32_t idLineNumber, MarkerInHead rule)
{
    LogHeader header;
    header.postMarker.Assign("<dt>");
    header.idLineNumber = idLineNumber;
    Read read;
    std::vector<Post> skipped;
    for (const bool watch : {false, true}) {
        MemoryFile file(page);
        TextReader in(file);
        PostReader reader(in, ReadingRuleOf(header), rule);
        MarkerIndex index;
        // Attached before the first Next, so that the page's first marker gets into the index too.
        reader.IndexMarkersIn(index);
        std::vector<Post>& posts = watch ? read.posts : skipped;
        PostHead post;
        const auto seen = [&](const LineBuffer& piece, PieceRole role) {
            // The role's value picks the letter, so this array must follow the order of
            // PieceRole's enumerators.
            const char* const letters[] = {"b ", "m ", "h "};
            read.pieces.push_back(letters[static_cast<int>(role)] + std::string(piece.view()));
        };
        while (watch ? reader.Next(post, seen) : reader.Next(post)) {
            // The next call fills post again, so the line is copied into a string of its own.
            posts.push_back({post.markerOffset, std::string(post.idLine.view()),
                             post.pageEndedFirst, post.markerInHead});
        }
        if (watch) {
            for (std::int64_t k = 1; k <= index.Count(); ++k) {
                read.markers.push_back(index.NearestAtOrBefore(k).offset);
            }
        }
    }
    EXPECT_EQ(skipped, read.posts) << "moving over pieces unread changes nothing";
    return read;
}

TEST(PostReader, ReadsEachPostUpToItsIdentifyingLine)
{
    struct Case {
        const char* name;
        std::string page;
        std::int32_t idLineNumber;
        std::vector<Post> posts;
    };
    // In the second case the first post's lines take 7, 6 and 6 bytes, which puts the next marker
    // at 19. Where the page ends too early, the last line read stands in as the identifying line.
    const std::vector<Case> cases = {
        {"the marker line identifies",
         "x\r\n<dt>a\r\n<dt>b",
         1,
         {{3, "<dt>a\n", false, false}, {10, "<dt>b", false, false}}},
        {"the line after it",
         "<dt>a\r\nid a\r\n<dd>\r\n<dt>b\nid b\n",
         2,
         {{0, "id a\n", false, false}, {19, "id b\n", false, false}}},
        {"the identifying line may be a marker line",
         "<dt>a\r\nid a\r\n<dt>b\r\n",
         3,
         {{0, "<dt>b\n", false, true}}},
        {"ends among its lines", "<dt>a\r\nid a\r\n", 3, {{0, "id a\n", true, false}}},
        {"a marker line among them is one of them",
         "<dt>a\r\n<dt>id\r\n<dt>c\r\n",
         2,
         {{0, "<dt>id\n", false, true}, {15, "<dt>c\n", true, false}}},
        {"a marker as the second piece of a long line is a marker",
         std::string(255, 'x') + "<dt>a\r\nid\r\n",
         2,
         {{255, "id\n", false, false}}},
        {"no marker", "a\r\nb\r\n", 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadPosts(c.page, c.idLineNumber, MarkerInHead::IsHeadLine).posts, c.posts)
            << c.name;
    }
}

TEST(PostReader, TheRuleForAMarkerAmongAPostsFirstLinesIsOneSetting)
{
    const std::string page = "<dt>a\r\n<dt>b\r\nid b\r\n<dt>c\r\nid c\r\n";
    const Read asHead = ReadPosts(page, 2, MarkerInHead::IsHeadLine);
    EXPECT_EQ(asHead.posts,
              (std::vector<Post>{{0, "<dt>b\n", false, true}, {20, "id c\n", false, false}}));
    EXPECT_EQ(asHead.markers, (std::vector<std::int64_t>{0, 7, 20})) << "every marker line";
    EXPECT_EQ(asHead.pieces, (std::vector<std::string>{"m <dt>a\n", "h <dt>b\n", "b id b\n",
                                                       "m <dt>c\n", "h id c\n"}));
    const Read opens = ReadPosts(page, 2, MarkerInHead::OpensPost);
    EXPECT_EQ(opens.posts, (std::vector<Post>{{0, "<dt>a\n", false, true},
                                              {7, "id b\n", false, false},
                                              {20, "id c\n", false, false}}));
    EXPECT_EQ(opens.markers, (std::vector<std::int64_t>{0, 7, 20})) << "each once";
    EXPECT_EQ(opens.pieces, (std::vector<std::string>{"m <dt>a\n", "m <dt>b\n", "h id b\n",
                                                      "m <dt>c\n", "h id c\n"}))
        << "each piece shown once";
}

TEST(PostReader, NextMarkerFindsEveryMarkerLine)
{
    LogHeader header;
    header.postMarker.Assign("<dt>");
    // NextMarker pays no heed to this number: it finds the marker at 7 although that lies within
    // the first post's three lines.
    header.idLineNumber = 3;
    MemoryFile file("<dt>a\r\n<dt>b\r\nx\r\n<dt>c");
    TextReader in(file);
    PostReader reader(in, ReadingRuleOf(header));
    LineBuffer line;
    std::int64_t offset = 0;
    std::vector<std::int64_t> offsets;
    while (reader.NextMarker(line, offset)) {
        EXPECT_TRUE(reader.IsMarker(line.view()));
        offsets.push_back(offset);
    }
    EXPECT_EQ(offsets, (std::vector<std::int64_t>{0, 7, 17}));
}

}  // namespace
}  // namespace tarvoli
