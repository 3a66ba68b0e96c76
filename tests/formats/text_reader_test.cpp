/*
 * Checks how TextReader cuts a file into pieces of at most 255 bytes, with each CR LF pair turned
 * into one line feed. Many tests feed the same bytes in small chunks, so that pairs and cuts fall
 * across two reads, and the result must not change. The rest cover how a read error differs from
 * the end of the file, where ReadInt leaves the reader, seeking, and skipping to pieces with a
 * given prefix, which is held against plain piece-by-piece reading.
 */
#include "formats/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/text_ops.h"
#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

using testing::MemoryFile;

// Every piece ReadLine gives, read through chunks of `chunk` bytes (0: whole buffers).
std::vector<std::string> Pieces(const std::string& bytes, std::size_t chunk = 0)
{
    MemoryFile file(bytes, chunk);
    TextReader reader(file);
    std::vector<std::string> pieces;
    LineBuffer line;
    while (reader.ReadLine(line)) {
        // Each piece is copied, because the next ReadLine reuses the same buffer.
        pieces.emplace_back(line.view());
    }
    return pieces;
}

TEST(ReadLine, SplitsALongLineInto255BytePieces)
{
    const std::string line(300, 'x');
    // The line feed counts towards the piece: 300 bytes and the line feed make 301, cut into 255
    // and 46.
    const std::vector<std::string> expected{std::string(255, 'x'), std::string(45, 'x') + "\n"};
    for (const std::size_t chunk : {0u, 1u, 7u, 256u}) {
        EXPECT_EQ(Pieces(line + "\r\n", chunk), expected) << "chunk " << chunk;
    }
}

TEST(ReadLine, KeepsTheLineFeedAndTheLastLineWithoutOne)
{
    MemoryFile file("a\r\nb");
    TextReader reader(file);
    LineBuffer line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "a\n");
    // A last line without a line end still returns true, and no line feed is added to it; false
    // comes with the next call.
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "b");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "b") << "the buffer stays as it was at the end";
    EXPECT_FALSE(reader.Failed());
}

TEST(ReadLine, TranslatesOnlyCrLfPairs)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> pieces;
    };
    // A CR is dropped only when a line feed follows it directly, so "a\r\r\n" keeps its first CR.
    // When 255 bytes come before the pair, the piece is already full and the line end becomes a
    // piece of its own; a piece of just "\n" therefore need not be an empty line. The NUL cases
    // give their lengths, as the literals would otherwise stop at the NUL.
    const std::vector<Case> cases = {
        {"lone CR stays", "a\rb\r\n", {"a\rb\n"}},
        {"bare LF reads as CR LF", "a\nb\r\n", {"a\n", "b\n"}},
        {"CR CR LF", "a\r\r\n", {"a\r\n"}},
        {"final lone CR", "a\r", {"a\r"}},
        {"Ctrl-Z is ordinary", "a\x1A\r\nb", {"a\x1A\n", "b"}},
        {"NUL is ordinary", std::string("a\0b\r\n", 5), {std::string("a\0b\n", 4)}},
        {"CR-only line ends", "a\rb\rc\r", {"a\rb\rc\r"}},
        // 254 bytes and a CR LF pair fit one piece: the pair is one byte in memory.
        {"pair at the piece's end", std::string(254, 'y') + "\r\n", {std::string(254, 'y') + "\n"}},
        {"255 bytes then CR LF", std::string(255, 'y') + "\r\n", {std::string(255, 'y'), "\n"}},
        {"CR as the 255th byte",
         std::string(254, 'y') + "\rz\r\n",
         {std::string(254, 'y') + "\r", "z\n"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        // With chunks of one byte a CR arrives without the byte after it, so the reader has to
        // fetch more before it can decide whether the two are a pair.
        for (const std::size_t chunk : {0u, 1u, 3u}) {
            EXPECT_EQ(Pieces(c.bytes, chunk), c.pieces) << c.name << ", chunk " << chunk;
        }
    }
}

TEST(ReadLine, ReadsLargeFilesAcrossBufferRefills)
{
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 40000; ++i) {
        const std::string line =
            "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), '.');
        bytes += line + "\r\n";
        // The line feed is added before the cutting, because it takes up room in a piece as well:
        // a line of 254 bytes stays whole, one of 255 leaves "\n" over.
        std::string rest = line + "\n";
        // A rest of exactly 255 bytes is one piece; cutting it here too would add an empty piece
        // that ReadLine does not give.
        while (rest.size() > 255) {
            expected.push_back(rest.substr(0, 255));
            rest.erase(0, 255);
        }
        expected.push_back(rest);
    }
    EXPECT_EQ(Pieces(bytes), expected);
}

// Serves the first read as usual and answers every later one with -1, the sign of a read error.
class FailingFile : public MemoryFile {
public:
    using MemoryFile::MemoryFile;
    std::int64_t Read(char* data, std::size_t size) override
    {
        return reads_++ == 0 ? MemoryFile::Read(data, size) : -1;
    }

private:
    int reads_ = 0;
};

TEST(ReadLine, AReadErrorEndsTheFileAndIsReported)
{
    // The first read delivers "a\r\n" and the "b" never arrives. ReadLine returns false just as at
    // the end of a file, so only Failed tells the caller that the text is incomplete.
    FailingFile file("a\r\nb", 3);
    TextReader reader(file);
    LineBuffer line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "a\n");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(reader.Failed());
}

TEST(ReadInt, ReadsAsPercentDDoes)
{
    struct Case {
        std::string bytes;
        bool read;
        std::int32_t value;
        // Shows where ReadInt stopped: right after the last digit, with the line end still unread.
        // A caller that wants the next line has to read that rest away first.
        std::string rest;  // the next piece after the number
    };
    // White space before the number is skipped, line ends included. Numbers out of range end at
    // the nearest limit of 32 bits, and where there is no number, "abc" stays unread. The lowest
    // value is written as a difference because 2147483648 does not fit an int before the minus is
    // applied.
    const std::vector<Case> cases = {
        {"3\r\nx", true, 3, "\n"},
        {"  \r\n\r\n\t-12 words\r\n", true, -12, " words\n"},
        {"+7\n", true, 7, "\n"},
        {"3 2 1\r\n", true, 3, " 2 1\n"},
        {"abc\r\n", false, 99, "abc\n"},
        {"", false, 99, ""},
        {"99999999999\n", true, 2147483647, "\n"},
        {"-99999999999\n", true, -2147483647 - 1, "\n"},
        {"2147483647\n", true, 2147483647, "\n"},
        {"-2147483648\n", true, -2147483647 - 1, "\n"},
    };
    for (const Case& c : cases) {
        MemoryFile file(c.bytes);
        TextReader reader(file);
        // 99 is a marker: the cases without a number expect it back, so a failed ReadInt must
        // leave the value alone.
        std::int32_t value = 99;
        EXPECT_EQ(reader.ReadInt(value), c.read) << c.bytes;
        EXPECT_EQ(value, c.value) << c.bytes;
        LineBuffer rest;
        if (reader.ReadLine(rest)) {
            EXPECT_EQ(rest.view(), c.rest) << c.bytes;
        } else {
            EXPECT_EQ(c.rest, "") << c.bytes;
        }
    }
}

TEST(TextReader, SeekReturnsToAnEarlierPiece)
{
    std::string bytes;
    for (int i = 0; i < 100000; ++i) {
        bytes += "row " + std::to_string(i) + "\r\n";
    }
    MemoryFile file(bytes);
    TextReader reader(file);
    LineBuffer line;
    for (int i = 0; i < 10; ++i) {
        reader.ReadLine(line);
    }
    // Rows 0 to 9 have been read, so this is the offset of row 10.
    const std::int64_t tenth = reader.Position();
    // The buffer keeps the last piece when ReadLine reports the end, which is what lets the check
    // after the loop see row 99999.
    while (reader.ReadLine(line)) {
    }
    EXPECT_EQ(line.view(), "row 99999\n");
    ASSERT_TRUE(reader.Seek(tenth));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "row 10\n");
    ASSERT_TRUE(reader.Seek(tenth));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "row 10\n") << "a seek inside the buffer";
}

}  // namespace
}  // namespace tarvoli

namespace tarvoli {
namespace {

// Offsets of the pieces that begin with `prefix`, found piece by piece or by skipping.
std::vector<std::int64_t> MarkerPieces(const std::string& bytes, std::string_view prefix,
                                       bool skipping, std::size_t chunk)
{
    testing::MemoryFile file(bytes, chunk);
    TextReader reader(file);
    std::vector<std::int64_t> found;
    LineBuffer line;
    for (;;) {
        if (skipping) {
            reader.SkipPiecesNotStartingWith(prefix);
        }
        const std::int64_t offset = reader.Position();
        if (!reader.ReadLine(line)) {
            return found;
        }
        // The prefix is checked in both modes, so equal results mean that skipping passed over no
        // matching piece and left the offsets right; stopping at a piece that does not match is
        // allowed.
        if (StartsWith(line.view(), prefix)) {
            found.push_back(offset);
        }
    }
}

TEST(SkipPiecesNotStartingWith, StopsAtEveryPieceThatReadLineWouldMatch)
{
    // Lines around the 255-byte cut, every kind of line end, markers at line and piece starts.
    std::uint32_t seed = 12345;
    // A fixed seed gives the same bytes in every run, so a failure can be repeated. The shift
    // drops the low bits, which repeat after short periods in this kind of generator.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    // "d\n" can begin a piece only where the 255-byte cut falls between the "<" and the "d" at the
    // end of a line. The empty prefix matches every piece, so nothing may be skipped.
    const std::vector<std::string> prefixes = {"<dt>", "<", "<dt>\r", "d\n", ""};
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        for (int line = 0; line < 200; ++line) {
            std::string text;
            const std::size_t length = next() % 4 == 0 ? 250 + next() % 12 : next() % 40;
            while (text.size() < length) {
                const auto pick = next() % 16;
                text += pick == 0 ? "<dt>" : pick == 1 ? "\r" : pick == 2 ? "<d" : "x";
            }
            const char* ends[] = {"\r\n", "\n", "\r\r\n", ""};
            // Only the last line may go without a line end; for the others the empty entry is left
            // out of the choice.
            bytes += text + ends[next() % (line == 199 ? 4 : 3)];
        }
        for (const std::string& prefix : prefixes) {
            for (const std::size_t chunk : {0u, 1u, 300u}) {
                EXPECT_EQ(MarkerPieces(bytes, prefix, true, chunk),
                          MarkerPieces(bytes, prefix, false, chunk))
                    << "round " << round << ", prefix " << prefix << ", chunk " << chunk;
            }
        }
    }
}

}  // namespace
}  // namespace tarvoli
