/*
 * Checks that moving a TextReader about in its file does not change what it reads. One pass
 * records every piece with the offset it began at; later passes seek to those offsets, backwards
 * and then in wide steps, and compare the bytes. A second test looks ahead at untranslated bytes
 * with Buffered and Consume and then goes on with ReadLine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/text_reader.h"
#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

using testing::MemoryFile;

// The position is an offset in the file, while the bytes are as ReadLine gives them, so a piece
// that ended in CR LF is one byte shorter than the distance to the next position.
struct Piece {
    std::int64_t position;
    std::string bytes;
};

std::vector<Piece> ReadAll(TextReader& reader)
{
    std::vector<Piece> pieces;
    LineBuffer line;
    // The position is taken before each read, since afterwards it is already the start of the next
    // piece.
    for (std::int64_t at = reader.Position(); reader.ReadLine(line); at = reader.Position()) {
        pieces.push_back({at, std::string(line.view())});
    }
    return pieces;
}

// Posts are sought from the bottom of a page upwards, and the reader keeps what lies before a
// seek target: every piece must read the same whichever way the seeks go.
TEST(TextReaderSeek, PiecesReadTheSameSoughtBackwardsForwardsAndAcrossRefills)
{
    std::string bytes;
    for (int i = 0; i < 60000; ++i) {
        bytes += "row " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
        // Each of these 60 lines exceeds 255 bytes and reads as two pieces, so the file has more
        // pieces than the 60000 rows.
        if (i % 1000 == 0) {
            bytes += std::string(300, 'w') + "\r\n";
        }
    }
    for (const std::size_t chunk : {0u, 777u}) {
        MemoryFile file(bytes, chunk);
        TextReader reader(file);
        const std::vector<Piece> pieces = ReadAll(reader);
        ASSERT_GT(pieces.size(), 60000u);
        LineBuffer line;
        // The test compares before it decrements, so the body sees the last index down to 0 and
        // the unsigned counter never wraps inside it.
        for (std::size_t i = pieces.size(); i-- > 0;) {
            ASSERT_TRUE(reader.Seek(pieces[i].position)) << i;
            ASSERT_TRUE(reader.ReadLine(line)) << i;
            ASSERT_EQ(line.view(), pieces[i].bytes) << i << " chunk " << chunk;
            ASSERT_EQ(reader.Position(), i + 1 < pieces.size()
                                             ? pieces[i + 1].position
                                             : static_cast<std::int64_t>(bytes.size()));
        }
        for (std::size_t i = 0; i < pieces.size(); i += 4999) {
            ASSERT_TRUE(reader.Seek(pieces[i].position));
            ASSERT_TRUE(reader.ReadLine(line));
            EXPECT_EQ(line.view(), pieces[i].bytes) << i << " chunk " << chunk;
        }
        EXPECT_FALSE(reader.Failed());
    }
}

TEST(TextReaderSeek, BufferedGivesTheBytesAsTheFileHoldsThem)
{
    const std::string bytes = "a\r\nb\nc\rd" + std::string(200000, 'e');
    MemoryFile file(bytes, 1000);
    TextReader reader(file);
    LineBuffer line;
    ASSERT_TRUE(reader.ReadLine(line));
    const std::string_view view = reader.Buffered(5);
    ASSERT_GE(view.size(), 5u);
    EXPECT_EQ(view.substr(0, 5), "b\nc\rd");
    // Looking at the buffer did not move the reader: it stood at 3, after "a\r\n", and taking 2
    // bytes brings it to 5. The next piece is then "c\rd" and 252 more bytes, 255 in all.
    reader.Consume(2);
    EXPECT_EQ(reader.Position(), 5);
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line.view(), "c\rd" + std::string(252, 'e'));
    EXPECT_GE(reader.Buffered(100000).size(), 100000u) << "up to half the buffer at once";
}

}  // namespace
}  // namespace tarvoli
