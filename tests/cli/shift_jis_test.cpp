/*
 * Runs short Shift-JIS byte strings through ShiftJisToUtf8 and compares the result with UTF-8
 * text. A byte that does not decode comes out as a backslash, x and two capital hex digits, and
 * decoding goes on at the next byte.
 */
#include "cli/shift_jis.h"

#include <gtest/gtest.h>

#include "tests/support/app_files.h"

namespace tarvoli::cli {
namespace {

struct ShiftJisCase {
    const char* label;
    const char* bytes;
    const char* utf8;
};

class ShiftJisTest : public ::testing::TestWithParam<ShiftJisCase> {};

// Both systems' converters give the same text, escapes included.
TEST_P(ShiftJisTest, ShowsProfileNamesAsTheLinuxTerminalDoes)
{
    const ShiftJisCase& c = GetParam();
    EXPECT_EQ(ShiftJisToUtf8(c.bytes), c.utf8);
}

// 0x5C is an ASCII backslash but also a valid second byte, so 95 5C must stay one character. In 81
// 20 the space cannot be a second byte: only 81 is escaped and the space is kept.
INSTANTIATE_TEST_SUITE_P(
    Names, ShiftJisTest,
    ::testing::Values(ShiftJisCase{"Ascii", "Sample board", "Sample board"},
                      ShiftJisCase{"Katakana", "\x83\x54\x83\x93\x83\x76\x83\x8B", "サンプル"},
                      ShiftJisCase{"TrailByteIsABackslash", "\x95\x5C\x83\x5C", "表ソ"},
                      ShiftJisCase{"HalfWidthKana", "\xB1\xDD", "ｱﾝ"},
                      ShiftJisCase{"NecSpecial", "\x87\x40", "①"},
                      ShiftJisCase{"IbmExtension", "\xFA\x40", "ⅰ"},
                      ShiftJisCase{"LeadByteAtTheEnd", "ab\x83", "ab\\x83"},
                      ShiftJisCase{"UnusedSingleBytes", "\x80\xA0\xFD", "\\x80\\xA0\\xFD"},
                      ShiftJisCase{"LeadByteWithoutTrail", "\x81 x", "\\x81 x"},
                      ShiftJisCase{"OnlyTheBadByteEscaped", "\xFF\x82\xA0", "\\xFFあ"}),
    ::tarvoli::testing::CaseLabel());

}  // namespace
}  // namespace tarvoli::cli
