/*
 * Checks how a stored line is cut into pieces of at most 255 bytes, and how a piece reports its
 * span. CutsOf walks a StoredLine through PieceAt and turns the pieces into Cut values that a
 * table can compare, and Last is held to the end of the same table. FirstPiece takes raw bytes in
 * place of a line and must give the same kind of cut. A size leaves the line end out, and lineEnd
 * is 0, 1 or 2 stored bytes.
 */
#include "formats/line_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvoli {
namespace {

struct Cut {
    std::size_t start;
    std::size_t size;
    std::size_t lineEnd;
    bool operator==(const Cut&) const = default;
};

// Every piece of `line` from the first on, through PieceAt.
std::vector<Cut> CutsOf(const std::string& line)
{
    const StoredLine stored(line);
    std::vector<Cut> cuts;
    // ReadLength counts CR LF as one byte, so 254 bytes and CR LF give 255 and one piece, while
    // 255 bytes and CR LF give 256, and a second piece starts at 255.
    for (std::size_t start = 0; start < stored.ReadLength(); start += kLineMax) {
        const LinePiece piece = stored.PieceAt(start);
        cuts.push_back({piece.start, piece.size, piece.lineEnd});
    }
    return cuts;
}

TEST(StoredLine, CutsALineInto255BytePiecesAsRead)
{
    struct Case {
        const char* name;
        std::string line;
        std::vector<Cut> cuts;
    };
    const std::string x254(254, 'x');
    const std::string x255(255, 'x');
    const std::vector<Case> cases = {
        {"line feed alone", "\n", {{0, 0, 1}}},
        {"CR LF alone", "\r\n", {{0, 0, 2}}},
        {"short, no line end", "abc", {{0, 3, 0}}},
        {"254 and CR LF fill one piece", x254 + "\r\n", {{0, 254, 2}}},
        {"254 and a line feed fill one piece", x254 + "\n", {{0, 254, 1}}},
        {"255 and CR LF: the line end is a piece", x255 + "\r\n", {{0, 255, 0}, {255, 0, 2}}},
        {"255 and a line feed", x255 + "\n", {{0, 255, 0}, {255, 0, 1}}},
        {"255 without a line end", x255, {{0, 255, 0}}},
        {"256 without a line end", x255 + "y", {{0, 255, 0}, {255, 1, 0}}},
        {"a lone CR is a byte", x254 + "\r\r\n", {{0, 255, 0}, {255, 0, 2}}},
        {"three pieces", x255 + x255 + "ab\r\n", {{0, 255, 0}, {255, 255, 0}, {510, 2, 2}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutsOf(c.line), c.cuts) << c.name;
        const LinePiece last = StoredLine(c.line).Last();
        EXPECT_EQ((Cut{last.start, last.size, last.lineEnd}), c.cuts.back()) << c.name;
    }
}

TEST(StoredLine, APieceKnowsItsSpanAndItsLengthAsRead)
{
    const std::string bytes = std::string(255, 'x') + "ab\r\n";  // a line only views its bytes
    const StoredLine line(bytes);
    const LinePiece first = line.First();
    EXPECT_FALSE(first.EndsLine());
    EXPECT_EQ(first.End(), 255u);
    EXPECT_EQ(first.ReadLength(), 255u);
    const LinePiece last = line.Last();
    EXPECT_TRUE(last.EndsLine());
    EXPECT_TRUE(last.CrLf());
    EXPECT_EQ(line.BytesOf(last), "ab");
    // End is an offset in the stored bytes, 255 + 2 + 2 = 259, while ReadLength counts CR LF once,
    // 2 + 1 = 3.
    EXPECT_EQ(last.End(), 259u);
    EXPECT_EQ(last.ReadLength(), 3u);
}

// The first piece needs no more than a piece's span of the bytes: what follows it, or the end
// of the file right after it, changes nothing.
TEST(FirstPiece, IsTheFirstPieceOfTheLineWhateverFollows)
{
    struct Case {
        const char* name;
        std::string bytes;
        Cut first;
    };
    const std::string x254(254, 'x');
    const std::string x255(255, 'x');
    // Telling a piece of 254 bytes with CR LF takes 256 stored bytes. After 255 bytes the piece is
    // full, and a line end that follows belongs to the next one.
    const std::vector<Case> cases = {
        {"empty line", "\nabc", {0, 0, 1}},
        {"CR LF at the end of the span", x254 + "\r\nabc", {0, 254, 2}},
        {"line feed at the end of the span", x255 + "\nabc", {0, 255, 0}},
        {"CR at the end of the span", x255 + "\r\nabc", {0, 255, 0}},
        {"no line feed in the span", x255 + x255, {0, 255, 0}},
        {"the file ends", "abc", {0, 3, 0}},
        {"the file ends after 255", x255, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        const LinePiece piece = FirstPiece(c.bytes);
        EXPECT_EQ((Cut{piece.start, piece.size, piece.lineEnd}), c.first) << c.name;
    }
}

}  // namespace
}  // namespace tarvoli
