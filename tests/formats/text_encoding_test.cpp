/*
 * Checks the byte-level helpers for telling UTF-8 from Shift-JIS: whether a whole text is UTF-8,
 * how long its first character is in either encoding, and how a single byte is classed or escaped.
 * In the parameterized suites a case struct carries the label, the input and the expected result,
 * and one test body compares them. Input beyond ASCII is spelled in hex escapes, so the results do
 * not depend on the encoding of the source.
 */
#include "formats/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_label.h"

namespace tarvoli {
namespace {

using ::tarvoli::testing::PrintTo;

struct Utf8Case {
    const char* label;
    std::string text;
    bool valid;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

// 0x95 and 0x83, the first Shift-JIS bytes here, have the form of a continuation byte and cannot
// begin a UTF-8 character. C0 AF and E0 80 AF would both decode to 0x2F, which has a one-byte
// form; ED A0 80 would be the surrogate U+D800 and F4 90 80 80 would be U+110000, one past the
// last code point.
TEST_P(Utf8Test, TellsUtf8FromOtherBytes)
{
    EXPECT_EQ(IsValidUtf8(GetParam().text), GetParam().valid);
}

// Folder names in Shift-JIS, as the settings files of Tarvoli 0.6 hold them, must never pass
// for UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Test,
    ::testing::Values(Utf8Case{"Empty", "", true}, Utf8Case{"Ascii", "c:\\logs", true},
                      Utf8Case{"Japanese", "C:\\\xE8\xA1\xA8\xE7\xA4\xBA", true},
                      Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", true},
                      Utf8Case{"ShiftJisHyou", "C:\\\x95\x5C\x8E\xA6", false},
                      Utf8Case{"ShiftJisLog", "\x83\x8D\x83\x4F", false},
                      Utf8Case{"CutShort", "\xE8\xA1", false},
                      Utf8Case{"StrayContinuation", "a\x80", false},
                      Utf8Case{"Overlong", "\xC0\xAF", false},
                      Utf8Case{"OverlongThree", "\xE0\x80\xAF", false},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"AboveTheLast", "\xF4\x90\x80\x80", false},
                      Utf8Case{"LeadWithoutEnough", "\xF0\x9F\x98", false}),
    ::tarvoli::testing::CaseLabel());

struct CharacterCase {
    const char* label;
    std::string text;
    std::size_t length;
    // Tells apart two meanings of length 0: true when the text ends inside a character that
    // further bytes could complete. E8 A1 is such a start, but E0 80 and ED A0 are not, because no
    // character has that second byte after that lead.
    bool cut;
};

class Utf8CharacterTest : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(Utf8CharacterTest, ReadsTheFirstCharacterOnly)
{
    const Utf8Character read = ReadUtf8Character(GetParam().text);
    EXPECT_EQ(read.length, GetParam().length);
    EXPECT_EQ(read.cut, GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, Utf8CharacterTest,
    ::testing::Values(CharacterCase{"Empty", "", 0, false},
                      CharacterCase{"AsciiBeforeMore", "a\xE8\xA1\xA8", 1, false},
                      CharacterCase{"ThreeBeforeMore", "\xE8\xA1\xA8z", 3, false},
                      CharacterCase{"FourBytes", "\xF0\x9F\x98\x80", 4, false},
                      CharacterCase{"LeadAtTheEnd", "\xE8", 0, true},
                      CharacterCase{"TwoOfThreeAtTheEnd", "\xE8\xA1", 0, true},
                      CharacterCase{"CutAfterABadSecondByte", "\xE0\x80", 0, false},
                      CharacterCase{"CutSurrogate", "\xED\xA0", 0, false},
                      CharacterCase{"MissingContinuation", "\xE8\x41\xA8", 0, false},
                      CharacterCase{"StrayContinuation", "\x80", 0, false},
                      CharacterCase{"NoSuchLead", "\xF8\x88\x80\x80\x80", 0, false}),
    ::tarvoli::testing::CaseLabel());

TEST(HasNonAscii, FindsAnyByteAboveAscii)
{
    EXPECT_FALSE(HasNonAscii(""));
    // 0x7F is the last ASCII byte and 0x80 the first above it. Where char is signed, 0x80 is
    // negative, so a plain comparison with 0x7F would miss it.
    EXPECT_FALSE(HasNonAscii("c:\\logs\x7F"));
    EXPECT_TRUE(HasNonAscii("log\x80"));
    EXPECT_TRUE(HasNonAscii("\xE8\xA1\xA8"));
}

struct ShiftJisCase {
    const char* label;
    std::string text;
    // 0 covers an empty text, a lead byte with nothing after it, and bytes that begin no
    // character; unlike the UTF-8 cases, these are not told apart.
    std::size_t length;
};

class ShiftJisLengthTest : public ::testing::TestWithParam<ShiftJisCase> {};

TEST_P(ShiftJisLengthTest, TakesOneCharacter)
{
    EXPECT_EQ(ShiftJisCharacterLength(GetParam().text), GetParam().length);
}

// B1 DD is two half-width kana of one byte each, so only 1 is taken. A second byte may be 0x5C,
// the backslash, and 0x80, but not 0x7F, which lies in a gap between the allowed ranges.
INSTANTIATE_TEST_SUITE_P(Starts, ShiftJisLengthTest,
                         ::testing::Values(ShiftJisCase{"Empty", "", 0},
                                           ShiftJisCase{"Ascii", "ab", 1},
                                           ShiftJisCase{"HalfWidthKana", "\xB1\xDD", 1},
                                           ShiftJisCase{"FirstLeadRange", "\x81\x40", 2},
                                           ShiftJisCase{"BackslashAsSecondByte", "\x95\x5C", 2},
                                           ShiftJisCase{"SecondLeadRange", "\xE0\x80", 2},
                                           ShiftJisCase{"LastLeadAndTrail", "\xFC\xFC", 2},
                                           ShiftJisCase{"LeadAtTheEnd", "\x83", 0},
                                           ShiftJisCase{"TrailOutOfRange", "\x81\x7F", 0},
                                           ShiftJisCase{"UnusedSingle80", "\x80", 0},
                                           ShiftJisCase{"UnusedSingleA0", "\xA0", 0},
                                           ShiftJisCase{"UnusedSingleFD", "\xFD\x40", 0}),
                         ::tarvoli::testing::CaseLabel());

// The edges of both lead ranges, and the bytes just outside them.
TEST(IsShiftJisLead, TakesBothRangesOnly)
{
    // Held as int so that a failure prints the number; an unsigned char would be streamed as a
    // character.
    for (const int lead : {0x81, 0x95, 0x9F, 0xE0, 0xFC}) {
        EXPECT_TRUE(IsShiftJisLead(static_cast<unsigned char>(lead))) << lead;
    }
    for (const int other : {0x00, 0x5C, 0x80, 0xA0, 0xB1, 0xDF, 0xFD, 0xFF}) {
        EXPECT_FALSE(IsShiftJisLead(static_cast<unsigned char>(other))) << other;
    }
}

TEST(EscapedByte, IsBackslashXAndTwoUpperCaseDigits)
{
    // The expected text is four characters, and the leading zero stays: 0x0A gives "\x0A", not
    // "\xA".
    EXPECT_EQ(EscapedByte(0x00), "\\x00");
    EXPECT_EQ(EscapedByte(0x0A), "\\x0A");
    EXPECT_EQ(EscapedByte(0x7F), "\\x7F");
    EXPECT_EQ(EscapedByte(0xC9), "\\xC9");
    EXPECT_EQ(EscapedByte(0xFF), "\\xFF");
}

}  // namespace
}  // namespace tarvoli
