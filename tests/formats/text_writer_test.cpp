/*
 * Checks that TextWriter stores line feeds as CR LF, leaves other bytes alone and holds its output
 * back until it is flushed or grows large. The tests write to a file in memory, flush, and then
 * compare the stored bytes or read them back with TextReader. Others cover copying raw file bytes,
 * cutting the output back to an earlier position, and a file that refuses to be written.
 */
#include "formats/text_writer.h"

#include <gtest/gtest.h>

#include "formats/text_reader.h"
#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

using testing::MemoryFile;

TEST(TextWriter, StoresEachLineFeedAsCrLfAndAddsNothing)
{
    MemoryFile file;
    TextWriter out(file);
    out.Write("x\n");
    out.Write("no end");
    out.Write(" runs on\n\n");
    out.WriteIntLine(-5);
    out.Write(std::string_view("\0\r", 2));
    ASSERT_TRUE(out.Flush());
    // The length is given because the text holds a NUL: 3 bytes for "x", 18 for the joined line
    // and the empty one, 4 for "-5" and the last 2 as they were.
    EXPECT_EQ(file.bytes(), std::string("x\r\nno end runs on\r\n\r\n-5\r\n\0\r", 27));
}

TEST(TextWriter, WritesBackWhatWasReadAsTheSameLines)
{
    MemoryFile file;
    TextWriter out(file);
    out.Write("x\n");
    ASSERT_TRUE(out.Flush());
    EXPECT_EQ(file.bytes(), "x\r\n");
    file.Seek(0);
    TextReader in(file);
    LineBuffer line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line.view(), "x\n");
}

// Bytes as a file holds them go out as reading them and writing the lines read would.
TEST(TextWriter, WritesFileBytesAsTheirLinesWouldBeWritten)
{
    struct Case {
        const char* name;
        std::string bytes;
        // The byte that stood before these in the source. After a '\r', a leading line feed is the
        // second half of a pair whose CR is already out, so it must not gain another.
        char before;
        std::string written;
    };
    const Case cases[] = {
        {"pairs stay", "a\r\nb\r\n", '\0', "a\r\nb\r\n"},
        {"a bare line feed gains its CR", "a\nb\n", '\0', "a\r\nb\r\n"},
        {"a lone CR stays alone", "a\rb\r\r\n", '\0', "a\rb\r\r\n"},
        {"the pair began before", "\nx\n", '\r', "\nx\r\n"},
        {"a line feed first, after another byte", "\nx", 'y', "\r\nx"},
        {"no line end", "abc", '\r', "abc"},
    };
    for (const Case& c : cases) {
        MemoryFile file;
        TextWriter out(file);
        out.WriteAsRead(c.bytes, c.before);
        // The cast keeps bytes above 0x7F from turning negative where char is signed. back() needs
        // text, so no case may be empty.
        EXPECT_EQ(out.LastByte(), static_cast<unsigned char>(c.bytes.back())) << c.name;
        ASSERT_TRUE(out.Flush());
        EXPECT_EQ(file.bytes(), c.written) << c.name;
    }
}

TEST(TextWriter, TruncatesBackToAnEarlierPosition)
{
    for (const std::size_t tail : {10u, 1000000u}) {  // inside the pending bytes, and flushed
        MemoryFile file;
        TextWriter out(file);
        out.Write("keep\n");
        const std::int64_t mark = out.Position();
        // Taken together with the position, because TruncateTo is handed the byte that stands
        // before the cut, and LastByte has to report it again afterwards.
        const int last = out.LastByte();
        out.Write(std::string(tail, 'z'));
        out.TruncateTo(mark, last);
        EXPECT_EQ(out.LastByte(), '\n');
        out.Write("end");
        ASSERT_TRUE(out.Flush());
        EXPECT_EQ(file.bytes(), "keep\r\nend") << tail;
    }
}

class FullDisk : public MemoryFile {
public:
    bool Write(const char*, std::size_t) override { return false; }
};

TEST(TextWriter, AFailedWriteIsSticky)
{
    FullDisk file;
    TextWriter out(file);
    // Large enough to reach the file before any Flush, so the failure already shows in Ok.
    out.Write(std::string(300000, 'a'));
    EXPECT_FALSE(out.Ok());
    // Writing on after a failure is allowed and does not clear it, so a caller can check once at
    // the end.
    out.Write("more");
    EXPECT_FALSE(out.Flush());
}

}  // namespace
}  // namespace tarvoli
