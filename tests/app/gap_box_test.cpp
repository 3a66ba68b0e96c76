/*
 * Opens the gap box on a scripted platform, closes it in each way a user can and compares the
 * answer it gives. A second test reads the template itself for the kind and wording of the
 * buttons.
 */
#include "app/gap_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/dialog_templates.h"
#include "platform/scripted/scripted_platform.h"
#include "words/dialog_words.h"

namespace tarvoli {
namespace {

// The gap box answers as a box of MessageStyle::PickUpdateCancelWarning does: only
// 「このまま更新」 takes the gap, and Enter picks next pages.
TEST(GapBoxTest, EachWayOfClosingItGivesItsAnswer)
{
    const struct {
        const char* name;
        std::function<void(ScriptedWindow&)> act;
        MessageChoice answer;
    } cases[] = {
        {"next pages", [](ScriptedWindow& w) { w.Click(kIdPickNextPages); }, MessageChoice::No},
        {"update anyway", [](ScriptedWindow& w) { w.Click(kIdUpdateAnyway); }, MessageChoice::Ok},
        {"cancel", [](ScriptedWindow& w) { w.Click(kIdCancel); }, MessageChoice::Cancel},
        {"Enter", [](ScriptedWindow& w) { w.PressKey(kKeyEnter); }, MessageChoice::No},
        {"Escape", [](ScriptedWindow& w) { w.PressKey(kKeyEscape); }, MessageChoice::Cancel},
        {"close box", [](ScriptedWindow& w) { w.CloseBox(); }, MessageChoice::Cancel},
    };
    // Each case has its own platform and box, so no answer can carry over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform platform;
        std::string shown;
        // The session must be queued before RunModal, which plays it against the open box. It
        // holds `shown` and `c` by reference, and both outlive that call.
        platform.sessions.push_back([&](Dialog&, ScriptedWindow& w) {
            shown = w.FieldText(kIdGapQuestion);
            c.act(w);
        });
        // The question has two lines, and the field must show both unchanged, with the bare "\n"
        // between them.
        CGapBox box("the question\nページ: /p/page.html");
        platform.RunModal(box, nullptr);
        EXPECT_EQ(shown, "the question\nページ: /p/page.html");
        EXPECT_EQ(box.answer(), c.answer);
    }
}

// Its buttons are the verbs, the first the default.
TEST(GapBoxTest, TheButtonsAreVerbsAndTheDefaultWritesNothing)
{
    const ControlDef* first = kGapBoxTemplate.Find(kIdPickNextPages);
    // Find gives null for an id that the template lacks, so the test stops here before the pointer
    // is used.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, ControlKind::DefaultPushButton);
    EXPECT_EQ(first->text, "次のページを選ぶ(&N)");
    ASSERT_NE(kGapBoxTemplate.Find(kIdUpdateAnyway), nullptr);
    EXPECT_EQ(kGapBoxTemplate.Find(kIdUpdateAnyway)->text, "このまま更新(&U)");
    ASSERT_NE(kGapBoxTemplate.Find(kIdCancel), nullptr);
    EXPECT_EQ(kGapBoxTemplate.Find(kIdCancel)->text, "キャンセル");
}

}  // namespace
}  // namespace tarvoli
