#include "formats/text_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvoli {
namespace {

LineBuffer Text(std::string_view bytes)
{
    LineBuffer text;
    text.Assign(bytes);
    return text;
}

std::string After(void (*rewrite)(LineBuffer&), std::string_view input)
{
    LineBuffer text = Text(input);
    rewrite(text);
    // Copies the bytes out, because the view refers to a local buffer that ends with this call.
    return std::string(text.view());
}

TEST(SameLine, ComparesEveryByteIncludingTheLineFeed)
{
    EXPECT_FALSE(SameLine("abc\n", "abc"));
    EXPECT_TRUE(SameLine("", ""));
    EXPECT_TRUE(SameLine("abc\n", "abc\n"));
    EXPECT_FALSE(SameLine("ABC\n", "abc\n"));
    // The explicit lengths carry the bytes after the NUL; built from the bare literals, both views
    // would stop at "a" and compare equal.
    EXPECT_FALSE(SameLine(std::string_view("a\0b", 3), std::string_view("a\0c", 3)));
}

TEST(StartsWith, MatchesOverThePatternsLength)
{
    struct Case {
        std::string_view line, pattern;
        bool expected;
    };
    const Case cases[] = {
        {"<dt>No.1\n", "<dt>", true},
        {"<dt", "<dt>", false},
        {"", "", true},
        {"anything\n", "", true},
        {" <dt>", "<dt>", false},
        {std::string_view("\0x", 2), std::string_view("\0", 1), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartsWith(c.line, c.pattern), c.expected) << c.line << " / " << c.pattern;
    }
}

TEST(DecodeProfileText, DropsTheLastByteAndTurnsBackslashesIntoLineFeeds)
{
    struct Case {
        std::string_view stored, decoded;
    };
    // The last byte goes whatever it is, so "abc" loses its c. In "x\\\n" the line feed is dropped
    // first and the backslash then becomes the new one.
    const Case cases[] = {
        {"a\\b\n", "a\nb"},
        {"abc", "ab"},
        {"\n", ""},
        {"", ""},
        {"x\\\n", "x\n"},
        // The second byte of a double-byte character is not spared.
        {"\x83\x5C\n", "\x83\n"},
        {"\x95\x5C\x8E\xA6\n", "\x95\n\x8E\xA6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(After(DecodeProfileText, c.stored), c.decoded) << c.stored;
    }
}

TEST(EscapeArrow, TurnsArrowsIntoStarArrowsAndBack)
{
    struct Case {
        std::string_view plain, escaped;
    };
    // In "--->" the match begins at the second dash, which leaves the first in place. The way back
    // works for these texts because none of them holds "*->" to begin with.
    const Case cases[] = {
        {"a-->b", "a*->b"},
        {"--->", "-*->"},
        {"-->-->", "*->*->"},
        {"->", "->"},
        {"<!-- id=2 -->\n", "<!-- id=2 *->\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(After(EscapeArrow, c.plain), c.escaped) << c.plain;
        EXPECT_EQ(After(UnescapeArrow, c.escaped), c.plain) << c.escaped;
    }
}

TEST(EscapeArrow, DoesNotRestoreATextThatHeldAStarArrow)
{
    // "a*->b" and "a-->b" have the same escaped form, so unescaping cannot know which one it came
    // from and gives the arrow.
    const std::string escaped = After(EscapeArrow, "a*->b");
    EXPECT_EQ(escaped, "a*->b");
    EXPECT_EQ(After(UnescapeArrow, escaped), "a-->b");
}

// Only ASCII letters have a case: the bytes of a double-byte character stay as they are
// (0x82 0x60 is Shift-JIS for a full-width "A", whose second byte reads as a backquote).
TEST(IgnoringCase, FoldsAsciiLettersOnly)
{
    const struct {
        std::string_view line;
        std::string_view pattern;
        bool starts;
    } cases[] = {
        {"<DT>No.1", "<dt>", true},
        {"<dt>No.1", "<DT>", true},
        {"<dt", "<dt>", false},
        {"anything", "", true},
        {"\x82\x60", "\x82\x40", false},
        {"[x", "{x", false},  // '[' is not '{' in lower case
        // A second byte of Shift-JIS is no letter: 仁 (0x90 0x6D) is not 信 (0x90 0x4D).
        {"<i>\x90\x6D\x94\xFC", "<i>\x90\x4D", false},
        {"<I>\x90\x4D\x82\xB3", "<i>\x90\x4D", true},
        {"\x90\x4Dx", "\x90\x4DX", true},  // the byte after the character is a letter again
        {"\x81\x40"
         "A",
         "\x81\x40"
         "a",
         true},  // after a full-width space too
        {"\xA6"
         "Ab",
         "\xA6"
         "aB",
         true},  // a half-width katakana is one byte
        {"\xE3\x81\x82"
         "A",
         "\xE3\x81\x82"
         "a",
         false},  // UTF-8: after such a byte, as it stands
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartsWithIgnoringCase(c.line, c.pattern), c.starts) << c.line;
    }
    EXPECT_EQ(FindIgnoringCase("<HEAD><TITLE>t</Title>", "<title"), 6u);
    EXPECT_EQ(FindIgnoringCase("<HEAD><TITLE>t</Title>", "</title", 7), 14u);
    EXPECT_EQ(FindIgnoringCase("<HEAD>", "<title"), std::string_view::npos);
    // Not at a second byte, nor with one read as a letter.
    EXPECT_EQ(FindIgnoringCase("\x90\x4D\x90mx", "mx"), std::string_view::npos);
    EXPECT_EQ(FindIgnoringCase("\x90\x4DMX", "mx"), 2u);
    EXPECT_EQ(FindIgnoringCase("\x83\x5C"
                               "charset=",
                               "charset=", 1),
              2u);
    EXPECT_EQ(AsciiLower('Z'), 'z');
    EXPECT_EQ(AsciiLower('\x82'), '\x82');
}

}  // namespace
}  // namespace tarvoli
