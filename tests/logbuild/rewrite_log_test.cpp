#include "logbuild/rewrite_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using namespace testing;

// The sample board's log with the post numbered `newest` the last one logged.
std::string LogWith(int newest, const std::string& posts)
{
    return SampleLogWith("<!-- id=" + std::to_string(newest) + " *->", posts);
}

std::vector<int> Descending(int from, int to)
{
    std::vector<int> numbers;
    for (int n = from; n >= to; --n) {
        numbers.push_back(n);
    }
    return numbers;
}

class RewriteLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page_ = dir_.File("page.html");
        log_ = dir_.File("log.html");
        backup_ = dir_.File("log.bak");
        WriteBytes(page_, CrLf(SamplePageOf({1})));
        ASSERT_EQ(CreateBaseLog(*fs_, page_, log_, &profile_, ExistingLog::Replace).ending,
                  Ending::BaseLogCreated);
    }

    TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
    BoardProfile profile_ = SampleProfile();
    std::string page_;
    std::string log_;
    std::string backup_;
};

// More posts than the marker index keeps one by one: each is still found by its count.
TEST_F(RewriteLogTest, PostsBeyondTheIndexCapacityComeOutInOrder)
{
    const int count = 70000;
    WriteBytes(page_, CrLf(SamplePageOf(Descending(count, 1))));
    ASSERT_EQ(UpdateLog(*fs_, page_, log_, backup_).ending, Ending::WritingFinished);
    std::string posts;
    for (int n = 1; n <= count; ++n) {
        posts += SampleLoggedPost(n);
    }
    EXPECT_FILE_BYTES(log_, LogWith(count, posts));
    EXPECT_FILE_BYTES(backup_, SampleBaseLog());
}

// The old log is read for the rewrite while it is checked for line ends other than CR LF;
// one found late still gives the backup as a text-mode copy and the same new log.
TEST_F(RewriteLogTest, ALateBareLineFeedStillGivesTheCopiedBackup)
{
    WriteBytes(page_, CrLf(SamplePageOf(Descending(3000, 1))));
    ASSERT_EQ(UpdateLog(*fs_, page_, log_, backup_).ending, Ending::WritingFinished);
    std::string posts;
    for (int n = 1; n <= 3000; ++n) {
        posts += SampleLoggedPost(n);
    }
    std::string old = LogWith(3000, posts);
    for (const std::size_t at : {old.size() / 2, old.size() - 30}) {
        std::string mixed = old;
        const std::size_t pair = mixed.find("\r\n", at);
        ASSERT_NE(pair, std::string::npos);
        mixed.erase(pair, 1);
        WriteBytes(log_, mixed);
        WriteBytes(page_, CrLf(SamplePageOf({3001, 3000})));
        ASSERT_EQ(UpdateLog(*fs_, page_, log_, backup_).ending, Ending::WritingFinished) << at;
        EXPECT_FILE_BYTES(backup_, old);
        EXPECT_FILE_BYTES(log_, LogWith(3001, posts + SampleLoggedPost(3001)));
    }
}

// The rewrite that finds a line end other than CR LF starts again from a copied backup; a
// failure anywhere on that longer road still leaves the old log or the new one, and a
// backup, when there is one, that is the whole old log.
TEST_F(RewriteLogTest, EveryFailedCallOnTheWayBackToACopiedBackupKeepsTheLogWhole)
{
    WriteBytes(page_, CrLf(SamplePageOf(Descending(300, 1))));
    ASSERT_EQ(UpdateLog(*fs_, page_, log_, backup_).ending, Ending::WritingFinished);
    // Its text-mode copy, the backup it must get, is the log as the update wrote it.
    const std::string goodBackup = *ReadBytes(log_);
    std::string before = goodBackup;
    before.erase(before.find("\r\n", before.size() / 2), 1);
    WriteBytes(log_, before);
    WriteBytes(page_, CrLf(SamplePageOf({302, 301, 300})));
    ASSERT_EQ(UpdateLog(*fs_, page_, log_, backup_).ending, Ending::WritingFinished);
    const std::string after = *ReadBytes(log_);
    ASSERT_EQ(ByteDiff(goodBackup, *ReadBytes(backup_)), "");
    FaultScenario<Ending> scenario;
    scenario.reset = [&] {
        WriteBytes(log_, before);
        std::filesystem::remove(backup_);
    };
    scenario.run = [&](FileSystem& fs) { return UpdateLog(fs, page_, log_, backup_).ending; };
    scenario.succeeded = [](Ending ending) { return IsSuccess(ending); };
    const auto check = [&](const std::string& log) {
        EXPECT_EQ(ByteDiff(log, *ReadBytes(log_)), "");
        if (Exists(backup_)) {
            EXPECT_EQ(ByteDiff(goodBackup, *ReadBytes(backup_)), "");
        }
        EXPECT_EQ(dir_.Listing().find(".tarvoli-"), std::string::npos);
    };
    scenario.expectNew = [&](Ending, const InjectedFault&) { check(after); };
    scenario.expectOld = [&](Ending, const InjectedFault&) { check(before); };
    EXPECT_GT(SweepFaults(*fs_, scenario).runs, 0u);
}

}  // namespace
}  // namespace tarvoli
