/*
 * Tests that LinesFollow compares the coming lines with the first `count` patterns in order and
 * leaves the reader at offset 0 whatever it answers.
 */
#include "logbuild/lines_follow.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

TEST(LinesFollow, LooksAheadWithoutMovingTheReadPosition)
{
    std::vector<LineBuffer> patterns(2);
    patterns[0].Assign("</dl>");
    patterns[1].Assign("<hr>");
    struct Case {
        const char* text;
        int count;
        bool follow;
    };
    // A pattern has to match just the start of its line, so "<hr><br>" passes for "<hr>". A count
    // of 0 is met even by an empty file, and -1 is met too.
    const Case cases[] = {
        {"</dl>\r\n<hr>\r\nrest\r\n", 2, true},
        {"</dl>\r\n<p>\r\n", 2, false},
        {"</dl> and more\r\n<hr><br>\r\n", 2, true},
        {"</dl>\r\n", 2, false},  // the file ends first
        {"", 1, false},
        {"", 0, true},
        {"x\r\n", -1, true},
    };
    for (const Case& c : cases) {
        testing::MemoryFile file(c.text);
        TextReader reader(file);
        EXPECT_EQ(LinesFollow(reader, patterns.data(), c.count), c.follow) << c.text;
        EXPECT_EQ(reader.Position(), 0) << c.text;
    }
}

}  // namespace
}  // namespace tarvoli
