// Faults that the sweeps and the fuzzing found in the update, each with the case that
// showed it.
#include <gtest/gtest.h>

#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

// The sample board's header with other numbers: identifying line, kept and dropped lines.
std::string LogWithNumbers(const std::string& numbers, const std::string& rest)
{
    return CrLf("<!--Tarvoli type0.6\n\n\n<dt>\n" + numbers +
                "\n<br>\\\n2\n</dl>\n<hr>\n</dl></body></html>\n-->\n<dl>\n" + rest +
                "</dl></body></html>");
}

TEST(UpdateLogFixes, AnIdentifyingLineThatEndsThePageIsFoundAgain)
{
    // The newest post's identifying line (line 5 of the post) is the page's last line,
    // without a line feed; the post itself ends at the end block before it. Line 2 stores
    // it with a line feed, and it used to be compared without: every update appended the
    // post again.
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string page = dir.File("page.html");
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    WriteBytes(page, "<dt>No.2\r\n<dd>Second.\r\n</dl>\r\n<hr>\r\n<!-- id=2 -->");
    WriteBytes(log, LogWithNumbers("5\n0\n0", ""));
    const std::string updated = CrLf("<!--Tarvoli type0.6\n<!-- id=2 *->\n") +
                                LogWithNumbers("5\n0\n0", "<dt>No.2\n<br>\n<dd>Second.\n")
                                    .substr(std::string("<!--Tarvoli type0.6\r\n\r\n").size());

    EXPECT_EQ(UpdateLog(*fs, page, log, backup), Ending::WritingFinished);
    EXPECT_FILE_BYTES(log, updated);
    EXPECT_EQ(UpdateLog(*fs, page, log, backup), Ending::NothingNew);
    EXPECT_FILE_BYTES(log, updated);
}

}  // namespace
}  // namespace tarvoli::testing
