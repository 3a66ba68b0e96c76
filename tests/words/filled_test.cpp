/*
 * Runs Filled over a table of phrases, each with its values and the text expected back, in one
 * loop that prints the phrase when a case fails.
 */
#include "words/filled.h"

#include <gtest/gtest.h>

namespace tarvoli {
namespace {

TEST(Filled, PutsEachValueWhereItsNumberStands)
{
    struct Case {
        const char* phrase;
        std::initializer_list<std::string_view> values;
        const char* text;
    };
    // With two values, %0, %3 and a bare % match no value and stay as written.
    const Case cases[] = {
        {"%1 番目と %2 番目、%1 番目で", {"3", "5"}, "3 番目と 5 番目、3 番目で"},
        {"(%1)", {"%2 100%"}, "(%2 100%)"},  // a value is never read again
        {"%2%1", {"a", "b"}, "ba"},
        {"%0 %3 % 終わりに %", {"a", "b"}, "%0 %3 % 終わりに %"},
        {"なし", {}, "なし"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Filled(c.phrase, c.values), c.text) << c.phrase;
    }
}

}  // namespace
}  // namespace tarvoli
