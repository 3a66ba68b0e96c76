#include "formats/log_header.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(IdLine, ALineCutAt255BytesStaysOneLine)
{
    LineBuffer id;
    id.Assign(std::string(250, 'a') + "-->zz");
    ASSERT_EQ(id.length, 255u);
    MemoryFile file;
    TextWriter out(file);
    out.Write(kLogSignature);
    WriteIdLine(out, id);
    out.Write("\n<dt>\n1\n0\n0\nr\n0\nfoot\n-->\n");
    ASSERT_TRUE(out.Flush());
    EXPECT_EQ(file.bytes().substr(21, 259), std::string(250, 'a') + "*->zz\r\n\r\n");

    file.Seek(0);
    TextReader in(file);
    LogHeader header;
    ASSERT_EQ(ReadLogHeader(in, header), LogHeaderResult::Read);
    EXPECT_EQ(header.lastIdLine.view(), id.view());
    EXPECT_EQ(header.postMarker.view(), "<dt>") << "line 3 and on are where they were";
    EXPECT_EQ(header.footerText.view(), "foot");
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
