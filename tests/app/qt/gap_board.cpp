/*
 * Builds a folder in which a log has fallen behind its board, by posting to a sample board,
 * logging its first page and posting again.
 */
#include "tests/app/qt/gap_board.h"

#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/line_ends.h"
#include "tests/support/sample_board.h"

namespace tarvoli::qt::testing {

std::string WriteGapBoard(const std::string& folder)
{
    using tarvoli::testing::CrLf;
    const auto file = [&](const std::string& name) { return folder + "/" + name; };
    tarvoli::testing::SampleBoard board(3);
    for (int i = 0; i < 3; ++i) {
        board.Post();
    }
    // Holds posts 1 to 3 for now; the loop below replaces it once the log has been made from it.
    tarvoli::testing::WriteBytes(file("page0.html"), CrLf(board.Page(0)));
    const auto fs = MakeSystemFileSystem();
    const BoardProfile profile = tarvoli::testing::SampleProfile();
    // The order matters: the update needs the log that the first call creates, and || skips it if
    // that call fails. The caller sees a failure as an empty string.
    if (CreateBaseLog(*fs, file("page0.html"), file("log.html"), &profile, ExistingLog::Replace)
                .ending != Ending::BaseLogCreated ||
        UpdateLog(*fs, file("page0.html"), file("log.html"), file("log.bak")).ending !=
            Ending::WritingFinished) {
        return {};
    }
    for (int i = 0; i < 7; ++i) {
        board.Post();
    }
    // Page 0 now holds posts 10 to 8, page 1 posts 7 to 5 and page 2 posts 4 to 2. The log ends at
    // 3, so page 0 alone would leave out 4 to 7.
    for (int page = 0; page < 3; ++page) {
        tarvoli::testing::WriteBytes(file("page" + std::to_string(page) + ".html"),
                                     CrLf(board.Page(page)));
    }
    return tarvoli::testing::SampleLogWith(board.Line2Of(10),
                                           board.Logged({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

std::string TenPostPage()
{
    return tarvoli::testing::BoardPage(10, 1);
}

}  // namespace tarvoli::qt::testing
