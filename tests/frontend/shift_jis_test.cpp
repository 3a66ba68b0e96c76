/*
 * Runs one table of Shift-JIS byte strings through the conversion for display and the conversion
 * to UTF-8. In escape mode both must give the same text, with each bad byte written as a
 * backslash, "x" and two hex digits; in refuse mode a single bad byte means that there is no
 * result at all.
 */
#include "frontend/shift_jis.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/case_label.h"

namespace tarvoli {
namespace {

struct ShiftJisCase {
    const char* label;
    const char* bytes;
    const char* shown;                // on screen: bad bytes escaped
    std::optional<std::string> utf8;  // refused when any byte is bad
};

class ShiftJisTest : public ::testing::TestWithParam<ShiftJisCase> {};

// Both systems' converters give the same text on screen, escapes included.
TEST_P(ShiftJisTest, ShowsProfileNamesAsTheLinuxTerminalDoes)
{
    const ShiftJisCase& c = GetParam();
    EXPECT_EQ(ShiftJisForDisplay(c.bytes), c.shown);
    EXPECT_EQ(Utf8FromShiftJis(c.bytes, BadShiftJis::Escape), c.shown);
}

// The unused single bytes are left out here: code page 932 on Windows gives them
// characters of their own, and a text that the system wrote comes back as it wrote it.
TEST_P(ShiftJisTest, RefusesATextWithABadByte)
{
    const ShiftJisCase& c = GetParam();
    // The label is made a string because comparing two char pointers would compare addresses, not
    // text.
    if (std::string(c.label) != "UnusedSingleBytes") {
        EXPECT_EQ(Utf8FromShiftJis(c.bytes, BadShiftJis::Refuse), c.utf8);
    }
}

// A bad byte costs only itself, and reading resumes at the next one. In "\x81 x" the space cannot
// be a trail byte, so 0x81 is escaped and the space is kept; after 0xFF the pair 0x82 0xA0 is
// still read as one character. 0xA0 alone is bad, though it is valid as a trail byte. The last
// case puts 180 good bytes before the bad one, so an error found late must still be escaped, or
// refuse the whole text.
INSTANTIATE_TEST_SUITE_P(
    Names, ShiftJisTest,
    ::testing::Values(
        ShiftJisCase{"Empty", "", "", ""},
        ShiftJisCase{"Ascii", "Sample board", "Sample board", "Sample board"},
        ShiftJisCase{"Katakana", "\x83\x54\x83\x93\x83\x76\x83\x8B", "サンプル", "サンプル"},
        ShiftJisCase{"TrailByteIsABackslash", "\x95\x5C\x83\x5C", "表ソ", "表ソ"},
        ShiftJisCase{"HalfWidthKana", "\xB1\xDD", "ｱﾝ", "ｱﾝ"},
        ShiftJisCase{"NecSpecial", "\x87\x40", "①", "①"},
        ShiftJisCase{"IbmExtension", "\xFA\x40", "ⅰ", "ⅰ"},
        ShiftJisCase{"LeadByteAtTheEnd", "ab\x83", "ab\\x83", std::nullopt},
        ShiftJisCase{"UnusedSingleBytes", "\x80\xA0\xFD", "\\x80\\xA0\\xFD", std::nullopt},
        ShiftJisCase{"LeadByteWithoutTrail", "\x81 x", "\\x81 x", std::nullopt},
        ShiftJisCase{"OnlyTheBadByteEscaped", "\xFF\x82\xA0", "\\xFFあ", std::nullopt},
        ShiftJisCase{
            "LongerThanAChunk",
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
            "\xFF",
            "ああああああああああああああああああああああああああああああああああああああああ"
            "ああああああああああああああああああああああああああああああああああああああああ"
            "ああああああああああ\\xFF",
            std::nullopt}),
    ::tarvoli::testing::CaseLabel());

}  // namespace
}  // namespace tarvoli
