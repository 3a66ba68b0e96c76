#include "formats/log_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

using testing::CrLf;
using testing::MemoryFile;

const std::string kHeader =
    "<!--Tarvoli type0.6\n<!-- id=2 *->\n\n<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n"
    "</dl></body></html>\n-->\n<html>\n";

struct Read {
    LogHeaderResult result;
    LogHeader header;
    std::string rest;  // the next piece after the header
};

Read ReadHeader(const std::string& text)
{
    MemoryFile file(CrLf(text));
    TextReader reader(file);
    Read read{ReadLogHeader(reader, read.header), {}, {}};
    LineBuffer next;
    if (reader.ReadLine(next)) {
        read.rest = std::string(next.view());
    }
    return read;
}

TEST(ReadLogHeader, ReadsTheHeaderCommentDecoded)
{
    const Read read = ReadHeader(kHeader);
    ASSERT_EQ(read.result, LogHeaderResult::Read);
    const LogHeader& h = read.header;
    EXPECT_EQ(h.lastIdLine.view(), "<!-- id=2 -->\n");
    EXPECT_EQ(h.storedIdLine.view(), "<!-- id=2 *->\n");
    EXPECT_EQ(h.postMarker.view(), "<dt>");
    EXPECT_EQ(h.idLineNumber, 3);
    EXPECT_EQ(h.keptLines, 2);
    EXPECT_EQ(h.droppedLines, 1);
    EXPECT_EQ(h.replacementText.view(), "<br>\n");
    EXPECT_EQ(h.endBlockCount, 2);
    EXPECT_EQ(h.endBlockLines[0].view(), "</dl>");
    EXPECT_EQ(h.endBlockLines[1].view(), "<hr>");
    EXPECT_EQ(h.footerText.view(), "</dl></body></html>");
    EXPECT_EQ(read.rest, "-->\n") << "reading stops after the footer-text line";
}

TEST(ReadLogHeader, NumbersOnOneLineAndWithBlanks)
{
    const Read read = ReadHeader(
        "<!--Tarvoli type0.6\n\n\n<dt>\n  3 2 1  \n<br>\\\n 2 \n</dl>\n<hr>\nfoot\n-->\n");
    ASSERT_EQ(read.result, LogHeaderResult::Read);
    EXPECT_EQ(read.header.idLineNumber, 3);
    EXPECT_EQ(read.header.droppedLines, 1);
    EXPECT_EQ(read.header.replacementText.view(), "<br>\n");
    EXPECT_EQ(read.header.endBlockCount, 2);
    EXPECT_EQ(read.header.footerText.view(), "foot");
    EXPECT_EQ(read.header.lastIdLine.view(), "\n");
}

TEST(ReadLogHeader, EndBlockCountsAboveTenAndBelowOne)
{
    std::string twelve = "<!--Tarvoli type0.6\n\n\n<dt>\n1\n0\n0\nr\n12\n";
    for (int i = 1; i <= 12; ++i) {
        twelve += "e" + std::to_string(i) + "\n";
    }
    Read read = ReadHeader(twelve + "foot\n-->\n");
    ASSERT_EQ(read.result, LogHeaderResult::Read);
    EXPECT_EQ(read.header.endBlockCount, 10);
    EXPECT_EQ(read.header.endBlockLines[9].view(), "e10");
    EXPECT_EQ(read.header.footerText.view(), "foot");

    read = ReadHeader("<!--Tarvoli type0.6\n\n\n<dt>\n1\n0\n0\nr\n0\nfoot\n-->\n");
    ASSERT_EQ(read.result, LogHeaderResult::Read);
    EXPECT_EQ(read.header.endBlockCount, 0);
    EXPECT_EQ(read.header.footerText.view(), "foot") << "the footer is line 10";
}

TEST(ReadLogHeader, RefusesWhatIsNotAWholeHeader)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"another version", "<!--Tarvoli type0.5\n\n\n<dt>\n1\n0\n0\nr\n0\nfoot\n-->\n"},
        {"signature without its line end", "<!--Tarvoli type0.6"},
        {"a blank before the line end", "<!--Tarvoli type0.6 \n\n\n<dt>\n1\n0\n0\nr\n0\nf\n"},
        {"a word for the second number", "<!--Tarvoli type0.6\n\n\n<dt>\n1\nx\n0\nr\n0\nf\n"},
        {"no end-block count", "<!--Tarvoli type0.6\n\n\n<dt>\n1\n0\n0\nr\nfoot\n"},
        {"ends before the footer text", "<!--Tarvoli type0.6\n\n\n<dt>\n1\n0\n0\nr\n2\na\nb\n"},
        {"ends in the end block", "<!--Tarvoli type0.6\n\n\n<dt>\n1\n0\n0\nr\n12\na\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadHeader(c.text).result, LogHeaderResult::NotLog) << c.name;
    }
    // Every cut of a good header before its footer-text line is refused.
    const std::size_t footerLine = kHeader.find("</dl></body></html>\n-->");
    for (std::size_t cut = 0; cut <= footerLine; ++cut) {
        EXPECT_EQ(ReadHeader(kHeader.substr(0, cut)).result, LogHeaderResult::NotLog) << cut;
    }
}

// An identifying line of 255 bytes or more, cut to its first piece, with an arrow in it.
const std::string kPiece = std::string(250, 'a') + "*->zz";
const std::string kRestOfHeader = "<dt>\r\n1\r\n0\r\n0\r\nr\r\n0\r\nfoot\r\n-->\r\n";

TEST(IdLine, ReadsLine2AsOnePieceInEveryLayout)
{
    struct Case {
        const char* name;
        std::string bytes;  // the log as stored
        std::string lastIdLine;
    };
    const std::string sig = "<!--Tarvoli type0.6\r\n";
    const std::string piece = std::string(250, 'a') + "-->zz";
    const std::vector<Case> cases = {
        {"a piece ended by line 3's line end", sig + kPiece + "\r\n" + kRestOfHeader, piece},
        {"a piece with a line end of its own and an empty line 3",
         sig + kPiece + "\r\n\r\n" + kRestOfHeader, piece},
        {"a piece ended by a bare line feed", sig + kPiece + "\n" + kRestOfHeader, piece},
        {"the same with bare line feeds", sig + kPiece + "\n\n" + kRestOfHeader, piece},
        {"a short line", sig + "<!-- id=2 *->\r\n\r\n" + kRestOfHeader, "<!-- id=2 -->\n"},
        {"a line of 254 bytes and its line end",
         sig + std::string(254, 'b') + "\r\n\r\n" + kRestOfHeader, std::string(254, 'b') + "\n"},
        {"a new log", sig + "\r\n\r\n" + kRestOfHeader, "\n"},
    };
    for (const Case& c : cases) {
        MemoryFile file(c.bytes);
        TextReader in(file);
        LogHeader header;
        ASSERT_EQ(ReadLogHeader(in, header), LogHeaderResult::Read) << c.name;
        EXPECT_EQ(header.lastIdLine.view(), c.lastIdLine) << c.name;
        EXPECT_EQ(header.postMarker.view(), "<dt>") << c.name;
        EXPECT_EQ(header.idLineNumber, 1) << c.name;
        EXPECT_EQ(header.footerText.view(), "foot") << c.name;
        LineBuffer next;
        ASSERT_TRUE(in.ReadLine(next)) << c.name;
        EXPECT_EQ(next.view(), "-->\n") << c.name;
    }
}

TEST(IdLine, APieceIsWrittenWithoutALineEndOfItsOwn)
{
    struct Case {
        const char* name;
        std::string idLine;  // as read from the page
        std::string stored;  // line 2 and line 3 on disk
    };
    const std::vector<Case> cases = {
        {"a 255-byte piece", std::string(250, 'a') + "-->zz", kPiece + "\r\n"},
        {"a line with its line feed", "<!-- id=2 -->\n", "<!-- id=2 *->\r\n\r\n"},
        {"the page's last line, without a line feed", "<!-- id=2 -->", "<!-- id=2 *->\r\n\r\n"},
        {"254 bytes without a line feed", std::string(254, 'b'),
         std::string(254, 'b') + "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        LineBuffer id;
        id.Assign(c.idLine);
        MemoryFile file;
        TextWriter out(file);
        out.Write(kLogSignature);
        WriteIdLine(out, id);
        out.Write("\n");  // line 3, as a new log and every update have it
        out.Write("<dt>\n1\n0\n0\nr\n0\nfoot\n-->\n");
        ASSERT_TRUE(out.Flush());
        EXPECT_EQ(file.bytes(), "<!--Tarvoli type0.6\r\n" + c.stored + kRestOfHeader) << c.name;

        file.Seek(0);
        TextReader in(file);
        LogHeader header;
        ASSERT_EQ(ReadLogHeader(in, header), LogHeaderResult::Read) << c.name;
        EXPECT_EQ(header.storedIdLine.view(), StoredIdLineOf(id).view()) << c.name;
        EXPECT_EQ(header.postMarker.view(), "<dt>") << c.name;
    }
}

TEST(WriteLogHeader, WritesStoredFormsAndNumbers)
{
    BoardProfile profile;
    profile.postMarker.Assign("<dt>\n");
    profile.idLineNumber = 3;
    profile.keptLines = 2;
    profile.droppedLines = -1;
    profile.replacementText.Assign("<br>\\\n");
    profile.endBlockCount = 1;
    profile.endBlockLines[0].Assign("</dl>\n");
    profile.endBlockLines[1].Assign("unused\n");
    profile.footerText.Assign("</body>\n");
    MemoryFile file;
    TextWriter out(file);
    WriteLogHeader(out, profile);
    ASSERT_TRUE(out.Flush());
    EXPECT_EQ(file.bytes(),
              CrLf("<!--Tarvoli type0.6\n\n\n<dt>\n3\n2\n-1\n<br>\\\n1\n</dl>\n</body>\n-->\n"));
}

}  // namespace
}  // namespace tarvoli
