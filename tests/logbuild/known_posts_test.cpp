#include "logbuild/known_posts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/memory_file.h"
#include "tests/support/sample_board.h"

namespace tarvoli {
namespace {

LineBuffer Line(const std::string& text)
{
    LineBuffer line;
    line.Assign(text);
    return line;
}

TEST(KnownPostsTest, KeepsTheLastThousandByteForByte)
{
    KnownPosts known;
    for (int i = 0; i <= 1000; ++i) {
        known.Add(Line("id " + std::to_string(i) + "\n"));
    }
    EXPECT_FALSE(known.Contains(Line("id 0\n")));
    EXPECT_TRUE(known.Contains(Line("id 1\n")));
    EXPECT_TRUE(known.Contains(Line("id 1000\n")));
    EXPECT_FALSE(known.Contains(Line("id 1000")));
    EXPECT_FALSE(known.Contains(Line("ID 1000\n")));

    KnownPosts copy;
    copy.Add(Line("older\n"));
    copy.AddAll(known);
    EXPECT_FALSE(copy.Contains(Line("older\n")));
    EXPECT_TRUE(copy.Contains(Line("id 1\n")));
    copy.Clear();
    EXPECT_FALSE(copy.Contains(Line("id 1\n")));
    EXPECT_EQ(copy.Count(), 0);

    // Emptied, it fills and wraps round again as a new one does.
    for (int i = 0; i < 2500; ++i) {
        copy.Add(Line("again " + std::to_string(i) + "\n"));
    }
    EXPECT_FALSE(copy.Contains(Line("id 1000\n")));
    EXPECT_FALSE(copy.Contains(Line("again 1499\n")));
    EXPECT_TRUE(copy.Contains(Line("again 1500\n")));
    EXPECT_TRUE(copy.Contains(Line("again 2499\n")));
}

TEST(KnownPostsTest, OnlyKeptIdentifyingLinesAreInTheLog)
{
    struct Case {
        std::int32_t idLineNumber;
        std::int32_t keptLines;
        bool kept;
    };
    const Case cases[] = {{0, 0, true},  {1, 0, true},  {2, 1, true},  {3, 2, true},
                          {3, 1, false}, {2, 0, false}, {2, -1, false}};
    for (const Case& c : cases) {
        LogHeader header;
        header.idLineNumber = c.idLineNumber;
        header.keptLines = c.keptLines;
        EXPECT_EQ(LogKeepsIdentifyingLines(ReadingRuleOf(header)), c.kept)
            << c.idLineNumber << " " << c.keptLines;
    }
}

// The log's posts are read as a page's: a marker line among the lines up to the identifying
// line opens the next post, and the post it cuts short is known by its last line.
TEST(KnownPostsTest, ReadsTheLogsPostsAsAPagesAreRead)
{
    LogHeader header;
    header.postMarker.Assign("<dt>");
    header.idLineNumber = 2;
    testing::MemoryFile file(
        "<p>head</p>\r\n<dt>one\r\n<dd>id 1\r\n<dt>two\r\n<dt>id 2\r\n<dd>an id\r\n"
        "<dt>three\r\n");
    TextReader log(file);
    KnownPosts known;
    ASSERT_TRUE(ReadKnownPosts(log, ReadingRuleOf(header), known));
    EXPECT_EQ(known.Count(), 4);
    EXPECT_TRUE(known.Contains(Line("<dd>id 1\n")));
    EXPECT_TRUE(known.Contains(Line("<dt>two\n")));
    EXPECT_TRUE(known.Contains(Line("<dd>an id\n")));
    EXPECT_FALSE(known.Contains(Line("<dt>id 2\n")));
    // The log ends among the last post's lines: the last line read stands.
    EXPECT_TRUE(known.Contains(Line("<dt>three\n")));
}

// The tail of the log gives the same last 1,000 posts as a reading from the top, for logs
// shorter than the first stretch, about as long, and several times longer, with either line
// end, read in small chunks or large.
TEST(KnownPostsTest, TheTailHoldsTheLastThousandAsTheWholeLogDoes)
{
    for (const int posts : {0, 1, 999, 1000, 1001, 1002, 2500, 6000}) {
        for (const bool crLf : {true, false}) {
            for (const std::size_t chunk : {std::size_t{0}, std::size_t{7}}) {
                SCOPED_TRACE(std::to_string(posts) + (crLf ? " CR LF" : " LF") + " chunk " +
                             std::to_string(chunk));
                testing::MemoryFile file(testing::BoardLog(posts, crLf), chunk);
                TextReader in(file);
                LogHeader header;
                ASSERT_EQ(ReadLogHeader(in, header), LogHeaderResult::Read);
                KnownPosts whole;
                ASSERT_TRUE(ReadKnownPosts(in, ReadingRuleOf(header), whole));
                KnownPosts tail;
                ASSERT_TRUE(ReadLastKnownPosts(file, ReadingRuleOf(header), tail));
                EXPECT_GE(tail.Count(), std::min<std::int64_t>(posts, 1000));
                for (int id = 1; id <= posts + 1; ++id) {
                    const LineBuffer idLine = Line("<!-- id=" + std::to_string(id) + " -->\n");
                    ASSERT_EQ(tail.Contains(idLine), whole.Contains(idLine)) << id;
                    ASSERT_EQ(tail.Contains(idLine), id <= posts && id > posts - 1000) << id;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvoli
