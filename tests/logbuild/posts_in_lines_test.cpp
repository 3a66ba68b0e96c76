#include "logbuild/posts_in_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

struct SharedCase {
    const char* name;
    std::string page;
    std::string marker;
    bool ignoreCase;
    LinesSharingPosts found;
};

// Lines that hold the marker at two places or more, however long, whatever their line ends;
// a marker at a line's start once is a line of its own post.
TEST(LinesSharingPosts, CountsTheLinesThatHoldTheMarkerTwice)
{
    const std::string longGap(600, 'x');
    const SharedCase cases[] = {
        {"each post on its line", "<dt>1\n<dt>2\r\n<dt>3", "<dt>", false, {0, 0, 0}},
        {"one line of three", "<h1>\n<dl><dt>1<dt>2<dt>3</dl>\n", "<dt>", false, {1, 2, 3}},
        {"the last line without a line end", "a\nb<dt>1<dt>2", "<dt>", false, {1, 2, 2}},
        {"far apart in a long line",
         "<dt>" + longGap + "<dt>" + longGap + "\n",
         "<dt>",
         false,
         {1, 1, 2}},
        // 255-byte pieces cut the second marker in two.
        {"cut between two pieces",
         "<dt>" + std::string(249, 'x') + "<dt>y\n",
         "<dt>",
         false,
         {1, 1, 2}},
        {"letters in either case", "<DT>1<dt>2\n<dt>3\n", "<dt>", true, {1, 1, 2}},
        {"letters in their case", "<DT>1<dt>2\n<dt>3\n", "<dt>", false, {0, 0, 0}},
        {"two such lines", "<dt><dt>\nz\n<dt><dt><dt>\n", "<dt>", false, {2, 1, 3}},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::MemoryFile file(c.page);
        TextReader reader(file);
        for (const LinesSharingPosts found :
             {FindLinesSharingPosts(reader, c.marker, c.ignoreCase),
              FindLinesSharingPosts(std::string_view(c.page), c.marker, c.ignoreCase)}) {
            EXPECT_EQ(found.lines, c.found.lines);
            EXPECT_EQ(found.firstLine, c.found.firstLine);
            EXPECT_EQ(found.mostOnOne, c.found.mostOnOne);
            EXPECT_EQ(found.Found(), c.found.lines > 0);
        }
    }
}

}  // namespace
}  // namespace tarvoli
