/*
 * Checks the block copy of the rest of a text file against a slow copy that reads and writes one
 * piece at a time and is taken as right. Both get the same input, number of lines to skip and
 * piece to look for, and return the same record, which is compared field by field. Further tests
 * cover what this leaves out: a copy that gives up at the first line end it would change, read
 * errors, and the line end check that the slow copy itself uses.
 */
#include "formats/text_copy.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

using testing::MemoryFile;

struct Copied {
    std::string bytes;
    PieceFound last;
    bool read = false;
    bool unchanged = false;
};

// What the block copy must match: every piece read and written in turn.
Copied PieceByPiece(const std::string& input, int skipped, std::string_view piece)
{
    MemoryFile in(input);
    TextReader reader(in);
    LineBuffer line;
    for (int i = 0; i < skipped; ++i) {
        reader.ReadLine(line);
    }
    const std::int64_t start = reader.Position();
    MemoryFile file;
    TextWriter out(file);
    // The output does not start empty, so output positions differ from input positions and the
    // first piece has a line feed before it.
    out.Write("head\n");
    Copied copied;
    while (reader.ReadLine(line)) {
        if (line.view() == piece) {
            // Taken before the write, so it holds where the piece begins and the byte in front of
            // it. Later matches replace earlier ones.
            copied.last = {true, out.Position(), out.LastByte()};
        }
        out.Write(line.view());
    }
    copied.read = !reader.Failed();
    // Only the part after the skipped lines counts. With '\0' as the byte before it, a line feed
    // at its very start is a bare one.
    copied.unchanged = AllLineFeedsAfterCr(input.substr(static_cast<std::size_t>(start)), '\0');
    out.Flush();
    copied.bytes = file.bytes();
    return copied;
}

Copied InBlocks(const std::string& input, int skipped, std::string_view piece, std::size_t chunk)
{
    MemoryFile in(input, chunk);
    TextReader reader(in);
    LineBuffer line;
    for (int i = 0; i < skipped; ++i) {
        reader.ReadLine(line);
    }
    MemoryFile file;
    TextWriter out(file);
    out.Write("head\n");
    const CopiedRest rest = CopyRest(reader, out, piece);
    Copied copied{{}, rest.last, rest.read, rest.unchanged};
    out.Flush();
    copied.bytes = file.bytes();
    return copied;
}

void ExpectSameCopy(const std::string& name, const std::string& input, std::string_view piece)
{
    for (const int skipped : {0, 1}) {
        const Copied expected = PieceByPiece(input, skipped, piece);
        for (const std::size_t chunk : {0u, 100u, 70000u}) {
            const Copied actual = InBlocks(input, skipped, piece, chunk);
            const std::string where = name + ", piece \"" + std::string(piece.substr(0, 20)) +
                                      "\" (" + std::to_string(piece.size()) + " bytes), skipped " +
                                      std::to_string(skipped) + ", chunk " + std::to_string(chunk);
            // A fatal failure leaves only this helper, so the calling loops go on. The contents
            // are compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, which
            // can exceed a megabyte.
            ASSERT_EQ(actual.bytes.size(), expected.bytes.size()) << where;
            EXPECT_TRUE(actual.bytes == expected.bytes) << where;
            EXPECT_EQ(actual.read, expected.read) << where;
            EXPECT_EQ(actual.last.found, expected.last.found) << where;
            EXPECT_EQ(actual.last.position, expected.last.position) << where;
            EXPECT_EQ(actual.last.byteBefore, expected.last.byteBefore) << where;
            // Unchecked only where a line is longer than a block or the piece is full length.
            if (actual.unchanged != expected.unchanged) {
                // The block copy may miss that nothing changed, but must not claim it when
                // something did.
                EXPECT_FALSE(actual.unchanged) << where;
                // Looks for words from the case names of the test below, so renaming those cases
                // changes what is allowed here.
                EXPECT_TRUE(name.find("longer than a block") != std::string::npos ||
                            name.find("long line") != std::string::npos || piece.size() >= 255)
                    << where;
            }
        }
    }
}

// Lines of every kind: CR LF, bare LF, lone CRs, empty, around and over 255 bytes, the
// footer text alone, inside a line and at the end of a long one.
std::string MixedText(std::uint32_t seed, std::size_t size)
{
    std::mt19937 random(seed);
    // CR LF makes up half of the picks. The empty end joins the next part to this one, which
    // builds longer lines.
    const std::vector<std::string> ends = {"\r\n", "\r\n", "\r\n", "\n", "\r\r\n", ""};
    std::string text;
    while (text.size() < size) {
        switch (random() % 8) {
            case 0:
                text += "footer";
                break;
            case 1:
                text += "footer\n";
                break;
            case 2:
                text += std::string(255, 'x') + "footer";
                break;
            case 3:
                text += "a\rb";
                break;
            default:
                text += std::string(random() % 600, static_cast<char>('a' + random() % 26));
                break;
        }
        text += ends[random() % ends.size()];
    }
    return text;
}

// A piece is at most 255 bytes and ends at a line feed, so the last two are full pieces and the
// one with a line feed in its middle can match nothing.
const std::vector<std::string> kPieces = {
    "footer",
    "footer\n",
    "",
    "\n",
    "foo\nter",
    "x",
    std::string(255, 'x'),
    std::string(254, 'x') + "\n",
};

TEST(CopyRest, GivesTheBytesAndTheLastMatchOfAPieceByPieceCopy)
{
    struct Case {
        std::string name;
        std::string input;
    };
    // In the long line that ends the file, 300000 letters are 1176 pieces of 255 and 120 more. The
    // last piece is therefore 126 bytes with footer at its end, and does not match footer alone.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"footer at the end", "a\r\nb\r\nfooter"},
        {"footer line with its line feed", "a\r\nfooter\r\nb\r\nfooter\r\n"},
        {"bare line feeds", "a\nb\r\n\nc\nfooter"},
        {"lone CRs", "a\rb\r\n\r\r\nfooter\r"},
        {"footer after a 255-byte piece", std::string(255, 'x') + "footer"},
        {"lines of 254 to 256 bytes", std::string(254, 'x') + "\r\n" + std::string(255, 'x') +
                                          "\r\n" + std::string(256, 'x') + "\n" +
                                          std::string(510, 'x') + "\r\nfooter"},
        {"a line of exactly 255 bytes last", "\r\n" + std::string(254, 'x') + "\r\n"},
        {"a last line of two full pieces", "x\r\n" + std::string(510, 'x')},
        {"a line longer than a block", "a\r\n" + std::string(300000, 'y') + "\r\nfooter\r\nfooter"},
        {"a long line that ends the file", "a\r\n" + std::string(300000, 'y') + "footer"},
        {"mixed, small", MixedText(1, 5000)},
        {"mixed, across many blocks", MixedText(2, 1500000)},
        {"mixed, from another seed", MixedText(3, 700000)},
    };
    for (const Case& c : cases) {
        for (const std::string& piece : kPieces) {
            ExpectSameCopy(c.name, c.input, piece);
        }
    }
}

TEST(CopyRest, BlocksThatAreAllCrLfGoOutUnchanged)
{
    std::string input;
    for (int i = 0; i < 50000; ++i) {
        input += "line " + std::to_string(i) + "\r\n";
    }
    input += "footer";
    const Copied copied = InBlocks(input, 0, "footer", 0);
    EXPECT_TRUE(copied.read);
    EXPECT_TRUE(copied.unchanged);
    ASSERT_TRUE(copied.last.found);
    EXPECT_EQ(copied.bytes, "head\r\n" + input);
    // The position is one in the output, so it includes head and its CR LF; footer takes the last
    // 6 bytes.
    EXPECT_EQ(copied.last.position, static_cast<std::int64_t>(copied.bytes.size() - 6));
    EXPECT_EQ(copied.last.byteBefore, '\n');
}

// With the fourth argument true, the copy ends at the first line feed without a CR, since writing
// it would add one. A line longer than a block stops it too, although nothing in that line would
// change. A lone CR does not.
TEST(CopyRest, OnlyUnchangedStopsAtTheFirstLineEndThatIsNotCrLf)
{
    struct Case {
        const char* name;
        std::string input;
        bool stopped;
    };
    std::string crLf;
    for (int i = 0; i < 40000; ++i) {
        crLf += "line " + std::to_string(i) + "\r\n";
    }
    const std::vector<Case> cases = {
        {"all CR LF", crLf + "footer", false},
        {"a bare line feed far in", crLf + "late\n" + crLf + "footer", true},
        {"a bare line feed first", "\n" + crLf + "footer", true},
        {"lone CRs are kept as they are", "a\rb\r\n\r" + crLf + "x\ry\r\nfooter", false},
        {"a line longer than a block is not checked", std::string(300000, 'y') + "\r\nfooter",
         true},
    };
    for (const Case& c : cases) {
        MemoryFile in(c.input);
        TextReader reader(in);
        MemoryFile file;
        TextWriter out(file);
        const CopiedRest copied = CopyRest(reader, out, "footer", true);
        out.Flush();
        EXPECT_TRUE(copied.read) << c.name;
        EXPECT_EQ(copied.stopped, c.stopped) << c.name;
        EXPECT_EQ(copied.unchanged, !c.stopped) << c.name;
        if (!c.stopped) {
            EXPECT_EQ(file.bytes(), c.input) << c.name;
            EXPECT_TRUE(copied.last.found) << c.name;
        } else {
            // Bytes before the stop may already be written, so after a stop the output must not be
            // taken for a full copy.
            EXPECT_LT(file.bytes().size(), c.input.size()) << c.name;
        }
    }
}

// Acts as the memory file until good bytes have been handed out, then fails each read. The limit
// is tested before reading, so the read that crosses it still succeeds.
class FailingAfter : public MemoryFile {
public:
    FailingAfter(std::string bytes, std::size_t good)
        : MemoryFile(std::move(bytes), 1000), good_(good)
    {
    }
    std::int64_t Read(char* data, std::size_t size) override
    {
        if (given_ >= good_) {
            return -1;
        }
        const std::int64_t got = MemoryFile::Read(data, size);
        given_ += static_cast<std::size_t>(got);
        return got;
    }

private:
    std::size_t good_;
    std::size_t given_ = 0;
};

TEST(CopyRest, AReadErrorIsReported)
{
    // The input has at least 400000 bytes, so the error comes well before its end.
    FailingAfter in(MixedText(4, 400000), 300000);
    TextReader reader(in);
    MemoryFile file;
    TextWriter out(file);
    EXPECT_FALSE(CopyRest(reader, out, "footer").read);
    EXPECT_TRUE(reader.Failed());
}

TEST(AllLineFeedsAfterCr, FindsABareLineFeedAnywhere)
{
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "abc\r\n";
    }
    EXPECT_TRUE(AllLineFeedsAfterCr(text, '\0'));
    EXPECT_TRUE(AllLineFeedsAfterCr("", '\0'));
    EXPECT_TRUE(AllLineFeedsAfterCr("\n", '\r')) << "the pair began before the bytes";
    EXPECT_FALSE(AllLineFeedsAfterCr("\n", 'x'));
    for (const std::size_t at : {1u, 63u, 64u, 65u, 1023u, 1024u, 1025u, 2048u, 14999u}) {
        std::string bare = text;
        bare[at] = '\n';
        // Index 64 already holds the line feed of a pair (64 = 12 * 5 + 4), so the line above
        // changes nothing there, and it is the z over the CR that makes it bare. This needs an
        // index of at least 1.
        bare[at - 1] = 'z';
        EXPECT_FALSE(AllLineFeedsAfterCr(bare, '\0')) << at;
    }
}

}  // namespace
}  // namespace tarvoli
