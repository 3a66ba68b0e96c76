/*
 * Loads profile files whose settings are given by name and checks what LoadProfileFile makes of
 * them. A test builds the file as text and puts it into an in-memory file system. After the load
 * it reads the shared table_: the profiles if the file was accepted, or the fault if it was
 * refused. Several limits are tested from both sides, the longest accepted value in one test and
 * one byte more in another, so those cases must move together. Loading writes into whatever table_
 * holds at the time, so loops that need a clean start replace it before each case.
 */
#include "formats/named_profile_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/log_header.h"
#include "formats/profile_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/memory_file_system.h"

namespace tarvoli {
namespace {

using testing::CrLf;

// This source is UTF-8, so its files carry the UTF-8 signature; the Shift-JIS files are the
// fixtures.
const std::string kSignature(kNamedProfileFileSignatureUtf8);

// The made-up board, in settings by name.
const std::string kSample =
    "[Sample board]\n記事の始まり = <dt>\n識別行 = 3\n残す行数 = 2\n削る行数 = 1\n"
    "置き換え文字列 = <br>\\\n終わりの行 = </dl>\n終わりの行 = <hr>\n"
    "フッター = </dl></body></html>\nページ先頭の行数 = 3\n"
    "ヘッダーの後の文字列 = <p>Past posts</p>\\<dl>\\\n";
// The fewest lines a profile may have.
const std::string kLeast =
    "[B]\n記事の始まり = <dt>\n識別行 = 1\n終わりの行 = </dl>\nフッター = f\n";

// After kLeast: a reply profile whose reply start is `start` bytes, then `boundary`'s line.
std::string JoinedReplies(std::size_t start, const std::string& boundary)
{
    return "返信 = 記事ごと\n返信の始まり = " + std::string(start, 'r') + "\n記事番号の前 = No.\n" +
           boundary + "\n";
}

// Builds a file in the other format with exactly one profile: that format's signature, a profile
// count of 1, then the block. The block has no keys, so its lines must stand in that format's
// fixed order.
std::string SameIn06(const std::string& block)
{
    return std::string(kProfileFileSignatureUtf8) + "1\n" + block;
}

// GoogleTest constructs the fixture anew for each test, so no file or table passes from one test
// to another. Within one test both persist between loads, and ARefusedFileLeavesTheTableAsItWas
// relies on that.
class NamedProfileFileTest : public ::testing::Test {
protected:
    // Puts the text under a fixed file name and loads it into the current table_, which it does
    // not reset first. The expected line ends in the tests are those of the text before CrLf. A
    // test that needs the exact bytes of the file, such as one on offsets, must call fs_.Put
    // itself.
    ProfileLoadResult Load(const std::string& text, bool checkSignature = true)
    {
        fs_.Put("board.tvl", CrLf(text));
        return LoadProfileFile(fs_, "board.tvl", checkSignature, *table_);
    }
    // The index counts from 0 and is not checked here, so assert the result of the load or the
    // profile count first. The reference points into the current table_ and dangles once table_ is
    // replaced.
    const BoardProfile& Slot(int s) const { return table_->slots[static_cast<std::size_t>(s)]; }

    testing::MemoryFileSystem fs_;
    // Held by pointer so that a loop can swap in a new table for each case, which keeps a profile,
    // flag or fault of an earlier case from satisfying a later check.
    std::unique_ptr<ProfileTable> table_ = std::make_unique<ProfileTable>();
};

// Compares the settings that both formats can express in these tests. The identity rule is not
// among them; IdentityKeysFillTheRule covers that. Texts are compared in their stored form, with
// the line feed at the end.
void ExpectSameProfile(const BoardProfile& a, const BoardProfile& b)
{
    EXPECT_EQ(a.name.view(), b.name.view());
    EXPECT_EQ(a.postMarker.view(), b.postMarker.view());
    EXPECT_EQ(a.idLineNumber, b.idLineNumber);
    EXPECT_EQ(a.keptLines, b.keptLines);
    EXPECT_EQ(a.droppedLines, b.droppedLines);
    EXPECT_EQ(a.replacementText.view(), b.replacementText.view());
    // ASSERT_EQ returns from this helper alone, not from the test that called it, so after a
    // differing count the remaining fields of this profile go uncompared while the caller
    // continues with the next one.
    ASSERT_EQ(a.endBlockCount, b.endBlockCount);
    // Runs over the whole array and not just the first endBlockCount entries, so the unused
    // entries must agree between the two formats as well.
    for (std::size_t i = 0; i < a.endBlockLines.size(); ++i) {
        EXPECT_EQ(a.endBlockLines[i].view(), b.endBlockLines[i].view()) << i;
    }
    EXPECT_EQ(a.footerText.view(), b.footerText.view());
    EXPECT_EQ(a.pageHeaderLines, b.pageHeaderLines);
    EXPECT_EQ(a.afterHeaderText.view(), b.afterHeaderText.view());
}

// The same boards written in both formats give the same profiles.
TEST_F(NamedProfileFileTest, BothFormatsGiveTheSameProfiles)
{
    const struct {
        const char* name;
        std::string older;  // the other format
        std::string named;
        bool utf8;
    } cases[] = {
        {"the sample profiles, Shift-JIS",
         *testing::ReadBytes(TARVOLI_TEST_DATA "/../../res/bbs.tvl"),
         *testing::ReadBytes(TARVOLI_TEST_DATA "/../../examples/bbs-2.tvl"), false},
        {"the worked example in another order, Shift-JIS",
         *testing::ReadBytes(TARVOLI_TEST_DATA "/worked_example/profile.tvl"),
         *testing::ReadBytes(TARVOLI_TEST_DATA "/worked_example/profile-2.tvl"), false},
        {"the made-up board, UTF-8",
         CrLf(SameIn06("----\nsample board profile\nSample board\n<dt>\n3\n2\n1\n<br>\\\n2\n"
                       "</dl>\n<hr>\n</dl></body></html>\n3\n<p>Past posts</p>\\<dl>\\\n")),
         CrLf(kSignature + "# comment\n\n" + kSample), true},
        {"defaults, UTF-8", CrLf(SameIn06("-\n-\nB\n<dt>\n1 0 0\n\n1\n</dl>\nf\n0\n\n")),
         CrLf(kSignature + kLeast), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs_.Put("older.tvl", c.older);
        fs_.Put("named.tvl", c.named);
        auto olderTable = std::make_unique<ProfileTable>();
        // The older file is loaded once per case into its own table, which then serves as the
        // reference for both loads of the named file.
        ASSERT_EQ(LoadProfileFile(fs_, "older.tvl", true, *olderTable), ProfileLoadResult::Loaded);
        // The signature check must make no difference to a well-formed file: format, encoding and
        // profiles have to come out the same with it and without it. The new table in each pass
        // keeps the second from passing on the results of the first.
        for (const bool check : {true, false}) {
            table_ = std::make_unique<ProfileTable>();
            ASSERT_EQ(LoadProfileFile(fs_, "named.tvl", check, *table_), ProfileLoadResult::Loaded);
            EXPECT_TRUE(table_->named);
            EXPECT_FALSE(olderTable->named);
            EXPECT_EQ(table_->utf8, c.utf8);
            EXPECT_EQ(olderTable->utf8, c.utf8);
            ASSERT_EQ(table_->profileCount, olderTable->profileCount);
            // The counts were asserted equal just above, so the same index is valid in both
            // tables.
            for (int s = 0; s < table_->LoadedCount(); ++s) {
                SCOPED_TRACE(s);
                ExpectSameProfile(Slot(s), olderTable->slots[static_cast<std::size_t>(s)]);
            }
        }
    }
}

// Everything after "key = " is the value, byte for byte; its stored form ends in a line feed.
TEST_F(NamedProfileFileTest, ValuesAreTheRestOfTheirLine)
{
    // 254 bytes is the longest value accepted, not counting the line feed stored after it.
    // FaultsNameTheirLine has the other side, where 255 bytes give ValueTooLong.
    const std::string long254(254, 'v');
    const std::string text =
        kSignature + "   \n# [not a name]\n[ name  with ] inside ]\n" +
        "記事の始まり =  <dt> \n識別行 = 007\nフッター =\n終わりの行 = a = b\n" +
        "置き換え文字列 = " + long254 + "\n終わりの行 = x\r\n" + "ヘッダーの後の文字列 = # \\\n";
    ASSERT_EQ(Load(text), ProfileLoadResult::Loaded);
    // One profile shows that the blank line and the "#" line were skipped, although the latter
    // holds a bracketed text. A "#" starts a comment only at the start of a line: as part of a
    // value it is kept, as the last text below shows.
    ASSERT_EQ(table_->profileCount, 1);
    const BoardProfile& p = Slot(0);
    // The name runs from the first bracket to the one that ends the line, so an inner "]" and the
    // blanks at both ends belong to it.
    EXPECT_EQ(p.name.view(), " name  with ] inside ");
    EXPECT_EQ(p.postMarker.view(), " <dt> \n") << "a second space begins the value";
    // Leading zeros do not matter: "007" is read as the decimal number 7.
    EXPECT_EQ(p.idLineNumber, 7);
    EXPECT_EQ(p.footerText.view(), "\n") << "\"key =\" sets an empty value";
    EXPECT_EQ(p.replacementText.view(), long254 + "\n");
    ASSERT_EQ(p.endBlockCount, 2);
    EXPECT_EQ(p.endBlockLines[0].view(), "a = b\n");
    EXPECT_EQ(p.endBlockLines[1].view(), "x\r\n") << "a CR before the line end is kept";
    EXPECT_EQ(p.afterHeaderText.view(), "# \\\n");
    // The file never sets this key, so the value is its default.
    EXPECT_EQ(p.pageHeaderLines, 0);
}

// The identity keys fill the rule; a single identifying line leaves it unused.
TEST_F(NamedProfileFileTest, IdentityKeysFillTheRule)
{
    // Lacks 識別行 on purpose, so that each case can supply it. The case with only begin-with texts
    // loads without it, and its idLineNumber is then 1.
    const std::string head = "[B]\n記事の始まり = <dt>\n終わりの行 = </dl>\nフッター = f\n";
    // With two or more numbers the first goes to idLineNumber and the list holds them all, the
    // first included, in the order written: "4,2 ,\t1,  9" gives idLineNumber 4 and the list 4, 2,
    // 1, 9. A single number leaves the list empty, so lineCount is 0. An empty drop start is still
    // counted and is stored as a bare line feed.
    const struct {
        const char* name;
        std::string settings;
        std::int32_t idLineNumber;
        std::vector<std::int32_t> numbers;
        std::vector<std::string> starts;
        std::vector<std::string> drops;
        bool ignoreCase;
        bool used;
    } cases[] = {
        {"one number", "識別行 = 3\n", 3, {}, {}, {}, false, false},
        {"two numbers", "識別行 = 6, 8\n", 6, {6, 8}, {}, {}, false, true},
        {"four numbers, blanks around commas",
         "識別行 = 4,2 ,\t1,  9\n",
         4,
         {4, 2, 1, 9},
         {},
         {},
         false,
         true},
        {"begin-with texts in order, backslashes kept",
         "識別行 = 2\n識別行の始まり = <!-- id\\\n識別行の始まり = <b>\n",
         2,
         {},
         {"<!-- id\\\n", "<b>\n"},
         {},
         false,
         true},
        {"begin-with texts without 識別行",
         "識別行の始まり = No.\n識別行の始まり = Date:\n",
         1,
         {},
         {"No.\n", "Date:\n"},
         {},
         false,
         true},
        {"dropped lines by their start",
         "削る行の始まり = <form\n識別行 = 1\n削る行の始まり = \n",
         1,
         {},
         {},
         {"<form\n", "\n"},
         false,
         true},
        {"letter case ignored",
         "識別行 = 1\n大文字小文字 = 区別しない\n",
         1,
         {},
         {},
         {},
         true,
         true},
        {"letter case kept", "識別行 = 1\n大文字小文字 = 区別する\n", 1, {}, {}, {}, false, false},
        {"three numbers and a begin-with text",
         "識別行 = 1, 2, 3\n識別行の始まり = x\n",
         1,
         {1, 2, 3},
         {"x\n"},
         {},
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table_ = std::make_unique<ProfileTable>();
        ASSERT_EQ(Load(kSignature + head + c.settings), ProfileLoadResult::Loaded);
        const BoardProfile& p = Slot(0);
        const IdentityRule& rule = p.rule;
        EXPECT_EQ(p.idLineNumber, c.idLineNumber);
        // The count is asserted before the loop, since the loop is bounded by the expected list
        // and would otherwise compare entries that the load did not fill.
        ASSERT_EQ(rule.lineCount, static_cast<std::int32_t>(c.numbers.size()));
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            EXPECT_EQ(rule.lineNumbers[i], c.numbers[i]) << i;
        }
        ASSERT_EQ(rule.startCount, static_cast<std::int32_t>(c.starts.size()));
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(rule.lineStarts[i].view(), c.starts[i]) << i;
        }
        ASSERT_EQ(rule.dropStartCount, static_cast<std::int32_t>(c.drops.size()));
        for (std::size_t i = 0; i < c.drops.size(); ++i) {
            EXPECT_EQ(rule.dropStarts[i].view(), c.drops[i]) << i;
        }
        EXPECT_EQ(rule.ignoreCase, c.ignoreCase);
        // One element of the rule is enough to make it used. Ignoring letter case does so by
        // itself, while naming the default, 区別する, does not.
        EXPECT_EQ(rule.Used(), c.used);
        EXPECT_EQ(p.endBlockCount, 1) << "the other settings read as without the rule";
        EXPECT_EQ(p.footerText.view(), "f\n");
    }
}

// 記事の区切り in either of its words and either encoding: only 行の中でも reads posts inside
// lines, and only it needs version 2 of the log of type 2.
TEST_F(NamedProfileFileTest, ThePostBoundaryKey)
{
    // Holds no name line; each case puts the signature and "[B]" before it.
    const std::string least = "記事の始まり = <dt>\n識別行 = 1\n終わりの行 = e\nフッター = f\n";
    const struct {
        std::string file;
        bool inLines;
    } cases[] = {
        {kSignature + "[B]\n" + least + "記事の区切り = 行の中でも\n", true},
        {kSignature + "[B]\n" + least + "記事の区切り = 行の始まりだけ\n", false},
        {kSignature + "[B]\n" + least, false},
        {std::string(kNamedProfileFileSignature) +
             "[B]\n\x8B\x4C\x8E\x96\x82\xCC\x8E\x6E\x82\xDC\x82\xE8 = <dt>\n"
             "\x8E\xAF\x95\xCA\x8D\x73 = 1\n\x8F\x49\x82\xED\x82\xE8\x82\xCC\x8D\x73 = e\n"
             "\x83\x74\x83\x62\x83\x5E\x81\x5B = f\n"
             "\x8B\x4C\x8E\x96\x82\xCC\x8B\xE6\x90\xD8\x82\xE8 = "
             "\x8D\x73\x82\xCC\x92\x86\x82\xC5\x82\xE0\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // table_ is not replaced in this loop, so the second case also requires that the true left
        // by the first be overwritten.
        ASSERT_EQ(Load(c.file), ProfileLoadResult::Loaded);
        EXPECT_EQ(Slot(0).rule.postsInLines, c.inLines);
        EXPECT_EQ(Slot(0).rule.Used(), c.inLines);
        EXPECT_EQ(LogVersionOf(Slot(0)), c.inLines ? 2 : 1);
    }
}

// The identity keys spelled in Shift-JIS, in a Shift-JIS file.
TEST_F(NamedProfileFileTest, IdentityKeysInShiftJis)
{
    const std::string text =
        std::string(kNamedProfileFileSignature) +
        "[B]\n\x8B\x4C\x8E\x96\x82\xCC\x8E\x6E\x82\xDC\x82\xE8 = <dt>\n"  // 記事の始まり
        "\x8E\xAF\x95\xCA\x8D\x73 = 5, 7\n"                               // 識別行
        "\x8F\x49\x82\xED\x82\xE8\x82\xCC\x8D\x73 = e\n"                  // 終わりの行
        "\x83\x74\x83\x62\x83\x5E\x81\x5B = f\n"                          // フッター
        "\x8E\xAF\x95\xCA\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8 = s\n"  // 識別行の始まり
        "\x8D\xED\x82\xE9\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8 = d\n"  // 削る行の始まり
        "\x91\xE5\x95\xB6\x8E\x9A\x8F\xAC\x95\xB6\x8E\x9A = "             // 大文字小文字
        "\x8B\xE6\x95\xCA\x82\xB5\x82\xC8\x82\xA2\n";                     // 区別しない
    ASSERT_EQ(Load(text), ProfileLoadResult::Loaded);
    const IdentityRule& rule = Slot(0).rule;
    EXPECT_EQ(Slot(0).idLineNumber, 5);
    ASSERT_EQ(rule.lineCount, 2);
    EXPECT_EQ(rule.lineNumbers[1], 7);
    ASSERT_EQ(rule.startCount, 1);
    EXPECT_EQ(rule.lineStarts[0].view(), "s\n");
    ASSERT_EQ(rule.dropStartCount, 1);
    EXPECT_EQ(rule.dropStarts[0].view(), "d\n");
    EXPECT_TRUE(rule.ignoreCase);
    // The key is spelled in the file's encoding and only the value is not, so the fault is the
    // value's. The profile also lacks its required keys, but that can be known only once the
    // profile ends, and the bad value comes earlier.
    EXPECT_EQ(Load(std::string(kNamedProfileFileSignature) + "[B]\n" +
                   "\x91\xE5\x95\xB6\x8E\x9A\x8F\xAC\x95\xB6\x8E\x9A = 区別しない\n"),
              ProfileLoadResult::Faulty)
        << "a UTF-8 value in a Shift-JIS file";
    EXPECT_EQ(table_->fault.fault, ProfileFault::BadLetterCase);
}

TEST_F(NamedProfileFileTest, AnEmptyFileHoldsNoProfiles)
{
    // A new table would have a count of 0 whether or not the load set it. Starting from 3 shows
    // that loading an empty file writes the count.
    table_->profileCount = 3;
    ASSERT_EQ(Load(kSignature + "# nothing yet\n"), ProfileLoadResult::Loaded);
    EXPECT_EQ(table_->profileCount, 0);
    ASSERT_EQ(Load(kSignature), ProfileLoadResult::Loaded);
    EXPECT_EQ(table_->profileCount, 0);
}

// The largest file that fits. With 50 slots the last profile has index 49, and with 10 end-block
// lines the last has index 9. One more of either is refused in FaultsNameTheirLine.
TEST_F(NamedProfileFileTest, FiftyProfilesAndTenEndBlockLinesFit)
{
    std::string text = kSignature;
    for (int i = 0; i < kProfileSlots; ++i) {
        text +=
            "[board " + std::to_string(i) + "]\n記事の始まり = <dt>\n識別行 = 1\nフッター = f\n";
        for (int e = 0; e < kEndBlockMax; ++e) {
            text += "終わりの行 = <e" + std::to_string(e) + ">\n";
        }
    }
    ASSERT_EQ(Load(text), ProfileLoadResult::Loaded);
    EXPECT_EQ(table_->LoadedCount(), kProfileSlots);
    EXPECT_EQ(Slot(49).name.view(), "board 49");
    EXPECT_EQ(Slot(49).endBlockCount, kEndBlockMax);
    EXPECT_EQ(Slot(49).endBlockLines[9].view(), "<e9>\n");
}

std::string Profiles(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += kLeast;
    }
    return text;
}

std::string EndBlockLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "終わりの行 = e\n";
    }
    return text;
}

// Each fault names its line: the signature is line 1.
TEST_F(NamedProfileFileTest, FaultsNameTheirLine)
{
    const struct {
        const char* name;
        std::string body;
        ProfileFault fault;
        std::int64_t line;
        std::string text;
        const char* key;  // nullptr for none
    } cases[] = {
        {"an unknown key", kLeast + "識別子 = 3\n", ProfileFault::UnknownKey, 7, "識別子 = 3",
         nullptr},
        {"an English key", "[B]\npostMarker = <dt>\n", ProfileFault::UnknownKey, 3,
         "postMarker = <dt>", nullptr},
        {"no equals sign", "[B]\n記事の始まり <dt>\n", ProfileFault::NotASetting, 3,
         "記事の始まり <dt>", nullptr},
        {"a name without its bracket", "[B\n", ProfileFault::NotASetting, 2, "[B", nullptr},
        {"a bracket alone", "[\n", ProfileFault::NotASetting, 2, "[", nullptr},
        {"no spaces around equals", "[B]\n識別行=3\n", ProfileFault::SpacingAroundEquals, 3,
         "識別行=3", "識別行"},
        {"a space before the key", "[B]\n 識別行 = 3\n", ProfileFault::SpacingAroundEquals, 3,
         " 識別行 = 3", "識別行"},
        {"two spaces before equals", "[B]\n識別行  = 3\n", ProfileFault::SpacingAroundEquals, 3,
         "識別行  = 3", "識別行"},
        {"a setting before any name", "# head\n識別行 = 3\n" + kLeast,
         ProfileFault::SettingBeforeName, 3, "識別行 = 3", "識別行"},
        {"an empty name", "[]\n", ProfileFault::EmptyName, 2, "[]", nullptr},
        {"a missing marker", "\n[B]\n識別行 = 1\n終わりの行 = e\nフッター = f\n",
         ProfileFault::MissingKey, 3, "[B]", "記事の始まり"},
        {"a missing end block, then another profile",
         "[A]\n記事の始まり = <dt>\n識別行 = 1\nフッター = f\n" + kLeast, ProfileFault::MissingKey,
         2, "[A]", "終わりの行"},
        {"a missing footer in the last profile",
         kLeast + "[C]\n記事の始まり = <dt>\n識別行 = 1\n" + "終わりの行 = e\n",
         ProfileFault::MissingKey, 7, "[C]", "フッター"},
        {"a repeated key", kLeast + "記事の始まり = <dd>\n", ProfileFault::RepeatedKey, 7,
         "記事の始まり = <dd>", "記事の始まり"},
        {"a repeated number", "[B]\n残す行数 = 1\n残す行数 = 1\n", ProfileFault::RepeatedKey, 4,
         "残す行数 = 1", "残す行数"},
        {"words after a number", "[B]\n残す行数 = 2 lines\n", ProfileFault::BadNumber, 3,
         "残す行数 = 2 lines", "残す行数"},
        {"a space after a number", "[B]\n残す行数 = 2 \n", ProfileFault::BadNumber, 3,
         "残す行数 = 2 ", "残す行数"},
        {"a sign", "[B]\n削る行数 = -1\n", ProfileFault::BadNumber, 3, "削る行数 = -1", "削る行数"},
        {"an empty number", "[B]\nページ先頭の行数 =\n", ProfileFault::BadNumber, 3,
         "ページ先頭の行数 =", "ページ先頭の行数"},
        {"a full-width digit", "[B]\n残す行数 = ２\n", ProfileFault::BadNumber, 3, "残す行数 = ２",
         "残す行数"},
        {"identifying line 0", "[B]\n識別行 = 0\n", ProfileFault::BadNumber, 3, "識別行 = 0",
         "識別行"},
        {"a number past 32 bits", "[B]\n残す行数 = 2147483648\n", ProfileFault::BadNumber, 3,
         "残す行数 = 2147483648", "残す行数"},
        {"a value of 255 bytes", "[B]\nフッター = " + std::string(255, 'f') + "\n",
         ProfileFault::ValueTooLong, 3, "フッター = " + std::string(255, 'f'), "フッター"},
        {"a name of 255 bytes", "[" + std::string(255, 'n') + "]\n", ProfileFault::ValueTooLong, 2,
         "[" + std::string(255, 'n') + "]", nullptr},
        {"eleven end-block lines", kLeast + EndBlockLines(10), ProfileFault::TooManyEndBlockLines,
         16, "終わりの行 = e", "終わりの行"},
        {"fifty-one profiles", Profiles(51), ProfileFault::TooManyProfiles, 252, "[B]", nullptr},
        {"identifying line 0 in a list", "[B]\n識別行 = 6, 0\n", ProfileFault::BadIdentityLines, 3,
         "識別行 = 6, 0", "識別行"},
        {"an empty place in a list", "[B]\n識別行 = 6,,8\n", ProfileFault::BadIdentityLines, 3,
         "識別行 = 6,,8", "識別行"},
        {"a comma at the end", "[B]\n識別行 = 6,\n", ProfileFault::BadIdentityLines, 3,
         "識別行 = 6,", "識別行"},
        {"words in a list", "[B]\n識別行 = 6, x\n", ProfileFault::BadIdentityLines, 3,
         "識別行 = 6, x", "識別行"},
        {"numbers without a comma", "[B]\n識別行 = 6 8\n", ProfileFault::BadNumber, 3,
         "識別行 = 6 8", "識別行"},
        {"five identifying lines", "[B]\n識別行 = 1, 2, 3, 4, 5\n",
         ProfileFault::TooManyIdentityLines, 3, "識別行 = 1, 2, 3, 4, 5", "識別行"},
        {"five begin-with texts",
         "[B]\n識別行の始まり = a\n識別行の始まり = b\n識別行の始まり = c\n識別行の始まり = d\n"
         "識別行の始まり = e\n",
         ProfileFault::TooManyIdentityLines, 7, "識別行の始まり = e", "識別行の始まり"},
        {"a repeated list", "[B]\n識別行 = 6, 8\n識別行 = 6, 8\n", ProfileFault::RepeatedKey, 4,
         "識別行 = 6, 8", "識別行"},
        {"nine dropped-line starts",
         "[B]\n" +
             [] {
                 std::string lines;
                 for (int i = 0; i < 9; ++i) {
                     lines += "削る行の始まり = <f\n";
                 }
                 return lines;
             }(),
         ProfileFault::TooManyDropStarts, 11, "削る行の始まり = <f", "削る行の始まり"},
        {"another letter case", "[B]\n大文字小文字 = しない\n", ProfileFault::BadLetterCase, 3,
         "大文字小文字 = しない", "大文字小文字"},
        {"an empty letter case", "[B]\n大文字小文字 =\n", ProfileFault::BadLetterCase, 3,
         "大文字小文字 =", "大文字小文字"},
        {"a repeated letter case", "[B]\n大文字小文字 = 区別する\n大文字小文字 = 区別する\n",
         ProfileFault::RepeatedKey, 4, "大文字小文字 = 区別する", "大文字小文字"},
        {"another post boundary", "[B]\n記事の区切り = 行の中\n", ProfileFault::BadChoice, 3,
         "記事の区切り = 行の中", "記事の区切り"},
        {"a post boundary of the other key's words", "[B]\n記事の区切り = 区別しない\n",
         ProfileFault::BadChoice, 3, "記事の区切り = 区別しない", "記事の区切り"},
        {"a repeated post boundary", "[B]\n記事の区切り = 行の中でも\n記事の区切り = 行の中でも\n",
         ProfileFault::RepeatedKey, 4, "記事の区切り = 行の中でも", "記事の区切り"},
        {"no spaces around a new key's equals", "[B]\n識別行の始まり=a\n",
         ProfileFault::SpacingAroundEquals, 3, "識別行の始まり=a", "識別行の始まり"},
        {"a footer too long for a log with the rule, found at the next profile",
         "[B]\n記事の始まり = <dt>\n識別行 = 6, 8\n終わりの行 = e\nフッター = " +
             std::string(244, 'f') + "\n" + kLeast,
         ProfileFault::ValueTooLongForLog, 6, "フッター = " + std::string(244, 'f'), "フッター"},
        {"a footer too long for a log, the rule set after it",
         "[B]\n記事の始まり = <dt>\n識別行 = 1\n終わりの行 = e\nフッター = " +
             std::string(244, 'f') + "\n識別行の始まり = a\n[C]\n",
         ProfileFault::ValueTooLongForLog, 6, "フッター = " + std::string(244, 'f'), "フッター"},
        {"a begin-with text too long for a log",
         kLeast + "識別行の始まり = " + std::string(238, 's') + "\n",
         ProfileFault::ValueTooLongForLog, 7, "識別行の始まり = " + std::string(238, 's'),
         "識別行の始まり"},
        // A joined reply begins a piece of a line, which holds no more than 254 bytes before
        // its line feed and no line break: such a reply would never be found.
        {"a joining text and a reply start of 255 bytes together",
         kLeast + JoinedReplies(195, "返信の区切り = " + std::string(60, 'b')),
         ProfileFault::ReplyBoundaryUnusable, 10, "返信の区切り = " + std::string(60, 'b'),
         "返信の区切り"},
        {"a joining text that breaks the line", kLeast + JoinedReplies(4, "返信の区切り = <br>\\x"),
         ProfileFault::ReplyBoundaryUnusable, 10, "返信の区切り = <br>\\x", "返信の区切り"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table ensures that the fault examined below comes from this case.
        table_ = std::make_unique<ProfileTable>();
        ASSERT_EQ(Load(kSignature + c.body), ProfileLoadResult::Faulty);
        const ProfileFileFault& fault = table_->fault;
        EXPECT_EQ(fault.fault, c.fault);
        EXPECT_EQ(fault.line, c.line);
        // The fault keeps the line as written, blanks at either end included, but without its line
        // end.
        EXPECT_EQ(fault.text, c.text);
        // The text is in the encoding of the file, so whoever displays it needs this flag to know
        // how to read it.
        EXPECT_TRUE(fault.utf8);
        // No key is given where none could be recognized, or where the line is a name. A spacing
        // fault still has its key, because the word was known and only the blanks around it were
        // wrong.
        if (c.key == nullptr) {
            EXPECT_EQ(fault.key, -1);
        } else {
            // Must stop the test here: a fault without a key has -1, which would become a huge
            // index in the cast on the next line.
            ASSERT_GE(fault.key, 0);
            // The fault holds an index into kProfileKeys. Comparing the spelling instead of a
            // number keeps the cases valid when the order of that table changes.
            EXPECT_EQ(kProfileKeys[static_cast<std::size_t>(fault.key)].utf8, c.key);
        }
    }
}

// The longest texts that a log of type 2 holds on one line each, and that a profile without
// the rule may exceed.
TEST_F(NamedProfileFileTest, TextsFitTheLogOfTheirProfile)
{
    // In the log a setting is its Shift-JIS key, " = " and the value, and the longest values here
    // bring that line to 254 bytes. フッター takes 8 bytes, so 8 + 3 + 243 = 254; 識別行の始まり takes 14, so
    // 14 + 3 + 237 = 254. Renaming a key to a longer word would lower its limit. Without the rule
    // only the general limit of 254 bytes for a value applies.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"the longest footer with the rule",
         "[B]\n記事の始まり = <dt>\n識別行 = 1, 2\n終わりの行 = e\nフッター = " +
             std::string(243, 'f') + "\n"},
        {"the longest begin-with text",
         kLeast + "識別行の始まり = " + std::string(237, 's') + "\n"},
        {"a long footer without the rule",
         "[B]\n記事の始まり = <dt>\n識別行 = 1\n終わりの行 = e\nフッター = " +
             std::string(254, 'f') + "\n"},
        {"a joining text and a reply start of 254 bytes together",
         kLeast + JoinedReplies(194, "返信の区切り = " + std::string(60, 'b'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table_ = std::make_unique<ProfileTable>();
        // Uses EXPECT and not ASSERT, since nothing after it depends on the load and the remaining
        // cases can still run.
        EXPECT_EQ(Load(kSignature + c.body), ProfileLoadResult::Loaded);
    }
}

TEST_F(NamedProfileFileTest, ARefusedFileLeavesTheTableAsItWas)
{
    ASSERT_EQ(Load(kSignature + kSample), ProfileLoadResult::Loaded);
    // The name line is valid and the fault comes after it, so this also shows that a profile
    // already begun does not reach the table when its file is refused.
    ASSERT_EQ(Load(kSignature + "[Other]\n識別行 = x\n"), ProfileLoadResult::Faulty);
    EXPECT_EQ(table_->profileCount, 1) << "a change load keeps the profiles shown";
    EXPECT_EQ(Slot(0).name.view(), "Sample board");
    EXPECT_TRUE(table_->named);
    // The same file with checkSignature false. Here the failure empties the table instead of
    // keeping it, so the argument decides what becomes of the earlier profiles.
    ASSERT_EQ(Load(kSignature + "[Other]\n識別行 = x\n", false), ProfileLoadResult::Faulty);
    EXPECT_EQ(table_->profileCount, 0) << "as for any initial load that fails";
}

// Either signature in either encoding, and only the exact line.
TEST_F(NamedProfileFileTest, TheSignatureChoosesTheFormat)
{
    const std::string sjisBody =
        "[B]\n\x8B\x4C\x8E\x96\x82\xCC\x8E\x6E\x82\xDC\x82\xE8 = <dt>\n"  // 記事の始まり
        "\x8E\xAF\x95\xCA\x8D\x73 = 1\n"                                  // 識別行
        "\x8F\x49\x82\xED\x82\xE8\x82\xCC\x8D\x73 = e\n"                  // 終わりの行
        "\x83\x74\x83\x62\x83\x5E\x81\x5B = f\n";                         // フッター
    // The signature includes its line feed and ends in " 2\n". Cutting one byte therefore removes
    // the line feed, and cutting three removes the space, the digit and the line feed, which is
    // how the last two cases build their near misses.
    const std::string sjis(kNamedProfileFileSignature);
    const struct {
        const char* name;
        std::string text;
        ProfileLoadResult result;
        bool named;
    } cases[] = {
        {"Shift-JIS", sjis + sjisBody, ProfileLoadResult::Loaded, true},
        {"UTF-8", kSignature + kLeast, ProfileLoadResult::Loaded, true},
        {"UTF-8 keys in a Shift-JIS file", sjis + kLeast, ProfileLoadResult::Faulty, false},
        {"Shift-JIS keys in a UTF-8 file", kSignature + sjisBody, ProfileLoadResult::Faulty, false},
        {"a blank after the 2", sjis.substr(0, sjis.size() - 1) + " \n" + sjisBody,
         ProfileLoadResult::NotProfileFile, false},
        {"no space before the 2", sjis.substr(0, sjis.size() - 3) + "2\n" + sjisBody,
         ProfileLoadResult::NotProfileFile, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table_ = std::make_unique<ProfileTable>();
        // Keys in the wrong encoding are Faulty because the signature was recognized and the
        // settings were then read by its encoding. A signature line that differs by one blank is
        // NotProfileFile, before any setting counts.
        ASSERT_EQ(Load(c.text), c.result);
        EXPECT_EQ(table_->named, c.named);
        EXPECT_EQ(table_->profileCount, c.result == ProfileLoadResult::Loaded ? 1 : 0);
    }
}

// Where each setting stood, for the check: a line start, or just after a number's digits.
TEST_F(NamedProfileFileTest, TheSourceSaysWhereEachSettingWasRead)
{
    const std::string text = kSignature + kSample;
    // Put as it stands and not through Load(), so that a position found in text is the same
    // position in the file.
    fs_.Put("board.tvl", text);
    auto source = std::make_unique<ProfileFileSource>();
    // The source is an optional extra output. The test keeps ownership and passes a plain pointer.
    ASSERT_EQ(LoadProfileFile(fs_, "board.tvl", true, *table_, source.get()),
              ProfileLoadResult::Loaded);
    const ProfileSource& p = source->profiles[0];
    // Finds the first occurrence, as a byte offset, so a needle must not occur earlier in the
    // text. That is why the second end-block line is searched for with its value: the key alone
    // would find the first one.
    const auto at = [&](std::string_view needle) {
        return static_cast<std::int64_t>(text.find(needle));
    };
    EXPECT_EQ(p.name, at("[Sample"));
    EXPECT_EQ(p.postMarker, at("記事の始まり"));
    // For a number the offset is that of the byte after its last digit. 識別行 is 9 bytes in UTF-8,
    // so "識別行 = 3" is 13 bytes and the offset is the start of the line plus 13.
    EXPECT_EQ(p.numbers[0].offset,
              at("識別行 = 3") + static_cast<std::int64_t>(std::string("識別行 = 3").size()));
    EXPECT_TRUE(p.numbers[2].read);
    EXPECT_EQ(p.endBlockLines[1], at("終わりの行 = <hr>"));
    EXPECT_EQ(p.footerText, at("フッター"));
    EXPECT_EQ(p.afterHeaderText, at("ヘッダーの後"));
    // This format has no lines that state counts, so the numbers declared are those found: two
    // 終わりの行 lines and one name. The count is nevertheless marked as read.
    EXPECT_EQ(p.declaredEndBlocks, 2);
    EXPECT_EQ(source->declared, 1);
    EXPECT_TRUE(source->count.read);
}

}  // namespace
}  // namespace tarvoli
