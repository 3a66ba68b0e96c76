/*
 * Checks that log headers of type 0.6 and type 2 are read, refused, written and rewritten as
 * expected, with the files held in memory. ReadHeader and ReadHeaderOnDisk run the reader and then
 * take one more line, which shows where reading stopped; Written goes the other way, from a
 * profile to stored bytes. RuleProfile and kType2Header are a pair: the first must write exactly
 * the second, and many refusal cases are that header with one place changed. The round-trip tests
 * join both directions, so a format change touches writer, reader and these texts together.
 */
#include "formats/log_header.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formats/text_ops.h"
#include "tests/support/file_bytes.h"
#include "tests/support/line_ends.h"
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

// Takes the bytes exactly as stored, so a caller that needs CRLF must supply it, as Written does.
// The same reader goes on after the header, and that is why the next line tells where the header
// ended.
Read ReadHeaderOnDisk(const std::string& bytes)
{
    MemoryFile file(bytes);
    TextReader reader(file);
    Read read{ReadLogHeader(reader, read.header), {}, {}};
    LineBuffer next;
    // When nothing follows the header, rest stays empty.
    if (reader.ReadLine(next)) {
        read.rest = std::string(next.view());
    }
    return read;
}

// For texts spelled with bare line feeds; CrLf gives them the line ends a log has on disk.
Read ReadHeader(const std::string& text)
{
    return ReadHeaderOnDisk(CrLf(text));
}

// The identifying line is expected twice, as stored and decoded, while the marker, end lines and
// footer come without their line end. The replacement text keeps its line end because the stored
// line ends in a backslash: "<br>\" and a line feed become "<br>" and a line feed.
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

// A count of 12 is cut to the ten lines a header can hold, but the reader must still pass over e11
// and e12. If it stopped after e10, the footer text would be "e11" instead of "foot".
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
    // The signature must match to its last byte, line end included, so one blank before the line
    // end is enough to refuse a file. The cases further down keep a good signature and fail later,
    // at a number, at the count or where the text runs out.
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
    // The last cut, at footerLine itself, leaves a text that ends right after the "<hr>" line and
    // so lacks only the footer. The search text for footerLine has to be the long one, since
    // "</dl>" alone would match the end line further up.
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
    // The decoded form of kPiece. "*->" and "-->" are both three bytes, so decoding leaves the
    // length at 250 + 5 = 255.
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
        // The bytes go in as they are, because the cases differ in their line ends.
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
        // Flush has to come before the bytes are compared, since the writer may still hold some of
        // them.
        ASSERT_TRUE(out.Flush());
        EXPECT_EQ(file.bytes(), "<!--Tarvoli type0.6\r\n" + c.stored + kRestOfHeader) << c.name;

        // Reads back the file just written, from its start. The stored line must equal what
        // StoredIdLineOf makes of the page's line, so that the two can be compared to tell whether
        // a post is already known.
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

// A profile with every setting of the rule, as a profile file of settings by name gives it.
BoardProfile RuleProfile()
{
    BoardProfile profile;
    profile.postMarker.Assign("<dt>\n");
    profile.idLineNumber = 6;
    profile.keptLines = 2;
    profile.droppedLines = 1;
    profile.replacementText.Assign("<br>\\\n");
    profile.endBlockCount = 2;
    profile.endBlockLines[0].Assign("</dl>\n");
    // Contains "-->" on purpose: kType2Header expects this line stored as "<hr *->", or it would
    // close the header's comment early.
    profile.endBlockLines[1].Assign("<hr -->\n");
    profile.footerText.Assign("</dl></body></html>\n");
    // The first number repeats idLineNumber, and both reach the file as the single line "6, 8".
    // The two have to agree for the header to read back equal.
    profile.rule.lineNumbers = {6, 8};
    profile.rule.lineCount = 2;
    profile.rule.lineStarts[0].Assign("<!-- id=\n");
    profile.rule.startCount = 1;
    profile.rule.dropStarts[0].Assign("<form\n");
    profile.rule.dropStarts[1].Assign("<input\n");
    profile.rule.dropStartCount = 2;
    profile.rule.ignoreCase = true;
    return profile;
}

// Shift-JIS: 記事の始まり, 識別行, 残す行数, 削る行数, 置き換え文字列, 終わりの行, フッター,
// 識別行の始まり, 削る行の始まり, 大文字小文字 (区別しない), 返信 (なし).
const std::string kMarkerKey = "\x8B\x4C\x8E\x96\x82\xCC\x8E\x6E\x82\xDC\x82\xE8";
const std::string kIdKey = "\x8E\xAF\x95\xCA\x8D\x73";
const std::string kKeptKey = "\x8E\x63\x82\xB7\x8D\x73\x90\x94";
const std::string kDroppedKey = "\x8D\xED\x82\xE9\x8D\x73\x90\x94";
const std::string kReplacementKey = "\x92\x75\x82\xAB\x8A\xB7\x82\xA6\x95\xB6\x8E\x9A\x97\xF1";
const std::string kEndKey = "\x8F\x49\x82\xED\x82\xE8\x82\xCC\x8D\x73";
const std::string kFooterKey = "\x83\x74\x83\x62\x83\x5E\x81\x5B";
// Begins with the bytes of kIdKey, so only what follows the shared part, " = " or more of the key,
// tells the two settings apart.
const std::string kStartKey = kIdKey + "\x82\xCC\x8E\x6E\x82\xDC\x82\xE8";
const std::string kDropKey = "\x8D\xED\x82\xE9\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8";
const std::string kCaseKey = "\x91\xE5\x95\xB6\x8E\x9A\x8F\xAC\x95\xB6\x8E\x9A";
const std::string kIgnore = "\x8B\xE6\x95\xCA\x82\xB5\x82\xC8\x82\xA2";
const std::string kMatch = "\x8B\xE6\x95\xCA\x82\xB7\x82\xE9";
// Unlike the constants above it, this is a whole line: key, " = ", word and line end. The key
// takes 4 bytes, so the first 7 bytes are the key and " = ", which a refusal case below keeps
// while it changes the word.
const std::string kReply = "\x95\xD4\x90\x4D = \x82\xC8\x82\xB5\n";

// The header of a new log of type 2 for RuleProfile, every line in its place.
const std::string kType2Header =
    "<!--Tarvoli type2 v1\n\n\n\n\n" + kMarkerKey + " = <dt>\n" + kIdKey + " = 6, 8\n" + kKeptKey +
    " = 2\n" + kDroppedKey + " = 1\n" + kReplacementKey + " = <br>\\\n" + kEndKey + " = </dl>\n" +
    kEndKey + " = <hr *->\n" + kFooterKey + " = </dl></body></html>\n" + kStartKey +
    " = <!-- id=\n" + kDropKey + " = <form\n" + kDropKey + " = <input\n" + kCaseKey + " = " +
    kIgnore + "\n" + kReply + "-->\n";

// The bytes come back with CRLF line ends, so expected texts pass through CrLf, or the result
// through ToLf.
std::string Written(const BoardProfile& profile)
{
    MemoryFile file;
    TextWriter out(file);
    WriteLogHeader(out, profile);
    // ASSERT_TRUE cannot be used here, as it returns without a value and this function returns a
    // string.
    EXPECT_TRUE(out.Flush());
    return file.bytes();
}

TEST(LogOfType2, AProfileWithTheRuleWritesItsSettingsByName)
{
    EXPECT_EQ(Written(RuleProfile()), CrLf(kType2Header));
    EXPECT_EQ(LogTypeOf(RuleProfile()), LogType::Type2);
}

// Only a profile that uses the rule changes the log: every other one writes type 0.6.
TEST(LogOfType2, AProfileWithoutTheRuleWritesType06)
{
    BoardProfile profile = RuleProfile();
    profile.rule = {};
    profile.endBlockLines[1].Assign("<hr>\n");
    EXPECT_EQ(LogTypeOf(profile), LogType::Type06);
    EXPECT_EQ(Written(profile), CrLf("<!--Tarvoli type0.6\n\n\n<dt>\n6\n2\n1\n<br>\\\n2\n</dl>\n"
                                     "<hr>\n</dl></body></html>\n-->\n"));
    // The rule was reset above, so its counts are 0. A begin-with text set while startCount is 0
    // must not turn the log into type 2.
    profile.rule.lineCount = 0;
    profile.rule.ignoreCase = false;
    profile.rule.lineStarts[0].Assign("unused\n");
    EXPECT_EQ(LogTypeOf(profile), LogType::Type06) << "texts beyond the counts do not count";
}

// Compares a header that was read with the profile it was written from. The counts are asserted
// before the loops that index by them, so a wrong count ends the check before it can run past a
// list. An ASSERT leaves only this function, and the caller goes on.
void ExpectHeaderOf(const LogHeader& header, const BoardProfile& profile)
{
    // Works on a copy, because DecodeProfileText changes its argument and the profile is still
    // needed as it was.
    const auto decoded = [](const LineBuffer& stored) {
        LineBuffer text = stored;
        DecodeProfileText(text);
        return std::string(text.view());
    };
    EXPECT_EQ(header.type, LogType::Type2);
    EXPECT_EQ(header.postMarker.view(), decoded(profile.postMarker));
    EXPECT_EQ(header.idLineNumber, profile.idLineNumber);
    EXPECT_EQ(header.keptLines, profile.keptLines);
    EXPECT_EQ(header.droppedLines, profile.droppedLines);
    EXPECT_EQ(header.replacementText.view(), decoded(profile.replacementText));
    ASSERT_EQ(header.endBlockCount, profile.endBlockCount);
    for (std::size_t i = 0; i < static_cast<std::size_t>(header.endBlockCount); ++i) {
        EXPECT_EQ(header.endBlockLines[i].view(), decoded(profile.endBlockLines[i])) << i;
    }
    EXPECT_EQ(header.footerText.view(), decoded(profile.footerText));
    const IdentityRule& a = header.rule;
    const IdentityRule& b = profile.rule;
    ASSERT_EQ(a.lineCount, b.lineCount);
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.lineCount); ++i) {
        EXPECT_EQ(a.lineNumbers[i], b.lineNumbers[i]) << i;
    }
    ASSERT_EQ(a.startCount, b.startCount);
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.startCount); ++i) {
        // The rule's texts are compared undecoded, unlike the marker, end lines and footer: a
        // begin-with text keeps its line end and its final backslash after reading.
        EXPECT_EQ(a.lineStarts[i].view(), b.lineStarts[i].view()) << i;
    }
    ASSERT_EQ(a.dropStartCount, b.dropStartCount);
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.dropStartCount); ++i) {
        EXPECT_EQ(a.dropStarts[i].view(), b.dropStarts[i].view()) << i;
    }
    EXPECT_EQ(a.ignoreCase, b.ignoreCase);
    EXPECT_EQ(header.newest.count, b.IdentityLineCount());
}

// Whatever the profile, the header it writes reads back as its settings, and the reader
// stops after the closing line.
TEST(LogOfType2, WrittenThenReadBackEqual)
{
    std::vector<std::pair<const char*, BoardProfile>> cases;
    cases.emplace_back("every setting", RuleProfile());
    // One setting of the rule, letter case, is enough to make the log type 2. With no end lines
    // the header has no end-line setting at all, and a negative number must survive the trip.
    BoardProfile least = RuleProfile();
    least.rule = {};
    least.rule.ignoreCase = true;
    least.endBlockCount = 0;
    least.idLineNumber = 1;
    least.keptLines = -3;
    cases.emplace_back("letter case alone, no end lines", least);
    BoardProfile most = RuleProfile();
    most.endBlockCount = kEndBlockMax;
    for (std::size_t i = 0; i < kEndBlockMax; ++i) {
        most.endBlockLines[i].Assign("<e" + std::to_string(i) + ">\n");
    }
    most.idLineNumber = 1;  // the first of the list, as a profile file gives it
    most.rule.lineNumbers = {1, 2147483647, 3, 4};
    most.rule.lineCount = 4;
    most.rule.startCount = 0;
    most.rule.dropStartCount = kDropStartsMax;
    for (std::size_t i = 0; i < kDropStartsMax; ++i) {
        most.rule.dropStarts[i].Assign("<d" + std::to_string(i) + ">\n");
    }
    // The longest footer that fits a line buffer: 8 bytes of key, 3 of " = ", 243 of text and the
    // line feed make 255.
    most.footerText.Assign(std::string(243, 'f') + "\n");
    cases.emplace_back("every list full, the longest footer", most);
    BoardProfile starts = RuleProfile();
    starts.rule.lineCount = 0;
    starts.rule.startCount = kIdentityLinesMax - 1;
    // An empty begin-with text still counts as one of the three and must keep its place between
    // its neighbours.
    starts.rule.lineStarts[1].Assign("\n");
    starts.rule.lineStarts[2].Assign("b\\\n");
    starts.rule.ignoreCase = false;
    cases.emplace_back("one number and three begin-with texts", starts);
    for (const auto& [name, profile] : cases) {
        SCOPED_TRACE(name);
        const Read read = ReadHeaderOnDisk(Written(profile) + "<html>\r\n");
        ASSERT_EQ(read.result, LogHeaderResult::Read);
        ExpectHeaderOf(read.header, profile);
        // A type 2 header includes its closing line, so the next line is the page's first. For
        // type 0.6 the closing line itself is still to be read.
        EXPECT_EQ(read.rest, "<html>\n");
        for (int i = 0; i < read.header.newest.count; ++i) {
            EXPECT_EQ(read.header.newest.lines[static_cast<std::size_t>(i)].view(), "\n")
                << "a new log has no newest post";
        }
    }
}

// A reader of type 0.6 refuses a log of type 2 at its first line, and no line of type 2 passes
// for another.
TEST(LogOfType2, ReadersRefuseWhatIsNotTheirs)
{
    LineBuffer first;
    first.Assign(kLogSignatureType2);
    EXPECT_NE(first.view(), kLogSignature);
    EXPECT_TRUE(IsLogSignature(kLogSignatureType2));
    EXPECT_TRUE(IsLogSignature(kLogSignature));
    // Three versions of type 2 have a known signature, and the numbers on either side, 0 and 4, do
    // not. Passing this check is not enough to be read: the cases below carry the signatures of
    // versions 2 and 3 without the settings of those versions and are refused.
    EXPECT_TRUE(IsLogSignature(kLogSignatureType2v2));
    EXPECT_TRUE(IsLogSignature(kLogSignatureType2v3));
    EXPECT_FALSE(IsLogSignature("<!--Tarvoli type2 v4\n"));
    EXPECT_FALSE(IsLogSignature("<!--Tarvoli type2 v0\n"));

    // Replaces the first match only. The check that the text was found keeps a case from testing
    // an unchanged header; a missing text would also make replace throw.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string& h = kType2Header;
    // In kType2Header four empty lines stand between the signature and the first setting, so one
    // line fewer or a fourth line with text in it is refused. The settings after them have a fixed
    // order and exact spacing. The case with no line end keeps 4 bytes after the key, " = 2", and
    // stops there.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a later version", replaced(h, "type2 v1", "type2 v3")},
        {"version 2 without its settings", replaced(h, "type2 v1", "type2 v2")},
        {"an identity block a line short",
         replaced(h, "\n\n\n\n" + kMarkerKey, "\n\n\n" + kMarkerKey)},
        {"an identity line the rule does not name",
         replaced(h, "\n\n\n\n" + kMarkerKey, "\n\n\nx\n" + kMarkerKey)},
        {"settings out of order", replaced(h, kKeptKey + " = 2\n" + kDroppedKey + " = 1\n",
                                           kDroppedKey + " = 1\n" + kKeptKey + " = 2\n")},
        {"a missing setting", replaced(h, kDroppedKey + " = 1\n", "")},
        {"a key without its spaces", replaced(h, kKeptKey + " = 2", kKeptKey + "=2")},
        {"words after a number", replaced(h, kKeptKey + " = 2", kKeptKey + " = 2 lines")},
        {"a list without its blanks", replaced(h, " = 6, 8", " = 6,8")},
        {"five identifying lines", replaced(h, " = 6, 8", " = 6, 8, 1, 2, 3")},
        {"eleven end lines", replaced(h, kEndKey,
                                      [] {
                                          // Puts ten end lines in front of those the header has
                                          // already, which takes it past the limit. Type 2 refuses
                                          // such a header, where type 0.6 cuts a count of 12 down
                                          // to ten.
                                          std::string lines;
                                          for (int i = 0; i < 10; ++i) {
                                              lines += kEndKey + " = e\n";
                                          }
                                          return lines + kEndKey;
                                      }())},
        {"another letter case", replaced(h, " = " + kIgnore, " = x")},
        {"a reply rule not yet known", replaced(h, kReply, kReply.substr(0, 7) + "x\n")},
        {"no reply key", replaced(h, kReply, "")},
        {"no closing line", replaced(h, "-->\n", "")},
        {"a setting with no line end", h.substr(0, h.find(kKeptKey) + kKeptKey.size() + 4)},
        {"a type-0.6 body",
         "<!--Tarvoli type2 v1\n\n\n<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n"
         "</dl></body></html>\n-->\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadHeader(c.text).result, LogHeaderResult::NotLog) << c.name;
    }
    // The other known word in the same place is read, so the refusal of " = x" above comes from
    // the word and not from the change itself.
    EXPECT_EQ(ReadHeader(replaced(h, " = " + kIgnore, " = " + kMatch)).result,
              LogHeaderResult::Read);
}

// A reader takes the UTF-8 spelling of each key and word too, whatever the lines around it
// use: a short line after a long one must not change what the long one said.
TEST(LogOfType2, EitherSpellingOfTheLastSettingsIsRead)
{
    const std::string caseKeyUtf8 =
        "\xE5\xA4\xA7\xE6\x96\x87\xE5\xAD\x97\xE5\xB0\x8F\xE6\x96\x87\xE5\xAD\x97";
    const std::string ignoreUtf8 = "\xE5\x8C\xBA\xE5\x88\xA5\xE3\x81\x97\xE3\x81\xAA\xE3\x81\x84";
    const std::string replyUtf8 = "\xE8\xBF\x94\xE4\xBF\xA1 = \xE3\x81\xAA\xE3\x81\x97\n";
    const std::string caseLine = kCaseKey + " = " + kIgnore + "\n";
    // The spellings can be mixed within one line: the second entry has a UTF-8 key with a
    // Shift-JIS word, the third the reverse. With two reply lines for each, six headers are read.
    for (const std::string& letterCase :
         {caseLine, caseKeyUtf8 + " = " + kIgnore + "\n", kCaseKey + " = " + ignoreUtf8 + "\n"}) {
        for (const std::string& reply : {kReply, replyUtf8}) {
            std::string text = kType2Header;
            // The letter-case line and the reply line stand next to each other in kType2Header, so
            // one replacement covers both.
            text.replace(text.find(caseLine), caseLine.size() + kReply.size(), letterCase + reply);
            const Read read = ReadHeader(text);
            ASSERT_EQ(read.result, LogHeaderResult::Read) << letterCase << reply;
            EXPECT_TRUE(read.header.rule.ignoreCase) << letterCase << reply;
        }
    }
}

// The newest post's identity: written in place of the block, read back in stored forms, and
// skipped by the copy that follows it; type 0.6 keeps its one line.
TEST(LogOfType2, TheNewestIdentityIsRewrittenInPlace)
{
    // Three begin-with texts: an identity of three lines.
    std::string threeLines = kType2Header;
    const std::string start = kStartKey + " = <!-- id=\n";
    // The two new texts go in front of the one already there. The header still lists two line
    // numbers, yet the identity is expected to have three lines, one for each begin-with text.
    threeLines.replace(threeLines.find(start), start.size(),
                       kStartKey + " = <dd>\n" + kStartKey + " = <p>\n" + start);
    const Read base = ReadHeader(threeLines);
    ASSERT_EQ(base.result, LogHeaderResult::Read);
    ASSERT_EQ(base.header.newest.count, 3);
    PostIdentity newest;
    newest.count = 3;
    newest.lines[0].Assign("<dd>No.6 -->\n");
    newest.lines[1].Assign(std::string(255, 'p'));  // a piece of a longer line
    newest.lines[2].Assign("<!-- id=9 -->");        // the page's last line
    MemoryFile file;
    TextWriter out(file);
    // WriteLogStart writes only the signature and the identity block. The settings are added by
    // hand from the first key on, as a rewrite would copy them from the old log.
    WriteLogStart(out, base.header, newest);
    out.Write(threeLines.substr(threeLines.find(kMarkerKey)));
    ASSERT_TRUE(out.Flush());
    // Each identity line is stored with a line end of its own. The 255-byte piece therefore loses
    // its last byte, 254 and the line feed making 255 again, whereas type 0.6 keeps such a piece
    // whole. The fourth line of the block stays empty.
    EXPECT_EQ(file.bytes(),
              CrLf("<!--Tarvoli type2 v1\n<dd>No.6 *->\n" + std::string(254, 'p') +
                   "\n<!-- id=9 *->\n\n" + threeLines.substr(threeLines.find(kMarkerKey))));
    file.Seek(0);
    TextReader in(file);
    LogHeader header;
    ASSERT_EQ(ReadLogHeader(in, header), LogHeaderResult::Read);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(header.newest.lines[i].view(), StoredIdentityLineOf(newest.lines[i]).view()) << i;
    }
    // In type 2 the two identifying-line fields follow the first line of the identity, one as
    // stored and one decoded.
    EXPECT_EQ(header.storedIdLine.view(), "<dd>No.6 *->\n");
    EXPECT_EQ(header.lastIdLine.view(), "<dd>No.6 -->\n");
    file.Seek(0);
    // SkipLogStart must pass exactly the part that WriteLogStart writes. If they disagreed, a
    // rewrite would lose the first setting or copy an old identity line.
    TextReader again(file);
    ASSERT_TRUE(SkipLogStart(again, header));
    LineBuffer next;
    ASSERT_TRUE(again.ReadLine(next));
    EXPECT_EQ(next.view(), kMarkerKey + " = <dt>\n");

    const Read old = ReadHeader(kHeader);
    ASSERT_EQ(old.result, LogHeaderResult::Read);
    EXPECT_EQ(old.header.type, LogType::Type06);
    ASSERT_EQ(old.header.newest.count, 1);
    EXPECT_EQ(old.header.newest.lines[0].view(), "<!-- id=2 *->\n");
    MemoryFile oldFile(CrLf(kHeader));
    TextWriter oldOut(oldFile);
    WriteLogStart(oldOut, old.header, newest);
    ASSERT_TRUE(oldOut.Flush());
    const std::string oldStart = "<!--Tarvoli type0.6\r\n<dd>No.6 *->\r\n";
    // Only the beginning is compared, because WriteLogStart puts nothing after the identifying
    // line.
    EXPECT_EQ(oldFile.bytes().substr(0, oldStart.size()), oldStart)
        << "only the first line of an identity";
    oldFile.Seek(0);
    TextReader oldIn(oldFile);
    ASSERT_TRUE(SkipLogStart(oldIn, old.header));
    ASSERT_TRUE(oldIn.ReadLine(next));
    EXPECT_EQ(next.view(), "\n") << "line 3, the first that a rewrite copies";
}

}  // namespace
}  // namespace tarvoli

namespace tarvoli {
namespace {

// 記事の区切り = 行の中でも makes a log of version 2 that reads back as written, its line last
// among the keys of version 2; a profile without it keeps version 1, and version 1 refuses it.
TEST(LogOfType2, PostsInsideLinesMakeVersion2)
{
    BoardProfile profile;
    profile.postMarker.Assign("<dt>\n");
    profile.idLineNumber = 1;
    profile.endBlockCount = 1;
    profile.endBlockLines[0].Assign("</dl>\n");
    profile.footerText.Assign("</body></html>\n");
    profile.rule.postsInLines = true;
    const std::string written = testing::ToLf(Written(profile));
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    ASSERT_EQ(written.rfind("<!--Tarvoli type2 v2\n", 0), 0u) << written;
    const std::string line =
        "\x8B\x4C\x8E\x96\x82\xCC\x8B\xE6\x90\xD8\x82\xE8 = "
        "\x8D\x73\x82\xCC\x92\x86\x82\xC5\x82\xE0\n";
    EXPECT_NE(written.find(line + "-->\n"), std::string::npos) << written;
    // The text stays in bare line feeds here, which the reader accepts as well as CRLF.
    MemoryFile file(written);
    TextReader in(file);
    LogHeader header;
    ASSERT_EQ(ReadLogHeader(in, header), LogHeaderResult::Read);
    EXPECT_EQ(header.version, 2);
    EXPECT_TRUE(header.rule.postsInLines);
    EXPECT_FALSE(header.replies.perPost);
    std::string v1 = written;
    // The signature line is 21 bytes with its line feed, so only the version digit changes and the
    // setting of version 2 stays in the header.
    v1.replace(0, 21, "<!--Tarvoli type2 v1\n");
    MemoryFile old(v1);
    TextReader oldIn(old);
    EXPECT_EQ(ReadLogHeader(oldIn, header), LogHeaderResult::NotLog);
    profile.rule.postsInLines = false;
    // Letter case keeps the profile at type 2 once postsInLines is off, which shows that the
    // version depends on that one setting and not on having a rule.
    profile.rule.ignoreCase = true;
    EXPECT_EQ(testing::ToLf(Written(profile)).rfind("<!--Tarvoli type2 v1\n", 0), 0u);
}

}  // namespace
}  // namespace tarvoli
