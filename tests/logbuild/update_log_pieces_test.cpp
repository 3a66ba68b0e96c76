// The update against the plain one, piece by piece: pages whose lines of 254 to 511 bytes
// sit around post markers and end blocks, read whole and in chunks that split lines, CR LF
// pairs and pieces anywhere. Every run must end as the plain update does, with the same new
// log and backup, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "formats/log_header.h"
#include "formats/text_writer.h"
#include "logbuild/update_log.h"
#include "tests/support/case_label.h"
#include "tests/support/file_bytes.h"
#include "tests/support/memory_file.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/plain_update.h"
#include "tests/support/sample_board.h"

namespace tarvoli::testing {
namespace {

// The lines of post n up to and including its dropped line: marker, kept line, identifying
// line, delete form. Each case may change one of them.
struct PostLines {
    std::string marker;
    std::string kept;
    std::string id;
    std::string dropped;
};

PostLines Lines(int n)
{
    const std::string s = std::to_string(n);
    return {"<dt>No." + s + "\n", "<dd>Post " + s + ".\n", "<!-- id=" + s + " -->\n",
            "<form><input type=submit value=del></form>\n"};
}

struct PiecesCase {
    std::string name;
    // Post n of the page, in memory form; the page ends with the end block after post 1.
    std::string (*post)(int n);
};

std::string Join(const PostLines& lines, const std::string& body)
{
    return lines.marker + lines.kept + lines.id + lines.dropped + body;
}

std::string Long(std::size_t size, char fill, int n)
{
    // The post's number first, so that no two posts share a piece.
    std::string line = std::to_string(n) + ":";
    return line + std::string(size - line.size(), fill);
}

template <std::size_t Size>
std::string BodyLineBeforeTheNextMarker(int n)
{
    // The post ends with the long line: the next line is a marker or the end block.
    return Join(Lines(n), "<p>short</p>\n" + Long(Size, 'x', n) + "\n");
}

template <std::size_t Size>
std::string BodyLineWithCrLfCut(int n)
{
    // On disk the CR LF pair is split across pieces and chunks.
    return Join(Lines(n), Long(Size, 'y', n) + "\r\n</dd>\n");
}

template <std::size_t Pieces>
std::string MarkerAfterFullPieces(int n)
{
    // A later piece of a line starts like a post marker: it is one, piece by piece.
    return Join(Lines(n), Long(255 * Pieces, 'm', n) + "<dt>inside a long line\n<dd>q\n<p>" +
                              std::to_string(n) + "</p>\n</dd>\n");
}

template <std::size_t Pieces>
std::string EndBlockAfterFullPieces(int n)
{
    // A piece that starts the end block ends the post's body early.
    return Join(Lines(n), Long(255 * Pieces, 'c', n) + "</dl>\n<hr>\n<p>after</p>\n</dd>\n");
}

std::string NotTheEndBlockAfterAFullPiece(int n)
{
    return Join(Lines(n), Long(255, 'b', n) + "</dl> not the end\n</dd>\n");
}

std::string LongLineStartingLikeTheEndBlock(int n)
{
    return Join(Lines(n), "</dl>" + Long(300, 'e', n) + "\n</dd>\n");
}

std::string LongMarkerLine(int n)
{
    PostLines lines = Lines(n);
    lines.marker = "<dt>" + Long(400, 'k', n) + "\n";
    return Join(lines, "</dd>\n");
}

std::string LongKeptLine(int n)
{
    PostLines lines = Lines(n);
    lines.kept = "<dd>" + Long(260, 'd', n) + " Post " + std::to_string(n) + "\n";
    return Join(lines, "</dd>\n");
}

std::string LongDroppedLine(int n)
{
    PostLines lines = Lines(n);
    lines.dropped = "<form>" + Long(300, 'f', n) + "</form>\n";
    return Join(lines, "</dd>\n");
}

std::string LoneCarriageReturns(int n)
{
    return Join(Lines(n), Long(254, 'r', n) + "\rx\n" + Long(255, 's', n) + "\r\r\n</dd>\n");
}

std::string ShortLines(int n)
{
    return SamplePost(n);
}

// Posts 4 and 2 end before their identifying line, at the next post's marker line.
std::string PostsOfTwoLines(int n)
{
    if (n == 4 || n == 2) {
        return "<dt>No." + std::to_string(n) + " 09/05 20:00\n<dd>Post " + std::to_string(n) +
               ", short.\n";
    }
    return SamplePost(n);
}

// Posts 4 and 2 end where their dropped line would stand: the next marker line is not dropped.
std::string PostsWithoutTheirDroppedLine(int n)
{
    if (n == 4 || n == 2) {
        const PostLines lines = Lines(n);
        return lines.marker + lines.kept + lines.id;
    }
    return SamplePost(n);
}

const std::vector<PiecesCase> kCases = {
    {"ShortLines", ShortLines},
    {"PostsOfTwoLines", PostsOfTwoLines},
    {"PostsWithoutTheirDroppedLine", PostsWithoutTheirDroppedLine},
    {"Line254BeforeTheNextMarker", BodyLineBeforeTheNextMarker<254>},
    {"Line255BeforeTheNextMarker", BodyLineBeforeTheNextMarker<255>},
    {"Line256BeforeTheNextMarker", BodyLineBeforeTheNextMarker<256>},
    {"Line257BeforeTheNextMarker", BodyLineBeforeTheNextMarker<257>},
    {"Line509BeforeTheNextMarker", BodyLineBeforeTheNextMarker<509>},
    {"Line510BeforeTheNextMarker", BodyLineBeforeTheNextMarker<510>},
    {"Line511BeforeTheNextMarker", BodyLineBeforeTheNextMarker<511>},
    {"Line254WithCrLf", BodyLineWithCrLfCut<254>},
    {"Line255WithCrLf", BodyLineWithCrLfCut<255>},
    {"Line510WithCrLf", BodyLineWithCrLfCut<510>},
    {"MarkerAfterAFullPiece", MarkerAfterFullPieces<1>},
    {"EndBlockAfterAFullPiece", EndBlockAfterFullPieces<1>},
    {"MarkerAfterTwoFullPieces", MarkerAfterFullPieces<2>},
    {"EndBlockAfterTwoFullPieces", EndBlockAfterFullPieces<2>},
    {"NotTheEndBlockAfterAFullPiece", NotTheEndBlockAfterAFullPiece},
    {"LongLineStartingLikeTheEndBlock", LongLineStartingLikeTheEndBlock},
    {"LongMarkerLine", LongMarkerLine},
    {"LongKeptLine", LongKeptLine},
    {"LongDroppedLine", LongDroppedLine},
    {"LoneCarriageReturns", LoneCarriageReturns},
};

constexpr std::size_t kMarkerAfterAFullPiece = 11;

enum class LineEnds { CrLf, BareLf };

// Posts `newest` down to 1 of the case, as a saved page on disk.
std::string Page(const PiecesCase& c, int newest, LineEnds ends)
{
    std::vector<std::string> posts;
    for (int n = newest; n >= 1; --n) {
        posts.push_back(c.post(n));
    }
    const std::string page = SamplePage(posts);
    return ends == LineEnds::CrLf ? CrLf(page) : page;
}

using ::tarvoli::testing::PrintTo;

void PrintTo(LineEnds ends, std::ostream* out)
{
    *out << (ends == LineEnds::CrLf ? "CR LF" : "bare LF");
}

constexpr std::size_t kChunks[] = {0, 1, 2, 7, 254, 255, 256, 4096};

// Updates `log` with pages up to post 1, then 4, then 4 again, each over files that read in
// `chunk` bytes, and checks each run against the plain update.
void UpdateThreeTimes(const PiecesCase& c, LineEnds ends, std::size_t chunk, std::string log)
{
    MemoryFileSystem fs;
    fs.SplitReads(chunk);
    for (const int newest : {1, 4, 4}) {
        SCOPED_TRACE("page up to post " + std::to_string(newest));
        const std::string page = Page(c, newest, ends);
        const PlainUpdate plain = PlainUpdateOf(page, log);
        fs.Put("page", page);
        fs.Put("log", log);
        // A backup of this log, as the last update left it: the log itself.
        const std::string previousBackup = log;
        fs.Put("log.bak", previousBackup);
        const Ending ending = UpdateLog(fs, "page", "log", "log.bak").ending;
        ASSERT_EQ(std::string(MessageOf(ending)), plain.message);
        if (ending == Ending::WritingFinished) {
            ASSERT_TRUE(plain.newLog && plain.backup);
            ASSERT_EQ(ByteDiff(*plain.newLog, *fs.Get("log")), "");
            ASSERT_EQ(ByteDiff(*plain.backup, *fs.Get("log.bak")), "");
            log = *plain.newLog;
        } else {
            ASSERT_EQ(fs.Get("log"), log);
            ASSERT_EQ(fs.Get("log.bak"), plain.backup.value_or(previousBackup));
        }
    }
}

std::string ChunkName(std::size_t chunk)
{
    return chunk == 0 ? std::string("WholeReads") : "ReadsOf" + std::to_string(chunk);
}

class UpdateAgainstPlain
    : public ::testing::TestWithParam<std::tuple<PiecesCase, LineEnds, std::size_t>> {};

TEST_P(UpdateAgainstPlain, SameEndingNewLogAndBackup)
{
    const auto& [c, ends, chunk] = GetParam();
    UpdateThreeTimes(c, ends, chunk, SampleBaseLog());
}

INSTANTIATE_TEST_SUITE_P(Pages, UpdateAgainstPlain,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(LineEnds::CrLf, LineEnds::BareLf),
                                            ::testing::ValuesIn(kChunks)),
                         [](const auto& param) {
                             return std::get<0>(param.param).name +
                                    (std::get<1>(param.param) == LineEnds::CrLf ? "CrLf"
                                                                                : "BareLf") +
                                    ChunkName(std::get<2>(param.param));
                         });

// A board that pins posts above its newest, or brings an edited post to the top, or shows a
// new post pinned and in its place: each page in turn, its posts by number as the board
// lists them, against the plain update; a gap where the plain update finds one.
TEST_P(UpdateAgainstPlain, PinnedAndMovedPosts)
{
    const auto& [c, ends, chunk] = GetParam();
    const std::vector<std::vector<int>> pages = {
        {2, 1},    {4, 1, 3, 2}, {4, 6, 5, 3}, {4, 1, 8, 7, 6},  {5, 9, 8},    {4, 1, 9, 8},
        {2, 3, 1}, {9, 11, 10},  {11, 11, 10}, {13, 12, 13, 11}, {14, 15, 14},
    };
    MemoryFileSystem fs;
    fs.SplitReads(chunk);
    std::string log = SampleBaseLog();
    for (const std::vector<int>& numbers : pages) {
        SCOPED_TRACE("page of " + std::to_string(numbers.size()) + " posts from post " +
                     std::to_string(numbers.front()));
        std::vector<std::string> posts;
        for (const int n : numbers) {
            posts.push_back(c.post(n));
        }
        const std::string page =
            ends == LineEnds::CrLf ? CrLf(SamplePage(posts)) : SamplePage(posts);
        const PlainUpdate plain = PlainUpdateOf(page, log);
        fs.Put("page", page);
        fs.Put("log", log);
        UpdateOptions options;
        Ending ending = UpdateLog(fs, "page", "log", "log.bak", options).ending;
        ASSERT_EQ(ending == Ending::GapNotAccepted, plain.gap);
        if (plain.gap) {
            ASSERT_EQ(*fs.Get("log"), log);
            options.acceptGap = true;
            ending = UpdateLog(fs, "page", "log", "log.bak", options).ending;
        }
        ASSERT_EQ(std::string(MessageOf(ending)), plain.message);
        ASSERT_EQ(ByteDiff(plain.newLog.value_or(log), *fs.Get("log")), "");
        log = *fs.Get("log");
    }
}

// Logs that earlier versions and other writers leave: the footer found after pieces of
// long lines or not at all, line ends other than CR LF.
struct LogCase {
    std::string name;
    std::string log;
};

// The base log with `tail` just before its footer.
std::string BaseLogWith(const std::string& tail)
{
    std::string log = SampleBaseLog();
    return log.insert(log.rfind("</dl></body></html>"), tail);
}

const std::vector<LogCase> kLogs = {
    {"BaseLog", SampleBaseLog()},
    {"FooterAfterAFullPiece", BaseLogWith(std::string(255, 'z'))},
    {"FooterAfterTwoFullPieces", BaseLogWith(std::string(510, 'z'))},
    {"FooterAfterAShorterPiece", BaseLogWith(std::string(254, 'z'))},
    {"FooterAfterALongerLine", BaseLogWith(std::string(300, 'z'))},
    {"FooterAfterABareLineFeed", BaseLogWith(std::string(300, 'z') + "\n")},
    {"BareLineFeeds", ToLf(SampleBaseLog())},
    {"LoneCarriageReturnBeforeTheFooter", BaseLogWith(std::string(254, 'z') + "\r")},
};

class OldLogsAgainstPlain
    : public ::testing::TestWithParam<std::tuple<LogCase, PiecesCase, std::size_t>> {};

TEST_P(OldLogsAgainstPlain, SameEndingNewLogAndBackup)
{
    const auto& [log, c, chunk] = GetParam();
    UpdateThreeTimes(c, LineEnds::CrLf, chunk, log.log);
}

INSTANTIATE_TEST_SUITE_P(Logs, OldLogsAgainstPlain,
                         ::testing::Combine(::testing::ValuesIn(kLogs),
                                            ::testing::Values(kCases[0],
                                                              kCases[kMarkerAfterAFullPiece]),
                                            ::testing::Values(0, 1, 255, 4096)),
                         [](const auto& param) {
                             return std::get<0>(param.param).name + std::get<1>(param.param).name +
                                    ChunkName(std::get<2>(param.param));
                         });

// Posts inside lines (記事の区切り = 行の中でも): the posts of a page share lines, and each
// one is known by the id comment wherever it stands in its post.
std::string InlineBaseLog(int dropped = 1)
{
    BoardProfile profile;
    profile.postMarker.Assign("<dt>\n");
    profile.idLineNumber = 1;
    profile.droppedLines = dropped;
    profile.replacementText.Assign("<br>\\\n");
    profile.endBlockCount = 2;
    profile.endBlockLines[0].Assign("</dl>\n");
    profile.endBlockLines[1].Assign("<hr>\n");
    profile.footerText.Assign("</dl></body></html>\n");
    profile.rule.lineStarts[0].Assign("<!-- id=\n");
    profile.rule.startCount = 1;
    profile.rule.postsInLines = true;
    MemoryFile file;
    TextWriter out(file);
    WriteLogHeader(out, profile);
    out.Write("<html><body>\n<p>Past posts</p>\n<dl>\n</dl></body></html>");
    EXPECT_TRUE(out.Flush());
    return file.bytes();
}

// Each post ends where the next begins, on the same line.
std::string PostsShareLines(int n)
{
    std::string post = SamplePost(n);
    post.pop_back();
    return post;
}

std::string WholeListOnOneLine(int n)
{
    std::string post = SamplePost(n);
    std::erase(post, '\n');
    return post;
}

// The next post's marker falls on each side of a 255-byte cut, and across it.
std::string MarkersAroundPieceCuts(int n)
{
    return "<dt>No." + std::to_string(n) + " <!-- id=" + std::to_string(n) + " -->" +
           Long(static_cast<std::size_t>(230 + n % 5), 'w', n);
}

std::string PostsOfLongLines(int n)
{
    return "<dt>" + Long(300, 'a', n) + "<!-- id=" + std::to_string(n) + " -->" +
           Long(600, 'b', n) + "\n" + Long(40, 'c', n) + "</dd>";
}

const std::vector<PiecesCase> kInlineCases = {
    {"PostsShareLines", PostsShareLines},
    {"WholeListOnOneLine", WholeListOnOneLine},
    {"MarkersAroundPieceCuts", MarkersAroundPieceCuts},
    {"PostsOfLongLines", PostsOfLongLines},
    {"PostsOnLinesOfTheirOwn", ShortLines},
};

class InlineAgainstPlain
    : public ::testing::TestWithParam<std::tuple<PiecesCase, LineEnds, std::size_t>> {};

TEST_P(InlineAgainstPlain, SameEndingNewLogAndBackup)
{
    const auto& [c, ends, chunk] = GetParam();
    ASSERT_EQ(PlainUpdateOf(Page(c, 4, ends), InlineBaseLog()).message, "書きこみ終了");
    UpdateThreeTimes(c, ends, chunk, InlineBaseLog());
}

INSTANTIATE_TEST_SUITE_P(Pages, InlineAgainstPlain,
                         ::testing::Combine(::testing::ValuesIn(kInlineCases),
                                            ::testing::Values(LineEnds::CrLf, LineEnds::BareLf),
                                            ::testing::ValuesIn(kChunks)),
                         [](const auto& param) {
                             return std::get<0>(param.param).name +
                                    (std::get<1>(param.param) == LineEnds::CrLf ? "CrLf"
                                                                                : "BareLf") +
                                    ChunkName(std::get<2>(param.param));
                         });

// Each post of a page that shares its lines is appended once, and begins a line of the log.
TEST(InlineAgainstPlain, EachPostBeginsALineOfTheLog)
{
    MemoryFileSystem fs;
    fs.Put("log", InlineBaseLog());
    fs.Put("page",
           CrLf(SamplePage({WholeListOnOneLine(3), WholeListOnOneLine(2), WholeListOnOneLine(1)})));
    ASSERT_EQ(UpdateLog(fs, "page", "log", "log.bak").ending, Ending::WritingFinished);
    const std::string log = *fs.Get("log");
    for (const int n : {1, 2, 3}) {
        EXPECT_NE(log.find("\r\n<dt>No." + std::to_string(n) + " "), std::string::npos) << log;
    }
    EXPECT_EQ(log.substr(log.size() - 21), "\r\n</dl></body></html>");
    // The identity line runs from its text to the next post.
    EXPECT_EQ(log.rfind("<!--Tarvoli type2 v2\r\n"
                        "<!-- id=3 *-><form><input type=submit value=del></form></dd>\r\n\r\n",
                        0),
              0u)
        << log;
}

// The whole page on one line, its end block too: each line of the end block is found where
// it stands, and the oldest post ends there.
TEST(InlineAgainstPlain, AnEndBlockWithinALine)
{
    std::string page = "<html><body><dl>";
    for (const int n : {3, 2, 1}) {
        page += WholeListOnOneLine(n);
    }
    for (const std::string tail : {"</dl><hr></body></html>\r\n", "</dl><p></body></html>\r\n"}) {
        SCOPED_TRACE(tail);
        MemoryFileSystem fs;
        fs.Put("log", InlineBaseLog());
        fs.Put("page", page + tail);
        const PlainUpdate plain = PlainUpdateOf(page + tail, InlineBaseLog());
        const Ending ending = UpdateLog(fs, "page", "log", "log.bak").ending;
        EXPECT_EQ(std::string(MessageOf(ending)), plain.message);
        EXPECT_EQ(*fs.Get("log"), plain.newLog.value_or(InlineBaseLog()));
        // Without its second line the end block is not there: the page is cut off.
        EXPECT_EQ(ending, tail[6] == 'h' ? Ending::WritingFinished : Ending::AdditionsBroken);
    }
}

// An identity that runs to its post's end on the page ends a line in the log: it is the same
// identity there. Here the newest post's ends before (another id text follows in it), so the
// log knows it, and the post below must be known too, or it is taken for new.
TEST(InlineAgainstPlain, AnIdentityThatEndsItsPostIsKnownInTheLog)
{
    MemoryFileSystem fs;
    // No line dropped by number: the log keeps every identity line, and knows its posts.
    fs.Put("log", InlineBaseLog(0));
    const std::string page =
        CrLf(SamplePage({"<dt>No.3<!-- id=3 --><p>three<!-- id=again --></dd>",
                         "<dt>No.2<!-- id=2 --></dd>", "<dt>No.1<!-- id=1 --></dd>"}));
    fs.Put("page", page);
    ASSERT_EQ(UpdateLog(fs, "page", "log", "log.bak").ending, Ending::WritingFinished);
    const std::string log = *fs.Get("log");
    for (const std::string& again : {log, InlineBaseLog(0)}) {
        const PlainUpdate plain = PlainUpdateOf(page, again);
        fs.Put("log", again);
        const Ending ending = UpdateLog(fs, "page", "log", "log.bak").ending;
        EXPECT_EQ(std::string(MessageOf(ending)), plain.message);
        EXPECT_EQ(*fs.Get("log"), plain.newLog.value_or(again));
    }
    fs.Put("log", log);
    EXPECT_EQ(UpdateLog(fs, "page", "log", "log.bak").ending, Ending::NothingNew);
}

}  // namespace
}  // namespace tarvoli::testing
