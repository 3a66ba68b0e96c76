/*
 * Writes profile files and board pages to a temporary directory, runs CheckProfileFile or
 * CheckPage on them and compares what is reported, down to line and post numbers. The profile
 * tests start from one good block and change a single place in it, so that the first finding can
 * be tied to that place. The page tests build sample pages from posts and read them with the
 * sample profile's rule. The last test records the file operations of one full read and then makes
 * a chosen one fail, to show how far a page is read.
 */
#include "logbuild/profile_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "formats/named_profile_file.h"
#include "system/system_file_system.h"
#include "tests/support/case_label.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using namespace testing;

const std::string kSignature(kProfileFileSignature);

// The sample board's profile, one setting a line from line 3 of the file on:
// 3 and 4 ignored, 5 name, 6 marker, 7 to 9 the numbers, 10 replacement, 11 end-block
// count, 12 and 13 end-block lines, 14 footer, 15 page-head lines, 16 after-head text.
const std::string kGoodBlock =
    "----\nsample\nSample board\n<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n"
    "</dl></body></html>\n3\n<p>Past posts</p>\\<dl>\\\n";

// Changes the first occurrence only. If the text isn't there, find returns npos and replace throws
// std::out_of_range, so a case can't go on with an unchanged block.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct BrokenProfile {
    const char* name;
    std::string file;  // memory form
    ProfileProblem problem;
    std::int64_t line;
};

using ::tarvoli::testing::PrintTo;

const std::vector<BrokenProfile>& BrokenProfiles()
{
    static const std::vector<BrokenProfile> cases = {
        {"NoteAfterTheFirstNumber",
         kSignature + "1\n" + Replaced(kGoodBlock, "3\n2\n1\n", "3 lines\n2\n1\n"),
         ProfileProblem::NoteAfterNumber, 7},
        {"NoteAfterTheSecondNumber",
         kSignature + "1\n" + Replaced(kGoodBlock, "3\n2\n1\n", "3 2 kept 1\n"),
         ProfileProblem::NoteAfterNumber, 7},
        {"CountWithoutANumber", kSignature + "one\n" + kGoodBlock, ProfileProblem::NumberMissing,
         2},
        {"PageHeadWithoutANumber",
         kSignature + "1\n" +
             Replaced(kGoodBlock, "</dl></body></html>\n3\n", "</dl></body></html>\nthree\n"),
         ProfileProblem::NumberMissing, 15},
        {"LineOf255Bytes",
         kSignature + "1\n" + Replaced(kGoodBlock, "sample\n", std::string(255, 'x') + "\n"),
         ProfileProblem::LineTooLong, 4},
        {"SecondByteIsABackslash",
         kSignature + "1\n" + Replaced(kGoodBlock, "<dt>\n", "<dt>\x83\x5C\n"),
         ProfileProblem::BackslashInCharacter, 6},
        {"ArrowInTheFooter",
         kSignature + "1\n" +
             Replaced(kGoodBlock, "</dl></body></html>\n", "</dl><!-- end --></body></html>\n"),
         ProfileProblem::ArrowInText, 14},
        {"EmptyFooter", kSignature + "1\n" + Replaced(kGoodBlock, "</dl></body></html>\n", "\n"),
         ProfileProblem::FooterEmpty, 14},
        {"FooterWithABackslash",
         kSignature + "1\n" +
             Replaced(kGoodBlock, "</dl></body></html>\n", "</dl>\\</body></html>\n"),
         ProfileProblem::FooterHasLineBreak, 14},
        {"AfterHeadWithoutItsBackslash",
         kSignature + "1\n" + Replaced(kGoodBlock, "<dl>\\\n", "<dl>\n"),
         ProfileProblem::AfterHeaderNotEnded, 16},
        {"ElevenEndBlockLines",
         kSignature + "1\n" +
             Replaced(kGoodBlock, "2\n</dl>\n<hr>\n",
                      "11\n</dl>\n<hr>\n1\n2\n3\n4\n5\n6\n7\n8\n9\n"),
         ProfileProblem::TooManyEndBlockLines, 11},
        {"FiftyOneProfiles", kSignature + "51\n" + kGoodBlock, ProfileProblem::TooManyProfiles, 2},
    };
    return cases;
}

// Serves both the TEST_P and the TEST_F tests here. GetParam works in the TEST_P alone; GoogleTest
// aborts when a TEST_F calls it.
class ProfileCheckTest : public ::testing::TestWithParam<BrokenProfile> {
protected:
    // The text is given with \n line ends and stored with \r\n. Each test has a directory of its
    // own, so the fixed file name can't clash between tests.
    ProfileLoadResult Check(const std::string& file, ProfileCheck& check)
    {
        const std::string path = dir_.File("board.tvl");
        WriteBytes(path, CrLf(file));
        return CheckProfileFile(*fs_, path, true, 0, check);
    }
    TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
};

// The problem comes first; a shifted read may find more after it.
TEST_P(ProfileCheckTest, FindsTheProblemFirstAtItsLine)
{
    auto check = std::make_unique<ProfileCheck>();
    // A file with a problem still counts as loaded: the problem shows in the findings, not in this
    // result.
    ASSERT_EQ(Check(GetParam().file, *check), ProfileLoadResult::Loaded);
    // Stops the test here, since the next lines read the first element.
    ASSERT_FALSE(check->findings.empty());
    EXPECT_EQ(check->findings[0].problem, GetParam().problem);
    EXPECT_EQ(check->findings[0].line, GetParam().line);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores; that is why this table has no spaces in them.
INSTANTIATE_TEST_SUITE_P(Profiles, ProfileCheckTest, ::testing::ValuesIn(BrokenProfiles()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ProfileCheckTest, AGoodProfileHasNoFindingAndEachSettingItsLine)
{
    auto check = std::make_unique<ProfileCheck>();
    ASSERT_EQ(Check(kSignature + "1\n" + kGoodBlock, *check), ProfileLoadResult::Loaded);
    EXPECT_TRUE(check->findings.empty());
    EXPECT_FALSE(check->utf8);
    std::vector<std::int64_t> lines;
    for (const ProfileSetting& setting : check->settings) {
        lines.push_back(setting.line);
    }
    EXPECT_EQ(lines, (std::vector<std::int64_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(check->settings[1].text, "<dt>\n");
    EXPECT_EQ(check->settings[2].number, 3);
}

// The note shifts the settings after it: they are shown where they were read from.
TEST_F(ProfileCheckTest, AShiftedReadShowsWhereEachSettingCameFrom)
{
    auto check = std::make_unique<ProfileCheck>();
    ASSERT_EQ(
        Check(kSignature + "1\n" + Replaced(kGoodBlock, "3\n2\n1\n", "3 lines\n2\n1\n"), *check),
        ProfileLoadResult::Loaded);
    const ProfileSetting& kept = check->settings[3];
    EXPECT_EQ(kept.key, ProfileKeyId::KeptLines);
    EXPECT_FALSE(kept.read);
    const ProfileSetting& replacement = check->settings[5];
    EXPECT_EQ(replacement.key, ProfileKeyId::ReplacementText);
    EXPECT_EQ(replacement.line, 8);
    EXPECT_EQ(replacement.text, "2\n");
}

// A backslash in a UTF-8 file is only ever a backslash: no character holds one.
TEST_F(ProfileCheckTest, AUtf8FileHasNoBackslashCharacters)
{
    // The marker holds the bytes E3 82 BD, none of which is 5C, the backslash. The broken profile
    // with 83 5C in the same place does hold that byte, under the other signature.
    auto check = std::make_unique<ProfileCheck>();
    ASSERT_EQ(Check(std::string(kProfileFileSignatureUtf8) + "1\n" +
                        Replaced(kGoodBlock, "<dt>\n", "<dt>\xE3\x82\xBD\n"),
                    *check),
              ProfileLoadResult::Loaded);
    EXPECT_TRUE(check->utf8);
    EXPECT_TRUE(check->findings.empty());
}

// Settings by name may leave the numbers out: their defaults stand at the profile's name, and
// no note can follow them.
TEST_F(ProfileCheckTest, ANamedProfileMayLeaveItsNumbersOut)
{
    // After the signature come a section line and four texts by name, with no count of profiles
    // and no number among them; the load must succeed without a finding all the same.
    auto check = std::make_unique<ProfileCheck>();
    ASSERT_EQ(Check(std::string(kNamedProfileFileSignatureUtf8) +
                        "[fields]\n記事の始まり = <DT>\n識別行の始まり = No.\n終わりの行 = </DL>\n"
                        "フッター = </BODY></HTML>\n",
                    *check),
              ProfileLoadResult::Loaded);
    EXPECT_TRUE(check->named);
    EXPECT_TRUE(check->findings.empty()) << check->findings.size();
}

// Positions are reduced to yes or no here: shared and endBlock say whether the check gives a
// number other than 0. The two hints are kept apart because they don't make a page a problem.
struct PageCase {
    const char* name;
    std::string page;
    // What the check must say. A post's identifying line is read as the update reads it, so a
    // short post ends at the next one's marker line, and both count.
    std::int64_t posts;
    bool shared;
    std::size_t shortPosts;
    bool endBlock;
    bool headComplete;
    bool caseHint;
    bool encodingHint;
};

TEST(PageCheckTest, WhatTheSettingsFindOnAPage)
{
    const std::string good = SamplePageOf({3, 2, 1});
    // Two lines only, fewer than it takes to reach the identifying line, so the marker line of the
    // post below ends it.
    const std::string shortPost = "<dt>No.9 09/05 20:00\n<dd>Post 9.\n";
    // The page in capitals needs three replacements, one for each post, because Replaced changes
    // one marker at a time. Its end block is still in the text but is expected as not found, since
    // no post comes before it. The page of one line falls short of the three head lines asked for,
    // so its head is incomplete as well.
    const std::vector<PageCase> cases = {
        {"good", good, 3, false, 0, true, true, false, false},
        {"two posts share an identifying line",
         SamplePage({SamplePost(3), SamplePost(2, "<!-- id=3 -->"), SamplePost(1)}), 3, true, 0,
         true, true, false, false},
        {"a post shorter than its identifying line",
         SamplePage({SamplePost(3), shortPost, SamplePost(1)}), 3, false, 1, true, true, false,
         false},
        {"no end block", good.substr(0, good.find("</dl>\n<hr>")), 3, false, 0, false, true, false,
         false},
        {"markers in capitals",
         Replaced(Replaced(Replaced(good, "<dt>", "<DT>"), "<dt>", "<DT>"), "<dt>", "<DT>"), 0,
         false, 0, false, true, true, false},
        {"a page shorter than its head", "<html>\n", 0, false, 0, false, false, false, false},
        {"a page saved as UTF-8", Replaced(good, "<head>", "<head><meta charset=\"UTF-8\">"), 3,
         false, 0, true, true, false, true},
        {"a page in UTF-8 that does not say so", Replaced(good, "Post 3.", "\xE3\x82\xBD"), 3,
         false, 0, true, true, false, true},
        {"a page in Shift-JIS that does not say so", Replaced(good, "Post 3.", "\x83\x5C"), 3,
         false, 0, true, true, false, false},
    };
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const ReadingRule settings = ReadingRuleOf(SampleProfile());
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is written anew for each case, so a case must be checked before the next
        // one is written.
        WriteBytes(dir.File("page.html"), CrLf(c.page));
        const PageCheck page = CheckPage(*fs, dir.File("page.html"), settings, 3, false);
        EXPECT_EQ(page.postCount, c.posts);
        EXPECT_EQ(page.sharedSecond != 0, c.shared);
        EXPECT_EQ(page.shortPosts.size(), c.shortPosts);
        EXPECT_EQ(page.endBlockAt != 0, c.endBlock);
        EXPECT_EQ(page.headComplete, c.headComplete);
        EXPECT_EQ(page.markerMatchesIgnoringCase, c.caseHint);
        EXPECT_EQ(page.otherEncoding, c.encodingHint);
        // Hints alone are no problem.
        EXPECT_EQ(page.HasProblem(),
                  c.posts == 0 || c.shared || c.shortPosts > 0 || !c.endBlock || !c.headComplete);
    }
}

TEST(PageCheckTest, WhereThingsStand)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    // Two posts, the newer on top. Line numbers count from 1 over the whole page: the identifying
    // lines are five apart, at 7 and 12, and the end block begins at 15.
    WriteBytes(dir.File("page.html"), CrLf(SamplePageOf({2, 1})));
    const PageCheck page =
        CheckPage(*fs, dir.File("page.html"), ReadingRuleOf(SampleProfile()), 3, false);
    EXPECT_EQ(page.firstIdLine.view(), "<!-- id=2 -->\n");
    EXPECT_EQ(page.firstIdLineAt, 7);
    EXPECT_EQ(page.lastIdLine.view(), "<!-- id=1 -->\n");
    EXPECT_EQ(page.lastIdLineAt, 12);
    EXPECT_EQ(page.endBlockAt, 15);
    // Must hold before the third head line is read by its index.
    ASSERT_EQ(page.headLines.size(), 3u);
    EXPECT_EQ(page.headLines[2].view(), "<h1>Sample board</h1>\n");
}

// Each identity is looked up among all the earlier ones: the pair told is the first second
// post found, with the post it repeats.
TEST(PageCheckTest, TwoPostsWithOneIdentityAreNamedByTheirNumbers)
{
    // Posts are numbered from 1 at the top of the page, and 0 in both numbers means that no
    // identity repeats. In 6, 5, 6, 3, 5, 1 the 6 repeats at post 3 and the 5 only at post 5, so
    // the pair told is 1 and 3.
    struct Case {
        const char* name;
        std::vector<int> ids;  // each post's identity, top to bottom
        std::int64_t first;
        std::int64_t second;
    };
    // Identities run from 300 down to 1, all different. Giving the last post the first one's 300
    // leaves a single pair, as far apart as the page allows: posts 1 and 300.
    std::vector<int> far(300);
    for (std::size_t i = 0; i < far.size(); ++i) {
        far[i] = static_cast<int>(far.size() - i);
    }
    std::vector<int> farRepeated = far;
    farRepeated.back() = far.front();
    const std::vector<Case> cases = {
        {"none", {6, 5, 4, 3, 2, 1}, 0, 0},
        {"neighbours", {6, 5, 5, 3, 2, 1}, 2, 3},
        {"apart", {6, 5, 4, 3, 5, 1}, 2, 5},
        {"two pairs, the first second one told", {6, 5, 6, 3, 5, 1}, 1, 3},
        {"the first and the last of 300", farRepeated, 1, 300},
    };
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> posts;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            // The post's own number counts down and stays unique, so two posts with one identity
            // differ in number and have just the identifying line in common.
            posts.push_back(SamplePost(static_cast<int>(c.ids.size() - i),
                                       "<!-- id=" + std::to_string(c.ids[i]) + " -->"));
        }
        WriteBytes(dir.File("page.html"), CrLf(SamplePage(posts)));
        const PageCheck page =
            CheckPage(*fs, dir.File("page.html"), ReadingRuleOf(SampleProfile()), 3, false);
        EXPECT_EQ(page.postCount, static_cast<std::int64_t>(c.ids.size()));
        EXPECT_EQ(page.sharedFirst, c.first);
        EXPECT_EQ(page.sharedSecond, c.second);
        if (c.second != 0) {
            // The numbers count from 1 and the vector from 0. For the pair 2 and 5 of the case
            // "apart" this takes element 4, which is 5.
            const int shared = c.ids[static_cast<std::size_t>(c.second - 1)];
            EXPECT_EQ(page.sharedIdLine.view(), "<!-- id=" + std::to_string(shared) + " -->\n");
        }
    }
}

// Whether a page holds a post is known at its first one: nothing after it is read, so a read
// that would fail further down never happens.
TEST(PageCheckTest, ToItsFirstPostAPageIsReadNoFurther)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const std::string path = dir.File("page.html");
    WritePage(path, {.newestId = 5000, .postCount = 5000});
    const ReadingRule rule = ReadingRuleOf(SampleProfile());
    // No fault is set on this one, so it passes the calls on and serves to list them in order.
    FaultyFileSystem recorder(*fs);
    const PageCheck whole = CheckPage(recorder, path, rule, -1, false);
    ASSERT_EQ(whole.postCount, 5000);
    std::int64_t secondRead = -1;
    int reads = 0;
    // Looks for the place of the second read among all operations, not among the reads, because
    // FailAt is given a place in that full list. The count goes up only for reads, and the loop
    // ends once the second is found.
    for (std::size_t i = 0; i < recorder.Operations().size() && secondRead < 0; ++i) {
        if (recorder.Operations()[i].kind == "read" && ++reads == 2) {
            secondRead = static_cast<std::int64_t>(i);
        }
    }
    // With a single read there would be no later one to fail, and the test would prove nothing;
    // the 5000 posts are there to make the page long enough.
    ASSERT_GE(secondRead, 0) << "the page fits one read";
    // Both runs have the fault at the same operation. The whole read meets it and reports a failed
    // read, yet keeps the posts counted before it. The read to the first post ends earlier, so the
    // fault is not set off and Failed() stays false.
    for (const PageExtent extent : {PageExtent::Whole, PageExtent::ToFirstPost}) {
        FaultyFileSystem faulty(*fs);
        faulty.FailAt(secondRead, Fault::IoError, true);
        const PageCheck page = CheckPage(faulty, path, rule, -1, false, extent);
        const bool toFirst = extent == PageExtent::ToFirstPost;
        EXPECT_GE(page.postCount, 1);
        EXPECT_EQ(page.readFailed, !toFirst);
        EXPECT_EQ(faulty.Failed(), !toFirst);
        EXPECT_FALSE(page.NoPostFound());
    }
    // Without a post there is nothing to stop at early, and the check must report that none was
    // found.
    WriteBytes(path, CrLf(SamplePage({})));
    EXPECT_TRUE(CheckPage(*fs, path, rule, -1, false, PageExtent::ToFirstPost).NoPostFound());
}

}  // namespace
}  // namespace tarvoli
