/*
 * Checks, with in-memory files, how InputStates notices that the additions page or the log is no
 * longer the file an update started from. Take records the state of both files, and Check or
 * CheckReopenedLog later compares against that record. All three return nullopt when nothing is
 * wrong, and otherwise the Ending that tells which file failed and how. The page takes precedence
 * over the log, so its ending wins when both have changed.
 */
#include "logbuild/input_states.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/memory_file.h"

namespace tarvoli {
namespace {

using testing::MemoryFile;

// A file that cannot tell its state once `blind` is set.
class BlindFile : public MemoryFile {
public:
    using MemoryFile::MemoryFile;
    bool Describe(FileState& state) override { return !blind && MemoryFile::Describe(state); }
    bool blind = false;
};

TEST(InputStates, TellsWhichInputChangedSinceTheyWereTaken)
{
    enum class Change { None, PageWritten, LogWritten, BothWritten, PageBlind, LogBlind };
    struct Case {
        const char* name;
        Change change;
        std::optional<Ending> ending;
    };
    const std::vector<Case> cases = {
        {"nothing", Change::None, std::nullopt},
        {"the page written", Change::PageWritten, Ending::AdditionsChanged},
        {"the log written", Change::LogWritten, Ending::LogChanged},
        {"both written: the page is named", Change::BothWritten, Ending::AdditionsChanged},
        {"the page cannot tell", Change::PageBlind, Ending::CannotReadAdditions},
        {"the log cannot tell", Change::LogBlind, Ending::CannotReadLog},
    };
    for (const Case& c : cases) {
        BlindFile page("<dt>page\n");
        BlindFile log("<!--Tarvoli type0.6\n");
        InputStates inputs;
        ASSERT_EQ(inputs.Take(page, log), std::nullopt) << c.name;
        // Going back to offset 0 makes the one-byte write land on bytes that are there already, so
        // the change is not simply an append.
        page.Seek(0);
        log.Seek(0);
        switch (c.change) {
            case Change::None:
                break;
            case Change::PageWritten:
                page.Write("x", 1);
                break;
            case Change::LogWritten:
                log.Write("x", 1);
                break;
            case Change::BothWritten:
                page.Write("x", 1);
                log.Write("x", 1);
                break;
            case Change::PageBlind:
                // Check is given no files, so it has to ask the ones passed to Take again; going
                // blind after Take is what reaches that failure.
                page.blind = true;
                break;
            case Change::LogBlind:
                log.blind = true;
                break;
        }
        EXPECT_EQ(inputs.Check(), c.ending) << c.name;
    }
}

TEST(InputStates, TakingNeedsBothStates)
{
    BlindFile page("p");
    BlindFile log("l");
    page.blind = true;
    // A fresh object for both calls keeps the failed first Take from bearing on the second.
    EXPECT_EQ(InputStates().Take(page, log), Ending::CannotReadAdditions);
    page.blind = false;
    log.blind = true;
    EXPECT_EQ(InputStates().Take(page, log), Ending::CannotReadLog);
}

TEST(InputStates, AReopenedLogMustBeTheLogAsTaken)
{
    MemoryFile page("p");
    MemoryFile log("l");
    InputStates inputs;
    ASSERT_EQ(inputs.Take(page, log), std::nullopt);
    EXPECT_EQ(inputs.CheckReopenedLog(log), std::nullopt);
    MemoryFile other("l");
    EXPECT_EQ(inputs.CheckReopenedLog(other), Ending::LogChanged) << "another file, same bytes";
    BlindFile blind("l");
    blind.blind = true;
    EXPECT_EQ(inputs.CheckReopenedLog(blind), Ending::CannotReadLog);
}

}  // namespace
}  // namespace tarvoli
