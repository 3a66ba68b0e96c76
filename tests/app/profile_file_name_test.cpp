/*
 * Checks the file name proposed for a profile from its board's title: what is replaced, what is
 * trimmed, where it is cut and what stands in for a title with nothing usable.
 */
#include "app/profile_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvoli {
namespace {

TEST(ProposedProfileFileName, TheTitleBecomesAFileNameOnEitherSystem)
{
    // Forbidden and control characters each become "_", but " / " still counts as nothing left and
    // gives "new".
    const struct {
        const char* name;
        std::string title;
        std::string file;
    } cases[] = {
        {"plain", "Sample board", "bbs-Sample board.tvl"},
        {"japanese", "雑談掲示板", "bbs-雑談掲示板.tvl"},
        {"forbidden characters", "a/b\\c:d*e?f\"g<h>i|j", "bbs-a_b_c_d_e_f_g_h_i_j.tvl"},
        {"control characters", "a\tb\nc", "bbs-a_b_c.tvl"},
        {"dots and spaces at the ends", " .board. ", "bbs-board.tvl"},
        {"empty", "", "bbs-new.tvl"},
        {"nothing left", " / ", "bbs-new.tvl"},
        {"long, cut between characters", std::string(45, 'x'),
         "bbs-" + std::string(40, 'x') + ".tvl"},
        {"long japanese",
         [] {
             std::string t;
             for (int i = 0; i < 45; ++i) {
                 t += "板";
             }
             return t;
         }(),
         [] {
             std::string t;
             // The limit is 40 characters, not bytes: "板" takes three bytes in UTF-8, so 120 bytes
             // remain. A cut at 40 bytes would split the 14th character.
             for (int i = 0; i < 40; ++i) {
                 t += "板";
             }
             return "bbs-" + t + ".tvl";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProposedProfileFileName(c.title), c.file);
    }
}

}  // namespace
}  // namespace tarvoli
