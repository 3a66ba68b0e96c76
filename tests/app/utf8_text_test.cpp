/*
 * Runs IsValidUtf8 over a table of byte strings, one test per row, and compares its answer with
 * the row's expected one.
 */
#include "app/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/app_files.h"

namespace tarvoli {
namespace {

using ::tarvoli::testing::PrintTo;

struct Utf8Case {
    const char* label;
    // Each value is built from a string literal, so a zero byte inside one would cut it short.
    std::string text;
    bool valid;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

// Well-formed lead and continuation bytes are not enough: E0 80 AF would decode to U+002F, which
// fits in one byte, ED A0 80 to the surrogate U+D800, and F4 90 80 80 to U+110000, one past the
// last code point.
TEST_P(Utf8Test, TellsUtf8FromOtherBytes)
{
    EXPECT_EQ(IsValidUtf8(GetParam().text), GetParam().valid);
}

// Shift-JIS folder names as the older program wrote them must never pass for UTF-8.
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

}  // namespace
}  // namespace tarvoli
