/*
 * Writes small profile files into a temporary folder, loads them from disk and checks what ends up
 * in the table. A built text joins a first line, a count line and one block per profile, and the
 * fixture's helper turns its line feeds into CR LF on the way to the disk. The table belongs to
 * the fixture, so a second load in one test meets what the first one left, which shows whether it
 * was cleared or kept. The last test checks where each setting was found as well as what was read.
 */
#include "formats/profile_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using testing::CrLf;

const std::string kSignature(kProfileFileSignature);

// The made-up board as a block of a profile file.
const std::string kSampleBlock =
    "----\nsample board profile\nSample board\n<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n"
    "</dl></body></html>\n3\n<p>Past posts</p>\\<dl>\\\n";

class ProfileFileTest : public ::testing::Test {
protected:
    // Each call overwrites the same board.tvl and loads into the same table. checkSignature is
    // true for a change load and false for an initial one.
    ProfileLoadResult Load(const std::string& text, bool checkSignature)
    {
        const std::string path = dir_.File("board.tvl");
        testing::WriteBytes(path, CrLf(text));
        return LoadProfileFile(*fs_, path, checkSignature, *table_);
    }
    // Does no range check: s must be a valid slot index, counted from 0.
    const BoardProfile& Slot(int s) const { return table_->slots[static_cast<std::size_t>(s)]; }

    testing::TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
    std::unique_ptr<ProfileTable> table_ = std::make_unique<ProfileTable>();
};

TEST_F(ProfileFileTest, ReadsEveryFieldInItsStoredForm)
{
    // The two lines after the count are passed over. The name is kept without its line end, while
    // the other texts keep their line feed but not the CR before it.
    ASSERT_EQ(Load(kSignature + "1\n" + kSampleBlock, true), ProfileLoadResult::Loaded);
    EXPECT_EQ(table_->profileCount, 1);
    const BoardProfile& p = Slot(0);
    EXPECT_EQ(p.name.view(), "Sample board");
    EXPECT_EQ(p.postMarker.view(), "<dt>\n");
    EXPECT_EQ(p.idLineNumber, 3);
    EXPECT_EQ(p.keptLines, 2);
    EXPECT_EQ(p.droppedLines, 1);
    EXPECT_EQ(p.replacementText.view(), "<br>\\\n");
    EXPECT_EQ(p.endBlockCount, 2);
    EXPECT_EQ(p.endBlockLines[0].view(), "</dl>\n");
    EXPECT_EQ(p.endBlockLines[1].view(), "<hr>\n");
    EXPECT_EQ(p.footerText.view(), "</dl></body></html>\n");
    EXPECT_EQ(p.pageHeaderLines, 3);
    EXPECT_EQ(p.afterHeaderText.view(), "<p>Past posts</p>\\<dl>\\\n");
}

TEST_F(ProfileFileTest, NumbersMayShareALineOrCarryWordsAfterThem)
{
    // The words after the 1 are dropped with the rest of their line, so the next line read is the
    // replacement text.
    const std::string block =
        "-\n-\nB\n<dt>\n  3 2\t1 rest is ignored\n<br>\\\n\n\n2 lines\n</dl>\n<hr>\n"
        "</dl></body></html>\n3 header lines\n<p>Past posts</p>\\<dl>\\\n";
    ASSERT_EQ(Load(kSignature + "1 profile here\n" + block, true), ProfileLoadResult::Loaded);
    const BoardProfile& p = Slot(0);
    EXPECT_EQ(table_->profileCount, 1);
    EXPECT_EQ(p.idLineNumber, 3);
    EXPECT_EQ(p.keptLines, 2);
    EXPECT_EQ(p.droppedLines, 1);
    EXPECT_EQ(p.replacementText.view(), "<br>\\\n");
    EXPECT_EQ(p.endBlockCount, 2) << "empty lines before a number are passed over";
    EXPECT_EQ(p.footerText.view(), "</dl></body></html>\n");
    EXPECT_EQ(p.pageHeaderLines, 3);
}

TEST_F(ProfileFileTest, EndBlockCountsAboveTenAndBelowOne)
{
    // The empty line after 1 0 0 is the replacement text, not a gap, and 12 is the declared end
    // block count.
    std::string twelve = "-\n-\nT\n<dt>\n1 0 0\n\n12\n";
    for (int i = 1; i <= 12; ++i) {
        twelve += "<e" + std::to_string(i) + ">\n";
    }
    twelve += "footer\n0\n\n";
    const std::string none = "-\n-\nN\n<dt>\n1 0 0\n\n-1\nfooter\n0\n\n";
    ASSERT_EQ(Load(kSignature + "2\n" + twelve + none, true), ProfileLoadResult::Loaded);
    // The stored count stops at 10, but all 12 lines are read. If reading stopped after the tenth,
    // the footer would be the e11 line.
    EXPECT_EQ(Slot(0).endBlockCount, 10);
    EXPECT_EQ(Slot(0).endBlockLines[9].view(), "<e10>\n");
    EXPECT_EQ(Slot(0).footerText.view(), "footer\n") << "the 11th and 12th lines are dropped";
    EXPECT_EQ(Slot(1).name.view(), "N");
    // A negative count is stored as it is and takes no lines from the file, so the footer is the
    // line right after -1.
    EXPECT_EQ(Slot(1).endBlockCount, -1);
    EXPECT_EQ(Slot(1).footerText.view(), "footer\n");
}

TEST_F(ProfileFileTest, CountsOfZeroOrLessLoadNothing)
{
    for (const char* count : {"0\n", "-3\n"}) {
        ASSERT_EQ(Load(kSignature + count + kSampleBlock, true), ProfileLoadResult::Loaded);
        EXPECT_EQ(table_->LoadedCount(), 0) << count;
        EXPECT_TRUE(Slot(0).name.empty()) << count;
    }
}

TEST_F(ProfileFileTest, TheSignatureIsCheckedOnlyOnAChangeLoad)
{
    ASSERT_EQ(Load(kSignature + "1\n" + kSampleBlock, true), ProfileLoadResult::Loaded);
    // Puts a blank before the line feed, so the line differs from the accepted signature by one
    // byte.
    const std::string almost = kSignature.substr(0, kSignature.size() - 1) + " \n";
    EXPECT_EQ(Load(almost + "1\n" + kSampleBlock, true), ProfileLoadResult::NotProfileFile);
    EXPECT_EQ(table_->profileCount, 1) << "a refused file leaves the table as it was";
    EXPECT_EQ(Slot(0).name.view(), "Sample board");
    EXPECT_EQ(Load("anything\n1\n" + kSampleBlock, false), ProfileLoadResult::Loaded);
    EXPECT_EQ(Slot(0).name.view(), "Sample board");
}

TEST_F(ProfileFileTest, AMissingFileCannotBeOpened)
{
    // A value that no load produced, so an untouched table can be told from a cleared one.
    table_->profileCount = 4;
    EXPECT_EQ(LoadProfileFile(*fs_, dir_.File("missing.tvl"), true, *table_),
              ProfileLoadResult::CannotOpen);
    EXPECT_EQ(table_->profileCount, 4) << "a change load leaves the table alone";
    EXPECT_EQ(LoadProfileFile(*fs_, dir_.File("missing.tvl"), false, *table_),
              ProfileLoadResult::CannotOpen);
    EXPECT_EQ(table_->profileCount, 0);
    EXPECT_EQ(LoadProfileFile(*fs_, dir_.File(""), false, *table_), ProfileLoadResult::CannotOpen)
        << "a folder is not a profile file";
}

TEST_F(ProfileFileTest, AtMostFiftyProfilesAreLoaded)
{
    // All 60 blocks are present, so the limit comes from the loader and not from the end of the
    // file.
    std::string text = kSignature + "60\n";
    for (int i = 0; i < 60; ++i) {
        text += "-\n-\nboard " + std::to_string(i) + "\n<dt>\n1 0 0\n\n0\nf\n0\n\n";
    }
    ASSERT_EQ(Load(text, true), ProfileLoadResult::Loaded);
    EXPECT_EQ(table_->LoadedCount(), 50);
    EXPECT_EQ(Slot(49).name.view(), "board 49");
}

TEST_F(ProfileFileTest, ATableIsClearedAndAShortFileLeavesEmptyFields)
{
    ASSERT_EQ(Load(kSignature + "1\n" + kSampleBlock, true), ProfileLoadResult::Loaded);
    // Declares two profiles; the second stops after its name, without a line end.
    const std::string shortFile = kSignature + "2\n-\n-\nOne\n<a>\nfew words\n";
    // Words in place of the three numbers do not shift what follows: the second profile is still
    // found at its dashes.
    ASSERT_EQ(Load(shortFile + "\n\n0\nf\n0\n\n-\n-\nTwo", true), ProfileLoadResult::Loaded);
    EXPECT_EQ(Slot(0).name.view(), "One");
    EXPECT_EQ(Slot(0).idLineNumber, 0) << "a missing number reads as 0";
    EXPECT_EQ(Slot(0).keptLines, 0);
    // The last byte of a name line is removed whatever it is. Normally that is the line feed;
    // here, at the end of the file, it is the o.
    EXPECT_EQ(Slot(1).name.view(), "Tw") << "the name loses its last byte";
    EXPECT_TRUE(Slot(1).postMarker.empty());
    EXPECT_TRUE(Slot(1).footerText.empty());
    EXPECT_EQ(Slot(1).endBlockCount, 0);
    EXPECT_TRUE(Slot(1).endBlockLines[0].empty()) << "nothing of the earlier load remains";
}

TEST_F(ProfileFileTest, AnEmptyNameLineStaysEmpty)
{
    // Text fields take the next line even when it is empty, so the marker still comes from the
    // line after the name.
    ASSERT_EQ(Load(kSignature + "1\n-\n-\n\n<dt>\n1 0 0\n\n0\nf\n0\n\n", true),
              ProfileLoadResult::Loaded);
    EXPECT_TRUE(Slot(0).name.empty());
    EXPECT_EQ(Slot(0).postMarker.view(), "<dt>\n");
}

TEST_F(ProfileFileTest, TheSampleProfileFileLoads)
{
    const auto bytes = testing::ReadBytes(TARVOLI_TEST_DATA "/../../res/bbs.tvl");
    ASSERT_TRUE(bytes);
    const std::string path = dir_.File("bbs.tvl");
    testing::WriteBytes(path, *bytes);
    ASSERT_EQ(LoadProfileFile(*fs_, path, true, *table_), ProfileLoadResult::Loaded);
    ASSERT_GE(table_->LoadedCount(), 2);
    for (int s = 0; s < table_->LoadedCount(); ++s) {
        EXPECT_FALSE(Slot(s).name.empty());
        EXPECT_TRUE(Slot(s).footerText.EndsWithLineFeed());
    }
}

// Boards that serve UTF-8 keep UTF-8 profile files: the signature in UTF-8 tells them apart.
TEST_F(ProfileFileTest, EitherSignatureLoadsTheSameBytes)
{
    const std::string utf8Signature(kProfileFileSignatureUtf8);
    const struct {
        const char* name;
        std::string signature;
        bool check;
        ProfileLoadResult result;
        bool utf8;
    } cases[] = {
        {"Shift-JIS, change", kSignature, true, ProfileLoadResult::Loaded, false},
        {"UTF-8, change", utf8Signature, true, ProfileLoadResult::Loaded, true},
        {"UTF-8, initial", utf8Signature, false, ProfileLoadResult::Loaded, true},
        {"other, initial", "anything\n", false, ProfileLoadResult::Loaded, false},
        {"UTF-8 with a blank, change", utf8Signature.substr(0, utf8Signature.size() - 1) + " \n",
         true, ProfileLoadResult::NotProfileFile, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case keeps the flag and count of one case from being taken for
        // those of the next, and leaves them false and 0 where the file is refused.
        table_ = std::make_unique<ProfileTable>();
        ASSERT_EQ(Load(c.signature + "1\n" + kSampleBlock, c.check), c.result);
        EXPECT_EQ(table_->utf8, c.utf8);
        EXPECT_EQ(table_->profileCount, c.result == ProfileLoadResult::Loaded ? 1 : 0);
        if (c.result == ProfileLoadResult::Loaded) {
            EXPECT_EQ(Slot(0).afterHeaderText.view(), "<p>Past posts</p>\\<dl>\\\n");
        }
    }
}

// Offsets of each setting, as the check shows where a setting came from.
TEST_F(ProfileFileTest, TheSourceSaysWhereEachSettingWasRead)
{
    const std::string text = kSignature + "1\n" + kSampleBlock;
    const std::string path = dir_.File("board.tvl");
    testing::WriteBytes(path, text);  // line feeds only: offsets are those of `text`
    auto source = std::make_unique<ProfileFileSource>();
    ASSERT_EQ(LoadProfileFile(*fs_, path, true, *table_, source.get()), ProfileLoadResult::Loaded);
    const ProfileSource& p = source->profiles[0];
    // Searches from the end of the signature. The capital S keeps "Sample board" from matching the
    // "sample board profile" line before it.
    const auto at = [&](std::string_view needle) {
        return static_cast<std::int64_t>(text.find(needle, kSignature.size()));
    };
    // A number's offset lies just past its last digit, while a text's offset is its first byte.
    // The 3, 2 and 1 on three lines below therefore end 1, 3 and 5 bytes after the start of the 3.
    EXPECT_EQ(source->count.offset, at("1\n") + 1);
    EXPECT_TRUE(source->count.read);
    EXPECT_EQ(p.name, at("Sample board"));
    EXPECT_EQ(p.postMarker, at("<dt>"));
    EXPECT_EQ(p.numbers[0].offset, at("3\n2\n1") + 1);
    EXPECT_EQ(p.numbers[2].offset, at("3\n2\n1") + 5);
    EXPECT_EQ(p.replacementText, at("<br>"));
    EXPECT_EQ(p.endBlockLines[1], at("<hr>"));
    EXPECT_EQ(p.footerText, at("</dl></body>"));
    EXPECT_EQ(p.afterHeaderText, at("<p>Past"));
    EXPECT_EQ(p.end, static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(p.declaredEndBlocks, 2);

    // The word after the 3 ends the reading of numbers, so the 2 and 1 on the next lines are not
    // taken as the second and third. The read flag tells such a gap from a 0 that stood in the
    // file.
    testing::WriteBytes(path, kSignature + "1\n----\n#\nName\n<dt>\n3 note\n2\n1\n");
    ASSERT_EQ(LoadProfileFile(*fs_, path, true, *table_, source.get()), ProfileLoadResult::Loaded);
    EXPECT_TRUE(source->profiles[0].numbers[0].read);
    EXPECT_FALSE(source->profiles[0].numbers[1].read);
    EXPECT_FALSE(source->profiles[0].numbers[2].read);
}

}  // namespace
}  // namespace tarvoli
