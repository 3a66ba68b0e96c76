#include "logbuild/update_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "formats/text_ops.h"
#include "logbuild/create_base_log.h"
#include "system/system_file_system.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_system_doubles.h"
#include "tests/support/line_ends.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using namespace testing;
namespace fsys = std::filesystem;

class UpdateLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page_ = dir_.File("page.html");
        log_ = dir_.File("log.html");
        backup_ = dir_.File("log.bak");
        WriteBytes(page_, CrLf(SamplePageOf({2, 1})));
        ASSERT_EQ(CreateBaseLog(*fs_, page_, log_, &profile_, ExistingLog::Replace).ending,
                  Ending::BaseLogCreated);
    }
    Ending Update() { return UpdateLog(*fs_, page_, log_, backup_).ending; }
    void SetPage(const std::string& memoryForm) { WriteBytes(page_, CrLf(memoryForm)); }

    // Declared before the other members and so destroyed after them: the file system object is
    // gone by the time the folder goes.
    TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
    // Reaches the code under test only through CreateBaseLog, which writes it into the log's
    // header. A test that changes a field must create the base log again, or the update still
    // follows the old values.
    BoardProfile profile_ = SampleProfile();
    std::string page_;
    std::string log_;
    std::string backup_;
};

TEST_F(UpdateLogTest, AppendsNewPostsOldestFirstAndBacksUpFirst)
{
    ASSERT_EQ(Update(), Ending::WritingFinished);
    EXPECT_FILE_BYTES(log_,
                      SampleLogWith("<!-- id=2 *->", SampleLoggedPost(1) + SampleLoggedPost(2)));
    // The backup is the log as it was before this update, so it has no posts yet.
    EXPECT_FILE_BYTES(backup_, SampleBaseLog());

    SetPage(SamplePageOf({5, 4, 3, 2, 1}));
    ASSERT_EQ(Update(), Ending::WritingFinished);
    EXPECT_FILE_BYTES(log_,
                      SampleLogWith("<!-- id=5 *->", SampleLoggedPost(1) + SampleLoggedPost(2) +
                                                         SampleLoggedPost(3) + SampleLoggedPost(4) +
                                                         SampleLoggedPost(5)));
    // The same backup name is used again and now holds the state before the second update; the
    // state before the first is gone.
    EXPECT_FILE_BYTES(backup_,
                      SampleLogWith("<!-- id=2 *->", SampleLoggedPost(1) + SampleLoggedPost(2)));
    EXPECT_EQ(Update(), Ending::NothingNew);
    // The exact listing also shows that no temporary file stays behind in the folder.
    EXPECT_EQ(dir_.Listing(), "log.bak\nlog.html\npage.html\n");
}

// Only when the user accepts the gap: without, nothing is written.
TEST_F(UpdateLogTest, APageWithoutTheNewestPostIsAllNew)
{
    ASSERT_EQ(Update(), Ending::WritingFinished);
    SetPage(SamplePageOf({9, 8}));
    const std::string log = *ReadBytes(log_);
    const std::string backup = *ReadBytes(backup_);
    const std::string listing = dir_.Listing();
    const UpdateOutcome refused = UpdateLog(*fs_, page_, log_, backup_);
    EXPECT_EQ(refused.ending, Ending::GapNotAccepted);
    EXPECT_TRUE(refused.warnings.Empty());
    EXPECT_FILE_BYTES(log_, log);
    EXPECT_FILE_BYTES(backup_, backup);
    EXPECT_EQ(dir_.Listing(), listing);
    UpdateOptions accepted;
    accepted.acceptGap = true;
    const UpdateOutcome taken = UpdateLog(*fs_, page_, log_, backup_, accepted);
    ASSERT_EQ(taken.ending, Ending::WritingFinished);
    EXPECT_TRUE(taken.warnings.Has(Warning::PostsMayBeMissing));
    EXPECT_FILE_BYTES(
        log_, SampleLogWith("<!-- id=9 *->", SampleLoggedPost(1) + SampleLoggedPost(2) +
                                                 SampleLoggedPost(8) + SampleLoggedPost(9)));
}

// A gap comes with the titles of the page and the log, so that a page of another board can
// be told; no other ending reads them.
TEST_F(UpdateLogTest, AGapTellsTheTitlesOfThePageAndTheLog)
{
    ASSERT_EQ(Update(), Ending::WritingFinished);
    std::string page = SamplePageOf({9, 8});
    const std::string title = "<title>Sample board";
    page.replace(page.find(title), title.size(), "<title>Other board");
    SetPage(page);
    for (const UpdateOutcome& refused :
         {UpdateLog(*fs_, page_, log_, backup_), PreviewUpdate(*fs_, page_, log_, backup_)}) {
        EXPECT_EQ(refused.ending, Ending::GapNotAccepted);
        EXPECT_EQ(refused.newPostCount, 2);
        EXPECT_TRUE(refused.titles.Differ());
        EXPECT_EQ(refused.titles.page, "Other board");
        EXPECT_EQ(refused.titles.log, "Sample board");
    }
    UpdateOptions accepted;
    accepted.acceptGap = true;
    const UpdateOutcome taken = UpdateLog(*fs_, page_, log_, backup_, accepted);
    EXPECT_EQ(taken.ending, Ending::WritingFinished);
    EXPECT_FALSE(taken.titles.pageHasOne || taken.titles.logHasOne);
    EXPECT_EQ(taken.detail.postsAdded, 2);
}

TEST_F(UpdateLogTest, EndingsBeforeAnythingIsWritten)
{
    WriteBytes(dir_.File("other.html"), CrLf("<html>\n<p>no posts here</p>\n"));
    WriteBytes(dir_.File("empty.html"), "");
    WriteBytes(dir_.File("notlog.html"), CrLf("<html>\n"));
    fsys::create_directory(dir_.path() / "folder");
    const std::string before = *ReadBytes(log_);
    struct Case {
        const char* name;
        std::string additions, log, backup;
        Ending ending;
    };
    const std::vector<Case> cases = {
        {"empty additions", "", log_, backup_, Ending::FillInProperly},
        {"empty log", page_, "", backup_, Ending::FillInProperly},
        {"empty backup", page_, log_, "", Ending::FillInProperly},
        {"backup is the log", page_, log_, log_, Ending::FillInProperly},
        {"backup is the page", page_, log_, page_, Ending::FillInProperly},
        {"log is the page", page_, page_, backup_, Ending::FillInProperly},
        {"missing additions", dir_.File("none.html"), log_, backup_, Ending::CannotOpenAdditions},
        {"additions is a folder", dir_.File("folder"), log_, backup_, Ending::CannotOpenAdditions},
        {"missing log", page_, dir_.File("none.html"), backup_, Ending::CannotOpenLog},
        {"not a log", page_, dir_.File("notlog.html"), backup_, Ending::WrongLog},
        {"empty log file", page_, dir_.File("empty.html"), backup_, Ending::WrongLog},
        {"another board's page", dir_.File("other.html"), log_, backup_, Ending::UnsupportedFile},
        {"empty page", dir_.File("empty.html"), log_, backup_, Ending::UnsupportedFile},
        {"backup is a folder", page_, log_, dir_.File("folder"), Ending::CannotOpenBackup},
        {"backup folder missing", page_, log_, dir_.File("no/log.bak"), Ending::CannotOpenBackup},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateLog(*fs_, c.additions, c.log, c.backup).ending, c.ending) << c.name;
        EXPECT_FILE_BYTES(log_, before);
        EXPECT_EQ(dir_.Listing(),
                  "empty.html\nfolder\nlog.html\nnotlog.html\nother.html\npage.html\n")
            << c.name;
    }
}

TEST_F(UpdateLogTest, TwoNamesOfOneFileAreRefused)
{
    const std::string before = *ReadBytes(log_);
    std::error_code noLinks;
    fsys::create_symlink(log_, dir_.File("link.html"), noLinks);
    fsys::create_hard_link(page_, dir_.File("hard.html"));
    const std::string dotted = (dir_.path() / "." / "log.html").string();
    struct Case {
        const char* name;
        std::string additions, log, backup;
    };
    std::vector<Case> cases = {
        {"backup as ./log", page_, log_, dotted},
        {"log as a hard link of the page", page_, dir_.File("hard.html"), backup_},
    };
    // Where the system makes no symbolic links (Windows without the privilege), the other
    // names are still tested.
    if (!noLinks) {
        cases.push_back({"backup through a link to the log", page_, log_, dir_.File("link.html")});
        cases.push_back(
            {"additions through a link to the log", dir_.File("link.html"), log_, backup_});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateLog(*fs_, c.additions, c.log, c.backup).ending, Ending::FillInProperly)
            << c.name;
    }
    EXPECT_FILE_BYTES(log_, before);
    EXPECT_FALSE(Exists(backup_));
}

// The sample footer is the last line and has no line end, and a line matches only with its line
// end counted. With CR LF added, the last line is the footer and a line feed, which is not the
// same line.
TEST_F(UpdateLogTest, AFooterThatGainedALineEndIsNotFoundAndNothingChanges)
{
    WriteBytes(log_, SampleBaseLog() + "\r\n");
    const std::string before = *ReadBytes(log_);
    EXPECT_EQ(Update(), Ending::NoFooter);
    EXPECT_FILE_BYTES(log_, before);
    EXPECT_FALSE(Exists(backup_)) << "a failed update makes no backup";
    EXPECT_EQ(dir_.Listing(), "log.html\npage.html\n");
}

TEST_F(UpdateLogTest, APageCutBeforeItsEndBlockIsBrokenAndNothingChanges)
{
    const std::string page = SamplePageOf({2, 1});
    // Cuts the page right where the end block starts. Post 2 still ends at the marker of post 1,
    // but nothing ends post 1. The update is all or nothing, so the whole post 2 is not written
    // either.
    SetPage(page.substr(0, page.find("</dl>\n<hr>")));
    const std::string before = *ReadBytes(log_);
    EXPECT_EQ(Update(), Ending::AdditionsBroken);
    EXPECT_FILE_BYTES(log_, before);
    EXPECT_FALSE(Exists(backup_)) << "a failed update makes no backup";
    EXPECT_EQ(dir_.Listing(), "log.html\npage.html\n");
}

// The sample board's end block is the pair of lines </dl> and <hr>. Here </dl> is followed by
// other text, so both lines belong to the post, and the post ends only at the full block that
// SamplePage puts after it.
TEST_F(UpdateLogTest, AnEndBlockLineAloneIsAnOrdinaryLine)
{
    SetPage(SamplePage({"<dt>No.1\n<dd>a\n<!-- id=1 -->\n<form>\n</dl>\nnot the end\n"}));
    ASSERT_EQ(Update(), Ending::WritingFinished);
    EXPECT_FILE_BYTES(log_,
                      SampleLogWith("<!-- id=1 *->",
                                    "<dt>No.1\n<dd>a\n<!-- id=1 -->\n<br>\n</dl>\nnot the end\n"));
}

TEST_F(UpdateLogTest, EndBlockCountOfZeroEndsPostsAtMarkersOnly)
{
    profile_.endBlockCount = 0;
    ASSERT_EQ(CreateBaseLog(*fs_, page_, log_, &profile_, ExistingLog::Replace).ending,
              Ending::BaseLogCreated);
    // The oldest post runs to the end of the page: no end block can stop it.
    EXPECT_EQ(Update(), Ending::AdditionsBroken);

    std::string log = *ReadBytes(log_);
    log.replace(log.find("\r\n\r\n\r\n"), 6, "\r\n<!-- id=2 *->\r\n\r\n");
    WriteBytes(log_, log);
    SetPage("<dt>No.3\n<dd>c\n<!-- id=3 -->\n<form>\n</dl>\n<hr>\n" + SamplePost(2));
    ASSERT_EQ(Update(), Ending::WritingFinished);
    const std::string updated = *ReadBytes(log_);
    EXPECT_EQ(updated.substr(updated.find("<dt>No.3")),
              CrLf("<dt>No.3\n<dd>c\n<!-- id=3 -->\n<br>\n</dl>\n<hr>\n</dl></body></html>"));
}

TEST_F(UpdateLogTest, AnIdentifyingLineWithAnArrowIsFoundAgain)
{
    for (const std::string comment : {"<!-- a-->b -->", "<!-- a*->b -->", "<!-- --->"}) {
        SetPage(SamplePage({SamplePost(7, comment), SamplePost(6)}));
        ASSERT_EQ(CreateBaseLog(*fs_, page_, log_, &profile_, ExistingLog::Replace).ending,
                  Ending::BaseLogCreated);
        ASSERT_EQ(Update(), Ending::WritingFinished) << comment;
        EXPECT_EQ(Update(), Ending::NothingNew) << comment;
    }
}

TEST_F(UpdateLogTest, AnIdentifyingLineThatEndsThePageIsFoundAgain)
{
    // The newest post's identifying line (line 5 of the post) is the page's last line,
    // without a line feed; the post itself ends at the end block before it. Line 2 stores
    // it with a line feed and the next update compares it in that form, so it does not
    // append the post again.
    const auto logWithNumbers = [](const std::string& line2, const std::string& rest) {
        return CrLf("<!--Tarvoli type0.6\n" + line2 +
                    "\n<dt>\n5\n0\n0\n<br>\\\n2\n</dl>\n<hr>\n</dl></body></html>\n-->\n<dl>\n" +
                    rest + "</dl></body></html>");
    };
    WriteBytes(page_, "<dt>No.2\r\n<dd>Second.\r\n</dl>\r\n<hr>\r\n<!-- id=2 -->");
    WriteBytes(log_, logWithNumbers("\n", ""));
    const std::string updated = logWithNumbers("<!-- id=2 *->\n", "<dt>No.2\n<br>\n<dd>Second.\n");

    EXPECT_EQ(Update(), Ending::WritingFinished);
    EXPECT_FILE_BYTES(log_, updated);
    EXPECT_EQ(Update(), Ending::NothingNew);
    EXPECT_FILE_BYTES(log_, updated);
}

TEST_F(UpdateLogTest, ALongIdentifyingLineKeepsTheHeaderIntact)
{
    for (const std::size_t length : {250u, 253u, 254u, 255u, 256u, 400u}) {
        const std::string comment = "<!--" + std::string(length - 7, 'i') + "-->";
        SetPage(SamplePage({SamplePost(7, comment), SamplePost(6)}));
        ASSERT_EQ(CreateBaseLog(*fs_, page_, log_, &profile_, ExistingLog::Replace).ending,
                  Ending::BaseLogCreated);
        ASSERT_EQ(Update(), Ending::WritingFinished) << length;
        EXPECT_EQ(Update(), Ending::NothingNew) << length;
        const std::string log = *ReadBytes(log_);
        LineBuffer line2;
        line2.Assign(comment);
        EscapeArrow(line2);
        // A piece cut at 255 bytes is ended by line 3's line end.
        const std::string after = length >= kLineMax ? "\r\n<dt>" : "\r\n\r\n<dt>";
        EXPECT_EQ(log.substr(21, line2.length + after.size()), std::string(line2.view()) + after)
            << length;
        EXPECT_NE(log.find("\r\n3\r\n2\r\n1\r\n<br>"), std::string::npos) << length;
    }
}

TEST_F(UpdateLogTest, ALogWhoseLine2IsACutPieceFindsItsNewestPostInEitherLayout)
{
    // The comment is 5 + 291 + 4 = 300 bytes. Its first piece, cut at 255, ends among the fill
    // letters and so has no arrow that would need escaping.
    const std::string comment = "<!-- " + std::string(291, 'i') + " -->";
    const std::string piece = comment.substr(0, kLineMax);
    struct Case {
        const char* name;
        std::string lines2And3;
    };
    const std::vector<Case> cases = {
        {"ended by line 3's line end", piece + "\n"},
        {"a line end of its own and an empty line 3", piece + "\n\n"},
    };
    for (const Case& c : cases) {
        const std::string old =
            SampleLogAfter(c.lines2And3, SampleLoggedPost(6) + SampleLoggedPost(7, comment));
        WriteBytes(log_, old);
        SetPage(SamplePage({SamplePost(7, comment), SamplePost(6)}));
        EXPECT_EQ(Update(), Ending::NothingNew) << c.name;
        EXPECT_FILE_BYTES(log_, old) << c.name;

        SetPage(SamplePage({SamplePost(8), SamplePost(7, comment), SamplePost(6)}));
        ASSERT_EQ(Update(), Ending::WritingFinished) << c.name;
        EXPECT_FILE_BYTES(log_, SampleLogWith("<!-- id=8 *->", SampleLoggedPost(6) +
                                                                   SampleLoggedPost(7, comment) +
                                                                   SampleLoggedPost(8)))
            << c.name;
        EXPECT_FILE_BYTES(backup_, old) << c.name;
        EXPECT_EQ(Update(), Ending::NothingNew) << c.name;
    }
}

TEST_F(UpdateLogTest, AnIdentifyingLineThatEndsThePageIsFoundAgainWhateverItsLength)
{
    // The fifth line of a post identifies it; the post ends at the end block, and the page's
    // last line, without a line feed, is the identifying line.
    const std::string header =
        "<!--Tarvoli type0.6\n\n\n<dt>\n5\n0\n0\n<br>\\\n2\n</dl>\n<hr>\n</dl></body></html>\n"
        "-->\n<dl>\n";
    // Of these lengths, 10 and 254 leave room for a line feed in a piece of 255 bytes, 255 fills
    // the piece without one, and 256 and 300 are cut. The line has no line feed on the page, so it
    // must be stored and compared in one form whichever of these holds.
    for (const std::size_t length : {10u, 254u, 255u, 256u, 300u}) {
        // The marks and their spaces take 5 + 4 = 9 bytes, which is why 9 is taken off the fill.
        const std::string id = "<!-- " + std::string(length - 9, 'i') + " -->";
        WriteBytes(page_, "<dt>No.2\r\n<dd>Second.\r\n</dl>\r\n<hr>\r\n" + id);
        WriteBytes(log_, CrLf(header + "</dl></body></html>"));
        ASSERT_EQ(Update(), Ending::WritingFinished) << length;
        const std::string updated = *ReadBytes(log_);
        EXPECT_EQ(Update(), Ending::NothingNew) << length;
        EXPECT_FILE_BYTES(log_, updated) << length;
    }
}

// The dry run ends as the update would, with what the update would have appended; the
// update then writes nothing where it fails.
TEST_F(UpdateLogTest, TheDryRunEndsAsTheUpdateWould)
{
    const std::string twoPosts =
        SampleLogWith("<!-- id=2 *->", SampleLoggedPost(1) + SampleLoggedPost(2));
    const std::string page = SamplePageOf({3, 2, 1});
    const struct {
        const char* name;
        std::string log;  // on disk
        std::string page;
        bool acceptGap;
        Ending ending;
        std::int64_t count;
    } cases[] = {
        {"new posts", twoPosts, page, false, Ending::WritingFinished, 1},
        {"a log without its footer", twoPosts.substr(0, twoPosts.rfind("</dl></body>")), page,
         false, Ending::NoFooter, 1},
        {"a page cut inside a new post", SampleBaseLog(), page.substr(0, page.find("</dl>")), false,
         Ending::AdditionsBroken, 3},
        {"a gap", twoPosts, SamplePageOf({5, 4}), false, Ending::GapNotAccepted, 2},
        {"a gap accepted", twoPosts, SamplePageOf({5, 4}), true, Ending::WritingFinished, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's backup is not this case's log's.
        fsys::remove(backup_);
        WriteBytes(log_, c.log);
        SetPage(c.page);
        UpdateOptions options;
        options.acceptGap = c.acceptGap;
        const UpdateOutcome preview = PreviewUpdate(*fs_, page_, log_, backup_, options);
        EXPECT_EQ(preview.ending, c.ending);
        EXPECT_EQ(preview.newPostCount, c.count);
        const UpdateOutcome updated = UpdateLog(*fs_, page_, log_, backup_, options);
        EXPECT_EQ(updated.ending, c.ending);
        EXPECT_EQ(updated.newPostCount, c.count);
        EXPECT_EQ(updated.newestIdLine.view(), preview.newestIdLine.view());
        // Only what was appended is told as appended.
        EXPECT_EQ(updated.detail.postsAdded, c.ending == Ending::WritingFinished ? c.count : 0);
        if (c.ending != Ending::WritingFinished) {
            EXPECT_FILE_BYTES(log_, c.log);
        }
    }
}

// A page whose every post the log has, its newest gone: nothing is added, and the note says so.
TEST_F(UpdateLogTest, APageOlderThanTheLogAddsNothingAndSaysSo)
{
    WriteBytes(log_, SampleLogWith("<!-- id=3 *->", SampleLoggedPost(1) + SampleLoggedPost(2) +
                                                        SampleLoggedPost(3)));
    SetPage(SamplePageOf({2, 1}));
    const UpdateOutcome previewed = PreviewUpdate(*fs_, page_, log_, backup_);
    EXPECT_EQ(previewed.ending, Ending::NothingNew);
    EXPECT_EQ(previewed.newPostCount, 0);
    const UpdateOutcome updated = UpdateLog(*fs_, page_, log_, backup_);
    EXPECT_EQ(updated.ending, Ending::NothingNew);
    for (const Warnings& told : {previewed.warnings, updated.warnings}) {
        EXPECT_TRUE(told.Has(Warning::PageOlderThanLog));
        EXPECT_FALSE(told.Has(Warning::NewestPostGone));
    }
}

// A log is never taken as a page: nothing is locked, opened for writing or written.
TEST_F(UpdateLogTest, ALogGivenAsAPageIsRefused)
{
    ASSERT_EQ(Update(), Ending::WritingFinished);
    const std::string other = dir_.File("other.html");
    WriteBytes(other, SampleBaseLog());
    const std::string log = *ReadBytes(log_);
    const std::string listing = dir_.Listing();
    UpdateOptions next;
    next.nextPages = {other};
    // Each names the page that is a log, the first page or a following one.
    for (const UpdateOutcome& refused :
         {UpdateLog(*fs_, other, log_, backup_), UpdateLog(*fs_, page_, log_, backup_, next),
          PreviewUpdate(*fs_, page_, log_, backup_, next)}) {
        EXPECT_EQ(refused.ending, Ending::PageIsLog);
        EXPECT_EQ(refused.logGivenAsPage, other);
        EXPECT_EQ(refused.newPostCount, 0);
    }
    EXPECT_EQ(
        CreateBaseLog(*fs_, other, dir_.File("new.html"), &profile_, ExistingLog::Replace).ending,
        Ending::SourceIsLog);
    EXPECT_FILE_BYTES(log_, log);
    EXPECT_EQ(dir_.Listing(), listing);
}

// Every marker line opens a post, one among a post's lines up to its identifying line too:
// the short post is identified by its last line, and each post is appended once, whole.
TEST_F(UpdateLogTest, APostShorterThanItsIdentifyingLineEndsAtTheNextMarkerLine)
{
    ASSERT_EQ(Update(), Ending::WritingFinished);
    // Post 4 has two lines, while the identifying line is the third. Counting on past its end
    // would take the marker of post 3 for that line and swallow the post.
    const std::string shortPost = "<dt>No.4 09/05 20:00\n<dd>Post 4.\n";
    SetPage(SamplePage({shortPost, SamplePost(3), SamplePost(2), SamplePost(1)}));
    ASSERT_EQ(Update(), Ending::WritingFinished);
    // The short post has no line to drop, yet the replacement <br> follows its two lines as in a
    // longer post.
    EXPECT_FILE_BYTES(log_,
                      SampleLogWith("<dd>Post 4.", SampleLoggedPost(1) + SampleLoggedPost(2) +
                                                       SampleLoggedPost(3) + shortPost + "<br>\n"));
    EXPECT_EQ(Update(), Ending::NothingNew);
}

// Whether a log is fresh is whether it holds a post, not what its line 2 holds: a base log
// takes every post, and a log whose newest post has an empty identifying line stops there.
TEST_F(UpdateLogTest, AnEmptyIdentifyingLineIsAPostsLikeAnyOther)
{
    const std::string emptyId = "<dt>No.2\n<dd>b\n\n<form>\n</dd>\n";
    const std::string loggedEmptyId = "<dt>No.2\n<dd>b\n\n<br>\n</dd>\n";
    SetPage(SamplePage({SamplePost(3), emptyId, SamplePost(1)}));
    ASSERT_EQ(Update(), Ending::WritingFinished);
    EXPECT_FILE_BYTES(log_, SampleLogWith("<!-- id=3 *->", SampleLoggedPost(1) + loggedEmptyId +
                                                               SampleLoggedPost(3)));

    const std::string withEmptyNewest = SampleLogWith("", SampleLoggedPost(1) + loggedEmptyId);
    WriteBytes(log_, withEmptyNewest);
    EXPECT_EQ(Update(), Ending::WritingFinished);
    EXPECT_FILE_BYTES(log_, SampleLogWith("<!-- id=3 *->", SampleLoggedPost(1) + loggedEmptyId +
                                                               SampleLoggedPost(3)));
    EXPECT_EQ(Update(), Ending::NothingNew);
    SetPage(SamplePage({emptyId, SamplePost(1)}));
    WriteBytes(log_, withEmptyNewest);
    const UpdateOutcome updated = UpdateLog(*fs_, page_, log_, backup_);
    EXPECT_EQ(updated.ending, Ending::NothingNew);
    EXPECT_TRUE(updated.warnings.Empty());
}

TEST_F(UpdateLogTest, FooterEndingInALineFeedIsTheLastMatchingLine)
{
    profile_.footerText.Assign("</dl>\\\n");  // decodes to "</dl>\n"
    profile_.afterHeaderText.Assign("<dl>\\</dl>\\<p>kept</p>\\\n");
    ASSERT_EQ(CreateBaseLog(*fs_, page_, log_, &profile_, ExistingLog::Replace).ending,
              Ending::BaseLogCreated);
    WriteBytes(log_, *ReadBytes(log_) + "added by hand\r\n");
    ASSERT_EQ(Update(), Ending::WritingFinished);
    const std::string log = *ReadBytes(log_);
    EXPECT_NE(log.find(CrLf("<dl>\n</dl>\n<p>kept</p>\n<dt>No.1")), std::string::npos)
        << "an earlier equal line does not cut the log";
    EXPECT_EQ(log.substr(log.size() - 14), CrLf("</dd>\n</dl>\n"));
    EXPECT_EQ(log.find("added by hand"), std::string::npos) << "lines after the footer go";
}

TEST_F(UpdateLogTest, TheFooterStartsALineAfterAReplacementWithoutLineEnd)
{
    profile_.replacementText.Assign("<br>\n");  // no backslash: no line end
    profile_.keptLines = 2;
    profile_.droppedLines = 1;
    SetPage(SamplePage({"<dt>No.1\n<dd>a\n<!-- id=1 -->\n<form>\n"}));
    ASSERT_EQ(CreateBaseLog(*fs_, page_, log_, &profile_, ExistingLog::Replace).ending,
              Ending::BaseLogCreated);
    ASSERT_EQ(Update(), Ending::WritingFinished);
    const std::string log = *ReadBytes(log_);
    EXPECT_EQ(log.substr(log.size() - 25), "<br>\r\n</dl></body></html>");
    SetPage(SamplePage(
        {"<dt>No.2\n<dd>b\n<!-- id=2 -->\n<form>\n", "<dt>No.1\n<dd>a\n<!-- id=1 -->\n<form>\n"}));
    EXPECT_EQ(Update(), Ending::WritingFinished) << "the footer is found again";
}

TEST_F(UpdateLogTest, KeptAndDroppedCountsOfZeroAndIdOnTheMarkerLine)
{
    profile_.idLineNumber = 1;
    profile_.keptLines = 0;
    profile_.droppedLines = 0;
    ASSERT_EQ(CreateBaseLog(*fs_, page_, log_, &profile_, ExistingLog::Replace).ending,
              Ending::BaseLogCreated);
    ASSERT_EQ(Update(), Ending::WritingFinished);
    const std::string posts =
        "<dt>No.1 09/05 20:00\n<br>\n<dd>Post 1.\n<!-- id=1 -->\n<form><input type=submit "
        "value=del></form>\n</dd>\n";
    EXPECT_NE(ReadBytes(log_)->find(CrLf(posts)), std::string::npos);
    EXPECT_EQ(ReadBytes(log_)->substr(21, 24), "<dt>No.2 09/05 20:00\r\n\r\n");
}

TEST_F(UpdateLogTest, NumbersFromTheHeaderCannotRunPastTheEndOfThePage)
{
    const std::string base = *ReadBytes(log_);
    struct Case {
        const char* from;
        const char* to;
        Ending ending;
    };
    const Case cases[] = {
        // The identifying line is then the page's last line, and the one post is new.
        {"\r\n3\r\n2\r\n1\r\n", "\r\n2147483647\r\n2\r\n1\r\n", Ending::WritingFinished},
        // Kept and dropped lines end with the post, at the end block: it is copied as far as
        // it goes.
        {"\r\n3\r\n2\r\n1\r\n", "\r\n3\r\n2147483647\r\n1\r\n", Ending::WritingFinished},
        {"\r\n3\r\n2\r\n1\r\n", "\r\n3\r\n2\r\n99999999999\r\n", Ending::WritingFinished},
        // Without the end block the page ends inside the post.
        {"\r\n2\r\n1\r\n<br>\\\r\n2\r\n</dl>\r\n<hr>\r\n",
         "\r\n2147483647\r\n1\r\n<br>\\\r\n2\r\n</dl>\r\n<nothing>\r\n", Ending::AdditionsBroken},
        {"\r\n3\r\n2\r\n1\r\n", "\r\n-5\r\n-2\r\n-1\r\n", Ending::WritingFinished},
    };
    for (const Case& c : cases) {
        std::string log = base;
        log.replace(log.find(c.from), std::string(c.from).size(), c.to);
        WriteBytes(log_, log);
        // A log read another way: the last case's backup is not its own.
        fsys::remove(backup_);
        EXPECT_EQ(Update(), c.ending) << c.to;
        if (c.ending != Ending::WritingFinished) {
            EXPECT_FILE_BYTES(log_, log);
        }
    }
}

TEST_F(UpdateLogTest, ANulByteIsAnOrdinaryByte)
{
    // The length must be given: from the literal alone the string would end at the NUL byte and be
    // empty.
    const std::string nul("\0", 1);
    SetPage(
        SamplePage({"<dt>No.1" + nul + "x\n<dd>a" + nul + "\n<!-- id=1" + nul + " -->\n<form>\n"}));
    ASSERT_EQ(Update(), Ending::WritingFinished);
    EXPECT_FILE_BYTES(
        log_, SampleLogWith("<!-- id=1" + nul + " *->", "<dt>No.1" + nul + "x\n<dd>a" + nul +
                                                            "\n<!-- id=1" + nul + " -->\n<br>\n"));
    // The identifying line has bytes after its NUL, and the post is found again with them in
    // place.
    EXPECT_EQ(Update(), Ending::NothingNew);
}

TEST_F(UpdateLogTest, LineEndsOtherThanCrLfAreRewrittenAsCrLf)
{
    // A log saved with bare line feeds: the backup is its text-mode copy, not the same bytes.
    const std::string bare = ToLf(SampleBaseLog());
    // Written with WriteBytes, like the page below, since SetPage would turn the line feeds into
    // CR LF.
    WriteBytes(log_, bare);
    std::string page = SamplePageOf({1});
    WriteBytes(page_, page);  // bare line feeds too
    ASSERT_EQ(Update(), Ending::WritingFinished);
    // The old file cannot serve as the backup here, as its bytes are not those of the CR LF copy,
    // so a new file is written for it.
    EXPECT_FILE_BYTES(backup_, SampleBaseLog());
    EXPECT_FILE_BYTES(log_, SampleLogWith("<!-- id=1 *->", SampleLoggedPost(1)));
}

TEST_F(UpdateLogTest, TheBackupIsACopyThatLaterUpdatesDoNotTouch)
{
    ASSERT_EQ(Update(), Ending::WritingFinished);
    const std::string backup = *ReadBytes(backup_);
    SetPage(SamplePageOf({3, 2, 1}));
    ASSERT_EQ(UpdateLog(*fs_, page_, log_, dir_.File("other.bak")).ending, Ending::WritingFinished);
    EXPECT_FILE_BYTES(backup_, backup);
    WriteBytes(log_, "edited in place");
    EXPECT_FILE_BYTES(dir_.File("other.bak"),
                      SampleLogWith("<!-- id=2 *->", SampleLoggedPost(1) + SampleLoggedPost(2)));
}

TEST_F(UpdateLogTest, ALogReachedThroughALinkKeepsTheLinkAndItsPermissions)
{
    fsys::create_directory(dir_.path() / "real");
    const std::string target = dir_.File("real/log.html");
    fsys::rename(log_, target);
    std::error_code noLinks;
    // A relative target is resolved from the folder of the link, so this leads to the file that
    // was just moved into real.
    fsys::create_symlink("real/log.html", log_, noLinks);
    if (noLinks) {
        GTEST_SKIP() << "no symbolic links on this system";
    }
    // Permissions that a new file is unlikely to get by itself. The update puts a new file in
    // place of the old one, so they survive only if they are carried over.
    fsys::permissions(target,
                      fsys::perms::owner_read | fsys::perms::owner_write | fsys::perms::group_read);
    ASSERT_EQ(Update(), Ending::WritingFinished);
    // A rename onto the link's own name would replace the link and leave the real log out of date,
    // so the new log has to take the name of the target.
    EXPECT_TRUE(fsys::is_symlink(log_));
    EXPECT_FILE_BYTES(target,
                      SampleLogWith("<!-- id=2 *->", SampleLoggedPost(1) + SampleLoggedPost(2)));
    EXPECT_EQ(fsys::status(target).permissions(),
              fsys::perms::owner_read | fsys::perms::owner_write | fsys::perms::group_read);
    EXPECT_EQ(dir_.Listing(), "log.bak\nlog.html\npage.html\nreal\n");
}

// The moment between the two passes over the page: the update opens its first new file.
void AtFirstCreate(FaultyFileSystem& fs, std::function<void()> action)
{
    // The flag is a copy kept inside the lambda, which has to be mutable to change it. It makes
    // the action run at the first create only, even if the update creates another file later for a
    // copied backup.
    fs.Watch([action = std::move(action), done = false](const FileOperation& op) mutable {
        if (!done && op.kind == "create") {
            done = true;
            action();
        }
    });
}

// Another program writes the page or the log while the update runs. Both were saved a while
// ago, so that a write now shows in the modification time even when the size stays.
TEST_F(UpdateLogTest, AFileWrittenOverDuringTheUpdateIsRefusedAndTheLogKept)
{
    enum class Target { Nothing, PageInPlace, LogInPlace, LogRenamedOver };
    struct Case {
        const char* name;
        Target target;
        std::string bytes;  // what the other program writes
        Ending ending;
    };
    const std::string base = SampleBaseLog();
    const std::string page = CrLf(SamplePageOf({2, 1}));
    std::string samePage = page;
    samePage[samePage.find("Post 1.")] = 'X';
    std::string sameLog = base;
    sameLog[sameLog.find("Past posts")] = 'X';
    const std::vector<Case> cases = {
        {"nothing written", Target::Nothing, "", Ending::WritingFinished},
        {"the page, with a newer post", Target::PageInPlace, CrLf(SamplePageOf({3, 2, 1})),
         Ending::AdditionsChanged},
        {"the page, cut short", Target::PageInPlace, page.substr(0, page.find("<dt>No.1")),
         Ending::AdditionsChanged},
        {"the page, the same size", Target::PageInPlace, samePage, Ending::AdditionsChanged},
        {"the log, with a post added", Target::LogInPlace,
         SampleLogWith("<!-- id=1 *->", SampleLoggedPost(1)), Ending::LogChanged},
        {"the log, the same size", Target::LogInPlace, sameLog, Ending::LogChanged},
        {"the log, another file put in its place", Target::LogRenamedOver, sameLog,
         Ending::LogChanged},
    };
    const auto aWhileAgo = fsys::file_time_type::clock::now() - std::chrono::hours(1);
    for (const Case& c : cases) {
        WriteBytes(page_, page);
        WriteBytes(log_, base);
        fsys::remove(backup_);
        fsys::last_write_time(page_, aWhileAgo);
        fsys::last_write_time(log_, aWhileAgo);
        FaultyFileSystem watched(*fs_);
        std::error_code renameRefused;
        AtFirstCreate(watched, [&] {
            switch (c.target) {
                case Target::Nothing:
                    break;
                case Target::PageInPlace:
                    WriteBytes(page_, c.bytes);
                    break;
                case Target::LogInPlace:
                    WriteBytes(log_, c.bytes);
                    break;
                case Target::LogRenamedOver:
                    WriteBytes(dir_.File("other.html"), c.bytes);
                    fsys::rename(dir_.File("other.html"), log_, renameRefused);
                    break;
            }
        });
        const Ending ending = UpdateLog(watched, page_, log_, backup_).ending;
        if (renameRefused) {
            // Windows keeps a file that the update holds open from being renamed over.
            fsys::remove(dir_.File("other.html"));
            continue;
        }
        EXPECT_EQ(ending, c.ending) << c.name;
        switch (c.target) {
            case Target::Nothing:
                EXPECT_FILE_BYTES(
                    log_, SampleLogWith("<!-- id=2 *->", SampleLoggedPost(1) + SampleLoggedPost(2)))
                    << c.name;
                EXPECT_FILE_BYTES(backup_, base) << c.name;
                break;
            case Target::PageInPlace:
                EXPECT_FILE_BYTES(log_, base) << c.name;
                EXPECT_FALSE(Exists(backup_)) << c.name << ": a failed update makes no backup";
                break;
            case Target::LogInPlace:
            case Target::LogRenamedOver:
                // The other program's log stays, and nothing of it is taken for a backup.
                EXPECT_FILE_BYTES(log_, c.bytes) << c.name;
                EXPECT_FALSE(Exists(backup_)) << c.name;
                break;
        }
        EXPECT_EQ(dir_.Listing(),
                  Exists(backup_) ? "log.bak\nlog.html\npage.html\n" : "log.html\npage.html\n")
            << c.name;
    }
}

// Another program saves over the log by rename right before the new log takes its name, or
// (an LF log) just as the backup's copy takes its own. That program's file keeps the log's
// name, untouched; only a backup copied before is the log as this update read it.
TEST_F(UpdateLogTest, AFileRenamedOverAtTheLastMomentKeepsItsName)
{
    enum class At { LogCommit, BackupCommit };
    struct Case {
        const char* name;
        bool crLf;
        At at;
    };
    const std::vector<Case> cases = {
        {"CR LF log, at the log's commit", true, At::LogCommit},
        {"LF log, at the log's commit", false, At::LogCommit},
        {"LF log, at the backup's commit", false, At::BackupCommit},
    };
    const std::string base = SampleBaseLog();
    // A backup of this log, told from the log by its line ends.
    const std::string previousBackup = ToLf(base);
    const std::string other = SampleLogWith("<!-- id=7 *->", SampleLoggedPost(7));
    for (const Case& c : cases) {
        const std::string before = c.crLf ? base : ToLf(base);
        WriteBytes(log_, before);
        WriteBytes(backup_, previousBackup);
        FaultyFileSystem watched(*fs_);
        std::error_code renameRefused;
        bool saved = false;
        watched.Watch([&](const FileOperation& op) {
            const bool commit = op.kind == "commit" || op.kind == "commit-keeping";
            const std::string& at = c.at == At::LogCommit ? log_ : backup_;
            if (!saved && commit && op.path == at) {
                saved = true;
                WriteBytes(dir_.File("other.html"), other);
                fsys::rename(dir_.File("other.html"), log_, renameRefused);
            }
        });
        const Ending ending = UpdateLog(watched, page_, log_, backup_).ending;
        ASSERT_TRUE(saved) << c.name;
        if (renameRefused) {
            // Windows keeps a file that the update holds open from being renamed over.
            fsys::remove(dir_.File("other.html"));
            continue;
        }
        EXPECT_EQ(ending, Ending::LogChanged) << c.name;
        EXPECT_FILE_BYTES(log_, other) << c.name;
        EXPECT_FILE_BYTES(backup_, c.crLf ? previousBackup : base) << c.name;
        EXPECT_EQ(dir_.Listing(), "log.bak\nlog.html\npage.html\n") << c.name;
    }
}

TEST_F(UpdateLogTest, ALogRenamedOverBeforeAForcedCreateCommitsKeepsItsName)
{
    const std::string other = SampleLogWith("<!-- id=7 *->", SampleLoggedPost(7));
    FaultyFileSystem watched(*fs_);
    std::error_code renameRefused;
    watched.Watch([&](const FileOperation& op) {
        if (op.kind == "commit" && op.path == log_) {
            WriteBytes(dir_.File("other.html"), other);
            fsys::rename(dir_.File("other.html"), log_, renameRefused);
        }
    });
    const Ending ending =
        CreateBaseLog(watched, page_, log_, &profile_, ExistingLog::Replace).ending;
    ASSERT_FALSE(renameRefused);
    EXPECT_EQ(ending, Ending::LogChanged);
    EXPECT_FILE_BYTES(log_, other);
    EXPECT_EQ(dir_.Listing(), "log.html\npage.html\n");
}

// A new log or a copied backup that could not be given the old log's ACL or all of its
// attributes says so beside the success; a backup that is the old file itself lost nothing.
TEST_F(UpdateLogTest, AccessNotCarriedIsAWarningBesideTheSuccess)
{
    using Access = ReplacementFile::Access;
    struct Case {
        const char* name;
        bool crLf;
        bool backup;  // the backup's new file tells, or else the log's
        Access access;
        std::optional<Warning> warning;
    };
    const std::vector<Case> cases = {
        {"the log's ACL", true, false, Access::NotKept, Warning::LogAclNotKept},
        {"the log's attributes", false, false, Access::AttributesNotKept,
         Warning::LogAttributesNotKept},
        {"a copied backup's ACL", false, true, Access::NotKept, Warning::BackupAclNotKept},
        {"a copied backup's attributes", false, true, Access::AttributesNotKept,
         Warning::BackupAttributesNotKept},
        // Where the system cannot swap two names (Windows) it is a copy all the same.
        {"a backup that is the old file", true, true, Access::NotKept, Warning::BackupAclNotKept},
    };
    for (const Case& c : cases) {
        WriteBytes(log_, c.crLf ? SampleBaseLog() : ToLf(SampleBaseLog()));
        fsys::remove(backup_);
        FaultyFileSystem told(*fs_);
        told.CarryAt(c.backup ? backup_ : log_, c.access);
        const UpdateOutcome updated = UpdateLog(told, page_, log_, backup_);
        EXPECT_EQ(updated.ending, Ending::WritingFinished) << c.name;
        const Warnings& warnings = updated.warnings;
        const auto& calls = told.Operations();
        const bool copied = std::any_of(calls.begin(), calls.end(), [&](const FileOperation& op) {
            return op.kind == "commit" && op.path == backup_;
        });
        Warnings expected;
        if (c.warning && (!c.backup || copied)) {
            expected.Add(*c.warning);
        }
        for (const Warning w : {Warning::LogAclNotKept, Warning::LogAttributesNotKept,
                                Warning::BackupAclNotKept, Warning::BackupAttributesNotKept}) {
            EXPECT_EQ(warnings.Has(w), expected.Has(w)) << c.name << " " << MessageOf(w);
        }
        EXPECT_FILE_BYTES(backup_, SampleBaseLog()) << c.name;
    }
    FaultyFileSystem told(*fs_);
    told.CarryAt(log_, Access::NotKept);
    const CreateOutcome created = CreateBaseLog(told, page_, log_, &profile_, ExistingLog::Replace);
    EXPECT_EQ(created.ending, Ending::BaseLogCreated);
    const Warnings& warnings = created.warnings;
    EXPECT_TRUE(warnings.Has(Warning::LogAclNotKept));
}

// A page written over with its size and modification time kept (a clock too coarse to tell)
// still shows where the copy finds no post where the first pass saw one.
TEST_F(UpdateLogTest, APageWrittenOverUnseenIsCaughtWhereAPostNoLongerStarts)
{
    std::vector<int> numbers;
    for (int n = 6000; n >= 1; --n) {
        numbers.push_back(n);
    }
    const std::string page = CrLf(SamplePageOf(numbers));
    ASSERT_GT(page.size(), std::size_t{1} << 19) << "more than the reader holds at once";
    WriteBytes(page_, page);
    // Every post one byte further on.
    const std::string shifted = " " + page.substr(0, page.size() - 1);
    FaultyFileSystem watched(*fs_);
    AtFirstCreate(watched, [&] {
        const auto saved = fsys::last_write_time(page_);
        WriteBytes(page_, shifted);
        fsys::last_write_time(page_, saved);
    });
    EXPECT_EQ(UpdateLog(watched, page_, log_, backup_).ending, Ending::AdditionsChanged);
    EXPECT_FILE_BYTES(log_, SampleBaseLog());
}

// The update lets go of the old log before it puts the new one in its place, whether the old
// file is to become the backup or the backup was copied first (bare line feeds).
TEST_F(UpdateLogTest, TheLogIsClosedBeforeItIsReplaced)
{
    const std::string bare = ToLf(SampleBaseLog());
    const struct {
        const char* name;
        std::string log;
    } cases[] = {{"crlf", SampleBaseLog()}, {"bare line feeds", bare}};
    for (const auto& c : cases) {
        WriteBytes(log_, c.log);
        fsys::remove(backup_);
        OpenFilesBlockReplace windowsLike(*fs_);
        EXPECT_EQ(UpdateLog(windowsLike, page_, log_, backup_).ending, Ending::WritingFinished)
            << c.name;
        EXPECT_FILE_BYTES(log_,
                          SampleLogWith("<!-- id=2 *->", SampleLoggedPost(1) + SampleLoggedPost(2)))
            << c.name;
        EXPECT_FILE_BYTES(backup_, SampleBaseLog()) << c.name;
        EXPECT_EQ(dir_.Listing(), "log.bak\nlog.html\npage.html\n") << c.name;
    }
}

// Another program that holds the log open makes the replace fail: the old log stays as it
// was, and the backup is whole.
TEST_F(UpdateLogTest, ALogHeldOpenElsewhereIsLeftAsItWas)
{
    const std::string before = *ReadBytes(log_);
    WriteBytes(backup_, ToLf(before));
    OpenFilesBlockReplace windowsLike(*fs_);
    const auto elsewhere = windowsLike.OpenRead(log_);
    ASSERT_TRUE(elsewhere);
    const UpdateOutcome outcome = UpdateLog(windowsLike, page_, log_, backup_);
    EXPECT_EQ(outcome.ending, Ending::CannotWriteLog);
    EXPECT_FILE_BYTES(log_, before);
    EXPECT_FILE_BYTES(backup_, before);
    // The previous backup is gone by then, and the message says so.
    EXPECT_TRUE(outcome.detail.backupReplaced);
    EXPECT_EQ(
        MessageOf(Ending::CannotWriteLog, outcome.detail),
        "ログファイルに書き込めません。\n" + log_ +
            "\nバックアップファイルは、今のログの写しに置き換わっています。\n処理を中断しました。");
    EXPECT_EQ(dir_.Listing(), "log.bak\nlog.html\npage.html\n");
}

// Once the new log has its name the update has happened: a folder that then cannot be
// flushed is told as a warning beside the success, for each commit the update makes.
TEST_F(UpdateLogTest, AFolderNotFlushedAfterTheRenameIsAWarningBesideTheSuccess)
{
    SetPage(SamplePageOf({4, 3, 2, 1}));
    const std::string crLfLog = *ReadBytes(log_);
    const std::string lfLog = ToLf(crLfLog);
    struct Case {
        const char* name;
        const std::string& before;  // LF: the backup is a copy, committed on its own
    };
    for (const Case& c : {Case{"CR LF log", crLfLog}, Case{"LF log", lfLog}}) {
        WriteBytes(log_, c.before);
        fsys::remove(backup_);
        FaultyFileSystem recorder(*fs_);
        const UpdateOutcome recorded = UpdateLog(recorder, page_, log_, backup_);
        ASSERT_EQ(recorded.ending, Ending::WritingFinished);
        const Warnings& none = recorded.warnings;
        EXPECT_TRUE(none.Empty()) << c.name;
        const std::string after = *ReadBytes(log_);
        const std::string backup = *ReadBytes(backup_);
        const auto& calls = recorder.Operations();
        int commits = 0;
        for (std::size_t point = 0; point < calls.size(); ++point) {
            const std::string& kind = calls[point].kind;
            // A swap that the system cannot make is followed by a plain commit of the log.
            const bool swapped =
                kind == "commit-keeping" &&
                std::none_of(calls.begin() + static_cast<std::ptrdiff_t>(point), calls.end(),
                             [](const FileOperation& call) { return call.kind == "commit"; });
            if (kind != "commit" && !swapped) {
                continue;
            }
            ++commits;
            WriteBytes(log_, c.before);
            fsys::remove(backup_);
            FaultyFileSystem faulty(*fs_);
            faulty.NotFlushedAt(static_cast<std::int64_t>(point));
            const UpdateOutcome updated = UpdateLog(faulty, page_, log_, backup_);
            EXPECT_EQ(updated.ending, Ending::WritingFinished) << c.name << " " << kind;
            const Warnings& warnings = updated.warnings;
            EXPECT_TRUE(warnings.Has(Warning::FolderNotFlushed)) << c.name << " " << kind;
            EXPECT_FILE_BYTES(log_, after);
            EXPECT_FILE_BYTES(backup_, backup);
            EXPECT_EQ(dir_.Listing(), "log.bak\nlog.html\npage.html\n");
        }
        // The LF log's backup is a copy, put in place by a commit of its own.
        EXPECT_GE(commits, c.before == crLfLog ? 1 : 2) << c.name;
    }
}

TEST_F(UpdateLogTest, ABackupNotFlushedGivesNoWarningWhenTheLogIsNotReplaced)
{
    // Bare line feeds: the backup is a copy, committed before the new log.
    const std::string lfLog = ToLf(*ReadBytes(log_));
    WriteBytes(log_, lfLog);
    SetPage(SamplePageOf({3, 2, 1}));
    FaultyFileSystem recorder(*fs_);
    ASSERT_EQ(UpdateLog(recorder, page_, log_, backup_).ending, Ending::WritingFinished);
    std::vector<std::int64_t> commits;
    for (std::size_t point = 0; point < recorder.Operations().size(); ++point) {
        if (recorder.Operations()[point].kind == "commit") {
            commits.push_back(static_cast<std::int64_t>(point));
        }
    }
    ASSERT_EQ(commits.size(), 2u);
    WriteBytes(log_, lfLog);
    fsys::remove(backup_);
    FaultyFileSystem faulty(*fs_);
    faulty.NotFlushedAt(commits[0]);
    faulty.FailAt(commits[1], Fault::IoError, false);
    const UpdateOutcome updated = UpdateLog(faulty, page_, log_, backup_);
    EXPECT_EQ(updated.ending, Ending::CannotWriteLog);
    const Warnings& warnings = updated.warnings;
    EXPECT_TRUE(warnings.Empty());
    EXPECT_FILE_BYTES(log_, lfLog);
}

// Fails each seam call of one update in turn; the log is always its old or its new self.
TEST_F(UpdateLogTest, EveryFailedCallLeavesTheOldLogOrTheNewOne)
{
    std::vector<int> numbers;
    for (int n = 40; n >= 1; --n) {
        numbers.push_back(n);
    }
    SetPage(SamplePageOf(numbers));
    const std::string before = *ReadBytes(log_);
    ASSERT_EQ(Update(), Ending::WritingFinished);
    const std::string after = *ReadBytes(log_);
    const std::string goodBackup = *ReadBytes(backup_);
    FaultScenario<Ending> scenario;
    scenario.reset = [&] {
        WriteBytes(log_, before);
        fsys::remove(backup_);
    };
    scenario.run = [&](FileSystem& fs) { return UpdateLog(fs, page_, log_, backup_).ending; };
    scenario.succeeded = [](Ending ending) { return ending == Ending::WritingFinished; };
    const auto backupWholeIfThere = [&] {
        if (Exists(backup_)) {
            EXPECT_EQ(ByteDiff(goodBackup, *ReadBytes(backup_)), "");
        }
        EXPECT_EQ(dir_.Listing().find(".tarvoli-"), std::string::npos);
    };
    scenario.expectNew = [&](Ending, const InjectedFault&) {
        EXPECT_EQ(ByteDiff(after, *ReadBytes(log_)), "");
        backupWholeIfThere();
    };
    scenario.expectOld = [&](Ending ending, const InjectedFault&) {
        EXPECT_FALSE(IsSuccess(ending));
        EXPECT_EQ(ByteDiff(before, *ReadBytes(log_)), "");
        backupWholeIfThere();
    };
    EXPECT_GT(SweepFaults(*fs_, scenario).runs, 0u);
}

}  // namespace
}  // namespace tarvoli
