#include "words/suggested_profile_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frontend/shift_jis.h"

namespace tarvoli {
namespace {

// A suggested profile file says the same in either encoding: each phrase's Shift-JIS form is
// its UTF-8 form, converted by the same layer that shows a Shift-JIS page.
TEST(SuggestedProfileWords, TheShiftJisFormOfEachPhraseIsItsUtf8Form)
{
    for (std::size_t i = 0; i < suggestion_comments::kAllPhrases.size(); ++i) {
        const suggestion_comments::CommentPhrase& phrase = *suggestion_comments::kAllPhrases[i];
        const std::optional<std::string> converted =
            Utf8FromShiftJis(phrase.shiftJis, BadShiftJis::Refuse);
        ASSERT_TRUE(converted) << "phrase " << i << ": " << phrase.utf8;
        EXPECT_EQ(*converted, phrase.utf8) << "phrase " << i;
    }
}

}  // namespace
}  // namespace tarvoli
