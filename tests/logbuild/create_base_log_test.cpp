/*
 * Tests the creation of a base log from a board page and a profile, mostly against real files in a
 * temporary folder. The fixture prepares a page and two paths, Create runs the command, and the
 * tests compare the ending, the log's bytes and the folder's listing, which reveals temporary
 * files left behind. Wrappers around the real file system add what a disk seldom does on demand: a
 * log that appears midway, a folder that is not flushed, and a failure at a chosen call. The
 * common rule is that the log's path ends up with the complete new log or with what it held
 * before.
 */
#include "logbuild/create_base_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "formats/log_header.h"
#include "system/system_file_system.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_system_doubles.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using namespace testing;

class CreateBaseLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source_ = dir_.File("page.html");
        log_ = dir_.File("log.html");
        WriteBytes(source_, CrLf(SamplePageOf({2, 1})));
    }
    // Drops the warnings and the detail; tests that need those call CreateBaseLog themselves. A
    // null profile stands for none chosen.
    Ending Create(const BoardProfile* profile, ExistingLog existing = ExistingLog::Replace)
    {
        return CreateBaseLog(*fs_, source_, log_, profile, existing).ending;
    }

    // Declared first and so destroyed last: the file system object is gone before the folder is.
    TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
    // A fresh copy for each test, which changes single settings before calling Create.
    BoardProfile profile_ = SampleProfile();
    std::string source_;
    std::string log_;
};

TEST_F(CreateBaseLogTest, WritesTheHeaderThePageHeadAndTheFooter)
{
    EXPECT_EQ(Create(&profile_), Ending::BaseLogCreated);
    EXPECT_FILE_BYTES(log_, SampleBaseLog());
    EXPECT_EQ(dir_.Listing(), "log.html\npage.html\n") << "no temporary file is left";
}

// A profile with an identity rule makes a log of type 2: its header differs, the page head,
// the after-header text and the footer follow it as in every log.
TEST_F(CreateBaseLogTest, AProfileWithAnIdentityRuleMakesALogOfType2)
{
    profile_.rule.ignoreCase = true;
    EXPECT_EQ(Create(&profile_), Ending::BaseLogCreated);
    const std::string log = *ReadBytes(log_);
    const std::string base = SampleBaseLog();
    // The closing "-->" with its line end is five bytes, so the rest starts right behind the
    // header. This part must be the same for both log types.
    const std::string page = base.substr(base.find("-->\r\n") + 5);
    // Without this, the subtraction below would wrap around for a shorter log and substr would
    // throw instead of failing the test.
    ASSERT_GE(log.size(), page.size());
    // The expected line is 22 bytes with its CR LF, one more than the signature constant counts.
    EXPECT_EQ(log.substr(0, kLogSignatureType2.size() + 1), "<!--Tarvoli type2 v1\r\n");
    EXPECT_EQ(log.substr(log.size() - page.size()), page);
    // The header is read back through the reader, so the rule must survive the round trip and not
    // merely be present as text.
    const auto file = fs_->OpenRead(log_);
    ASSERT_TRUE(file);
    TextReader in(*file);
    LogHeader header;
    ASSERT_EQ(ReadLogHeader(in, header), LogHeaderResult::Read);
    EXPECT_EQ(header.type, LogType::Type2);
    EXPECT_TRUE(header.rule.ignoreCase);
    EXPECT_EQ(header.idLineNumber, profile_.idLineNumber);
}

TEST_F(CreateBaseLogTest, ReplacesAnExistingLogWhole)
{
    // A long filler, so that writing over the old file without cutting it would leave a tail of
    // "o" behind the new log.
    WriteBytes(log_, std::string(100000, 'o'));
    EXPECT_EQ(Create(&profile_), Ending::BaseLogCreated);
    EXPECT_FILE_BYTES(log_, SampleBaseLog());
}

TEST_F(CreateBaseLogTest, AnExistingLogIsReplacedOnlyWhenAllowed)
{
    struct Case {
        const char* name;
        const char* before;  // null: no file at the log's path
        bool late;           // the file appears while the command runs
        ExistingLog existing;
        Ending ending;
    };
    const Case cases[] = {
        {"no log, keep", nullptr, false, ExistingLog::Keep, Ending::BaseLogCreated},
        {"no log, replace", nullptr, false, ExistingLog::Replace, Ending::BaseLogCreated},
        {"a log, keep", "old log", false, ExistingLog::Keep, Ending::LogExists},
        {"a log, replace", "old log", false, ExistingLog::Replace, Ending::BaseLogCreated},
        {"a log meanwhile, keep", nullptr, true, ExistingLog::Keep, Ending::LogExists},
        {"a log meanwhile, replace", nullptr, true, ExistingLog::Replace, Ending::BaseLogCreated},
    };
    for (const Case& c : cases) {
        // Clears what the previous row left; remove reports a missing file by its return value and
        // does not throw, so the first row is fine too.
        std::filesystem::remove(log_);
        if (c.before != nullptr) {
            WriteBytes(log_, c.before);
        }
        // With no fault set, this wrapper passes the calls through and serves the rows where
        // nothing happens midway.
        FaultyFileSystem plain(*fs_);
        LogAppearsMeanwhile late(*fs_, log_, "a log put there meanwhile");
        // The two wrappers are different types, so one side is cast to the base to give the
        // conditional a common type.
        FileSystem& fs = c.late ? static_cast<FileSystem&>(late) : plain;
        EXPECT_EQ(CreateBaseLog(fs, source_, log_, &profile_, c.existing).ending, c.ending)
            << c.name;
        if (c.ending == Ending::BaseLogCreated) {
            EXPECT_FILE_BYTES(log_, SampleBaseLog());
        } else {
            // The old content must survive a refusal. "before" is not null here when "late" is
            // false: of the two rows that end in LogExists, one has a log from the start and the
            // other gets it midway.
            EXPECT_FILE_BYTES(log_, c.late ? "a log put there meanwhile" : c.before);
        }
        EXPECT_EQ(dir_.Listing(), "log.html\npage.html\n") << c.name;
    }
}

TEST_F(CreateBaseLogTest, AFolderNotFlushedAfterTheRenameIsAWarningBesideTheSuccess)
{
    for (const ExistingLog existing : {ExistingLog::Keep, ExistingLog::Replace}) {
        std::filesystem::remove(log_);
        // A first run without faults records the calls, to find the position of the commit; the
        // second run is then told to report that same call as not flushed. The position holds only
        // because both runs start from the same files and make the same calls.
        FaultyFileSystem recorder(*fs_);
        const CreateOutcome recorded = CreateBaseLog(recorder, source_, log_, &profile_, existing);
        ASSERT_EQ(recorded.ending, Ending::BaseLogCreated);
        const Warnings& none = recorded.warnings;
        EXPECT_TRUE(none.Empty());
        const auto& calls = recorder.Operations();
        const auto commit = std::find_if(calls.begin(), calls.end(), [](const FileOperation& op) {
            return op.kind == "commit";
        });
        // Stops here if no commit was recorded, since the position computed from the end would
        // point at no call.
        ASSERT_NE(commit, calls.end());
        std::filesystem::remove(log_);
        FaultyFileSystem faulty(*fs_);
        faulty.NotFlushedAt(commit - calls.begin());
        const CreateOutcome created = CreateBaseLog(faulty, source_, log_, &profile_, existing);
        EXPECT_EQ(created.ending, Ending::BaseLogCreated);
        const Warnings& warnings = created.warnings;
        // The log is already in place when the folder flush fails, so the ending stays a success
        // and the trouble shows only as a warning.
        EXPECT_TRUE(warnings.Has(Warning::FolderNotFlushed));
        EXPECT_FILE_BYTES(log_, SampleBaseLog());
        EXPECT_EQ(dir_.Listing(), "log.html\npage.html\n");
    }
}

TEST_F(CreateBaseLogTest, RefusesMissingOrEqualPathsAndNoProfile)
{
    // The same page reached through a "." component: the texts differ, so comparing strings would
    // miss that the log would replace its own source.
    const std::string dotted = (std::filesystem::path(dir_.path()) / "." / "page.html").string();
    struct Case {
        const char* name;
        std::string source, log;
        bool withProfile;
    };
    const std::vector<Case> cases = {
        {"both empty", "", "", true},
        {"empty source", "", log_, true},
        {"empty log", source_, "", true},
        {"the same text", source_, source_, true},
        {"one file by two names", source_, dotted, true},
        {"no profile chosen", source_, log_, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateBaseLog(*fs_, c.source, c.log, c.withProfile ? &profile_ : nullptr,
                                ExistingLog::Replace)
                      .ending,
                  Ending::FillInProperly)
            << c.name;
    }
    // The refusal must come before anything is written: no log appears and the page keeps its
    // bytes.
    EXPECT_EQ(dir_.Listing(), "page.html\n");
    EXPECT_FILE_BYTES(source_, CrLf(SamplePageOf({2, 1})));
}

// Each names the file that could not be opened, the page or the log.
TEST_F(CreateBaseLogTest, FilesThatCannotBeOpened)
{
    std::filesystem::create_directory(dir_.path() / "folder");
    const std::string missing = dir_.File("missing.html");
    const std::string noFolder = dir_.File("no/such/folder/log.html");
    const std::string folder = dir_.File("folder");
    // "named" is the path the outcome must report: the page when the source is missing, the log
    // when its folder does not exist or the path is itself a folder.
    const struct {
        std::string source, log, named;
    } cases[] = {
        {missing, log_, missing}, {source_, noFolder, noFolder}, {source_, folder, folder}};
    for (const auto& c : cases) {
        const CreateOutcome created =
            CreateBaseLog(*fs_, c.source, c.log, &profile_, ExistingLog::Replace);
        EXPECT_EQ(created.ending, Ending::CannotOpenFile) << c.named;
        EXPECT_EQ(created.detail.file, c.named);
        EXPECT_TRUE(created.warnings.Empty());
    }
    EXPECT_EQ(dir_.Listing(), "folder\npage.html\n");
}

TEST_F(CreateBaseLogTest, AShortSourceLeavesTheLogAsItWas)
{
    // More lines than the sample page has. The ending must be the same with no log present and
    // with an old one, and neither run may leave a partial log.
    profile_.pageHeaderLines = 30;
    EXPECT_EQ(Create(&profile_), Ending::SourceNotCorrect);
    EXPECT_FALSE(Exists(log_)) << "a log that did not exist is still absent";
    WriteBytes(log_, "old log");
    EXPECT_EQ(Create(&profile_), Ending::SourceNotCorrect);
    EXPECT_FILE_BYTES(log_, "old log");
    EXPECT_EQ(dir_.Listing(), "log.html\npage.html\n");
}

TEST_F(CreateBaseLogTest, PageHeaderLinesCountLinePieces)
{
    // A 300-byte line is two reads; exactly that many lines make a complete log.
    WriteBytes(source_, CrLf(std::string(300, 'h') + "\nsecond\n"));
    // The long line counts as two pieces and "second" as one, which makes exactly 3; the log still
    // shows the long line unbroken. Asking for 4 runs past the end of the page.
    profile_.pageHeaderLines = 3;
    EXPECT_EQ(Create(&profile_), Ending::BaseLogCreated);
    const auto log = ReadBytes(log_);
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("-->\r\n" + std::string(300, 'h') + "\r\nsecond\r\n<p>"),
              std::string::npos);
    profile_.pageHeaderLines = 4;
    EXPECT_EQ(Create(&profile_), Ending::SourceNotCorrect);
}

TEST_F(CreateBaseLogTest, NoPageLinesAreNeededWhenTheCountIsZeroOrLess)
{
    // An empty page is enough here because no line is asked of it; a negative count acts like
    // zero.
    WriteBytes(source_, "");
    for (const int lines : {0, -5}) {
        profile_.pageHeaderLines = lines;
        EXPECT_EQ(Create(&profile_), Ending::BaseLogCreated) << lines;
    }
}

TEST_F(CreateBaseLogTest, TheFooterAlwaysStartsALine)
{
    struct Case {
        const char* afterHeader;
        const char* tail;
    };
    // In the after-header text a backslash marks a line break. The second row lacks the final one
    // and must still get a line end before the footer. In the third the text is empty, so the
    // footer follows the page head's last line.
    const Case cases[] = {
        {"<p>Past posts</p>\\<dl>\\\n", "<dl>\r\n</dl></body></html>"},
        {"<p>Past posts</p>\\<dl>\n", "<dl>\r\n</dl></body></html>"},  // no final backslash
        {"\n", "<h1>Sample board</h1>\r\n</dl></body></html>"},
    };
    for (const Case& c : cases) {
        profile_.afterHeaderText.Assign(c.afterHeader);
        ASSERT_EQ(Create(&profile_), Ending::BaseLogCreated);
        const std::string log = *ReadBytes(log_);
        EXPECT_EQ(log.substr(log.size() - std::string(c.tail).size()), c.tail) << c.afterHeader;
    }
}

TEST_F(CreateBaseLogTest, EndBlockCountOfZeroPutsTheFooterOnLineTen)
{
    profile_.endBlockCount = 0;
    ASSERT_EQ(Create(&profile_), Ending::BaseLogCreated);
    // The header's first nine lines take 50 bytes with CR LF ends, so 60 bytes reach ten into line
    // ten and compare "</dl></bod". With a count of zero no end block line may come between the
    // count and the footer.
    EXPECT_EQ(ReadBytes(log_)->substr(0, 60),
              CrLf("<!--Tarvoli type0.6\n\n\n<dt>\n3\n2\n1\n<br>\\\n0\n</dl></body></html>\n-->\n")
                  .substr(0, 60));
}

// Every fault of the seam leaves the base log whole or the old file as it was; a fault in
// writing the log is told as such.
TEST_F(CreateBaseLogTest, EveryFailedCallLeavesTheFileAsItWasOrTheBaseLogWhole)
{
    auto real = MakeSystemFileSystem();
    ASSERT_EQ(Create(&profile_), Ending::BaseLogCreated);
    // The bytes of a run without faults are the yardstick for each run of the sweep that reports
    // success.
    const std::string baseLog = *ReadBytes(log_);
    FaultScenario<Ending> scenario;
    // Puts the old log back before a run, so that "as it was" has a known content.
    scenario.reset = [&] { WriteBytes(log_, "old log"); };
    scenario.run = [&](FileSystem& fs) {
        return CreateBaseLog(fs, source_, log_, &profile_, ExistingLog::Replace).ending;
    };
    scenario.succeeded = [](Ending ending) { return ending == Ending::BaseLogCreated; };
    scenario.expectNew = [&](Ending, const InjectedFault&) {
        EXPECT_FILE_BYTES(log_, baseLog);
        EXPECT_EQ(dir_.Listing(), "log.html\npage.html\n");
    };
    // Runs that did not succeed land here: the old log must be intact and no temporary file may
    // remain, whichever call failed.
    scenario.expectOld = [&](Ending ending, const InjectedFault& fault) {
        EXPECT_FILE_BYTES(log_, "old log");
        EXPECT_EQ(dir_.Listing(), "log.html\npage.html\n");
        const std::string& kind = fault.call.kind;
        // Only faults in writing, syncing, committing or closing at the log's own path fix the
        // ending. For other faults just the state of the files is checked.
        if (fault.call.path == log_ &&
            (kind == "write" || kind == "sync" || kind == "commit" || kind == "close")) {
            EXPECT_EQ(ending, Ending::CannotWriteLog);
        }
    };
    // Guards against a sweep that ran nothing and so passed without checking.
    EXPECT_GT(SweepFaults(*real, scenario).runs, 0u);
}

}  // namespace
}  // namespace tarvoli
