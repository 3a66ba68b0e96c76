/*
 * Feeds byte strings to a TextReader through a MemoryFile and compares the pieces that come out
 * with expected ones. The chunk argument caps how many bytes one read delivers, so small chunks
 * make CR LF pairs, long lines and patterns straddle two reads. The tests of skipping and
 * splitting build pseudo-random text and check the reader against a slower, plainer way to the
 * same answer; their seeds are fixed, so a failing round repeats exactly. Where offsets matter,
 * Position is taken just before ReadLine, which makes it the start of the piece about to be read
 * and a valid target for Seek.
 */
#include "formats/text_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        pieces.emplace_back(line.view());
    }
    return pieces;
}

TEST(ReadLine, SplitsALongLineInto255BytePieces)
{
    // The first piece takes 255 of the 300 bytes, leaving 300 - 255 = 45 and the line feed. Chunks
    // of 1 and 7 both part the CR from its LF: with 7, the CR at offset 300 is the last byte of
    // the chunk that began at 294.
    const std::string line(300, 'x');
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
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "b");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "b") << "the buffer stays as it was at the end";
    // ReadLine gives false both at the end and on an error; Failed tells the two apart.
    EXPECT_FALSE(reader.Failed());
}

TEST(ReadLine, TranslatesOnlyCrLfPairs)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> pieces;
    };
    // A CR is dropped only when the very next byte is LF. In "a\r\r\n" the first CR is followed by
    // another CR and stays, and the second one pairs up. Where a piece is already full at 255
    // bytes, the pair after it becomes a piece of its own, "\n". The strings with a NUL are given
    // their lengths, because the constructor would otherwise stop at that byte.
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
        // With chunks of 1 the byte after a CR has not arrived yet when the CR is met, so the
        // reader must fetch more before it can decide whether to keep it.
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
        std::string rest = line + "\n";
        // The comparison is strict because a rest of exactly 255 bytes, line feed included, is one
        // whole piece.
        while (rest.size() > 255) {
            expected.push_back(rest.substr(0, 255));
            rest.erase(0, 255);
        }
        expected.push_back(rest);
    }
    EXPECT_EQ(Pieces(bytes), expected);
}

class FailingFile : public MemoryFile {
public:
    using MemoryFile::MemoryFile;
    std::int64_t Read(char* data, std::size_t size) override
    {
        // The first read is passed on to the memory file; each later one answers -1, the error
        // value.
        return reads_++ == 0 ? MemoryFile::Read(data, size) : -1;
    }

private:
    int reads_ = 0;
};

TEST(ReadLine, AReadErrorEndsTheFileAndIsReported)
{
    // Chunks of 3 make the one good read deliver exactly "a\r\n". The "b" lies behind the failing
    // read, so the second ReadLine has nothing to give.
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
        std::string rest;  // the next piece after the number
    };
    // Spaces, tabs and line ends before the number are skipped, but whatever follows the last
    // digit, the line feed included, is left for the next ReadLine. Text that is no number is not
    // consumed, and numbers out of range are held at the nearest limit: 99999999999 gives
    // 2147483647. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a
    // 32-bit int.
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
        // The cases that read nothing expect 99 again, which shows that a failed ReadInt leaves
        // its argument alone.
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
    // Rows 0 to 9 have been read, so this is the start of "row 10".
    const std::int64_t tenth = reader.Position();
    // The final call returns false and leaves the buffer untouched, so the line still holds the
    // last row afterwards. By then the reader is about a million bytes past the saved position.
    while (reader.ReadLine(line)) {
    }
    EXPECT_EQ(line.view(), "row 99999\n");
    ASSERT_TRUE(reader.Seek(tenth));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "row 10\n");
    // Only one row has been read since the previous seek, so this one goes back a few bytes.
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
        // Skipping may stop early at a piece that does not match, since the check below still
        // filters it out. Going past a matching piece is what makes the two lists differ.
        if (skipping) {
            reader.SkipPiecesNotStartingWith(prefix);
        }
        // Taken after the skip and before the read; at any other point it would not be the offset
        // of the piece being tested.
        const std::int64_t offset = reader.Position();
        if (!reader.ReadLine(line)) {
            return found;
        }
        if (StartsWith(line.view(), prefix)) {
            found.push_back(offset);
        }
    }
}

TEST(SkipPiecesNotStartingWith, StopsAtEveryPieceThatReadLineWouldMatch)
{
    // Lines around the 255-byte cut, every kind of line end, markers at line and piece starts.
    std::uint32_t seed = 12345;
    // The low bits of such a generator repeat after very few steps, so the lowest eight are
    // shifted away. Unsigned arithmetic wraps, which gives the same sequence on each platform.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    // "<dt>\r" needs a CR that was kept. "d\n" can open a piece only when the 255-byte cut falls
    // inside a "<d" at the end of a line. The empty prefix matches each piece, so nothing may be
    // skipped.
    const std::vector<std::string> prefixes = {"<dt>", "<", "<dt>\r", "d\n", ""};
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        for (int line = 0; line < 200; ++line) {
            std::string text;
            // About a quarter of the lines aim at 250 to 261 bytes, on both sides of the cut; the
            // rest stay below 40. The last token may overrun the length by up to three bytes.
            const std::size_t length = next() % 4 == 0 ? 250 + next() % 12 : next() % 40;
            while (text.size() < length) {
                const auto pick = next() % 16;
                text += pick == 0 ? "<dt>" : pick == 1 ? "\r" : pick == 2 ? "<d" : "x";
            }
            const char* ends[] = {"\r\n", "\n", "\r\r\n", ""};
            // Only the last line may draw the empty end, so that some files finish without a line
            // feed.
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

namespace tarvoli {
namespace {

// The pieces of `bytes` cut as SplitBefore says, the plain way: on the text as read, a piece
// ends at its line feed, at 255 bytes, or just before a place (not its first byte) where a
// pattern begins.
std::vector<std::string> PlainSplitPieces(const std::string& bytes,
                                          const std::vector<std::string>& patterns)
{
    std::string read;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            read += bytes[i];
        }
    }
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < read.size()) {
        std::size_t end = at;
        // The limit is tested before a byte is taken, so each piece holds at least one byte and
        // the outer loop always advances.
        while (end < read.size() && end - at < kLineMax) {
            // The step past the byte comes first, so patterns are looked for only after it.
            // Otherwise a piece that opens with a pattern would end at once, empty. The lookup may
            // start at the very end of the text, which compare allows. Patterns must not be empty
            // here: an empty one would match after each byte.
            const bool lineFeed = read[end++] == '\n';
            const bool split = std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) {
                return read.compare(end, p.size(), p) == 0;
            });
            if (lineFeed || split) {
                break;
            }
        }
        pieces.push_back(read.substr(at, end - at));
        at = end;
    }
    return pieces;
}

TEST(SplitBefore, APieceStartsAtEveryPatternWithinALineAndSeeksBackToIt)
{
    std::uint32_t seed = 777;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    const std::vector<std::string> patterns = {"<hr>", "Date:", "<div"};
    for (int round = 0; round < 30; ++round) {
        std::string bytes;
        for (int line = 0; line < 30; ++line) {
            // About a third of the lines have 200 or more bytes, up to roughly 1100, so length
            // cuts and pattern cuts mix within one line.
            const std::size_t length = next() % 3 == 0 ? 200 + next() % 900 : next() % 60;
            std::string text;
            while (text.size() < length) {
                const auto pick = next() % 12;
                text += pick == 0 ? "<hr>" : pick == 1 ? "Date:" : pick == 2 ? "<div" : "x";
            }
            bytes += text + (next() % 2 == 0 ? "\r\n" : "\n");
        }
        for (const std::size_t chunk : {0u, 7u, 300u}) {
            testing::MemoryFile file(bytes, chunk);
            TextReader reader(file);
            // The views point into the strings of patterns, which outlive each reader.
            const std::vector<std::string_view> views(patterns.begin(), patterns.end());
            reader.SplitBefore(views, false);
            std::vector<std::string> pieces;
            std::vector<std::int64_t> starts;
            LineBuffer line;
            // One position is stored before the first piece and one after each, so starts[i]
            // belongs to pieces[i] and the last entry is the end of the text.
            for (starts.push_back(reader.Position()); reader.ReadLine(line);
                 starts.push_back(reader.Position())) {
                pieces.emplace_back(line.view());
            }
            ASSERT_EQ(pieces, PlainSplitPieces(bytes, patterns)) << round << " " << chunk;
            // Going from the last piece to the first makes each seek a step back. A piece must
            // come out the same when read alone, without the pieces before it.
            for (std::size_t i = pieces.size(); i-- > 0;) {
                ASSERT_TRUE(reader.Seek(starts[i]));
                ASSERT_TRUE(reader.ReadLine(line));
                EXPECT_EQ(line.view(), pieces[i]);
            }
        }
    }
}

TEST(SplitBefore, CaseAndLineBreaksInPatterns)
{
    const auto pieces = [](const std::string& bytes, std::vector<std::string_view> patterns,
                           bool ignoreCase) {
        testing::MemoryFile file(bytes);
        TextReader reader(file);
        reader.SplitBefore(patterns, ignoreCase);
        std::vector<std::string> read;
        LineBuffer line;
        while (reader.ReadLine(line)) {
            read.emplace_back(line.view());
        }
        return read;
    };
    using Pieces = std::vector<std::string>;
    // With case ignored "<DT>" splits as well, giving three pieces; with case respected only
    // "<dt>" does, giving two.
    EXPECT_EQ(pieces("a<DT>b<dt>c\n", {"<dt>"}, true), (Pieces{"a", "<DT>b", "<dt>c\n"}));
    EXPECT_EQ(pieces("a<DT>b<dt>c\n", {"<dt>"}, false), (Pieces{"a<DT>b", "<dt>c\n"}));
    // A pattern with a line break, and an empty one, open only lines.
    EXPECT_EQ(pieces("a<dt>\nb\n", {"<dt>\n", ""}, false), (Pieces{"a<dt>\n", "b\n"}));
    // A pattern cut by the 255-byte limit still opens the piece after it.
    const std::string longLine = std::string(253, 'x') + "<dt>y\n";
    // The pattern starts after 253 bytes, so a plain cut at 255 would leave "<d" in the first
    // piece. The piece ends early instead, and the pattern stays whole.
    EXPECT_EQ(pieces(longLine, {"<dt>"}, false), (Pieces{std::string(253, 'x'), "<dt>y\n"}));
}

}  // namespace
}  // namespace tarvoli
