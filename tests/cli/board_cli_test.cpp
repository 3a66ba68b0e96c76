/*
 * Runs the command line in-process with the update, create, check and profiles commands, and
 * checks the exit status, both output streams and the files left behind. The fixture builds a
 * numbered board in a temporary folder, logs its first three posts through the library calls, then
 * lets the board run ahead of the log. Tests change pages or profile files where they need to,
 * hand arguments to Run, and read the two streams it has just refilled. Status 0 means the command
 * finished, 1 a refusal or a reported problem, and 2 arguments that cannot be used.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "formats/named_profile_file.h"
#include "formats/profile_file.h"
#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;

// What standard error must hold when an update is refused for a gap: the ending's message, then
// the advice on --next and --accept-gap. Tests compare it whole, so a change of wording or line
// ends in the program must be made here too.
const std::string kGap = std::string(MessageOf(Ending::GapNotAccepted)) +
                         "\n掲示板の次のページをすぐに保存して、--next で一緒に指定してもう一度"
                         "実行してください。\n間の記事が抜けてもよいときは --accept-gap "
                         "を付けて実行してください。\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced. When `from` is absent, find gives npos and replace
    // throws std::out_of_range, so a test fails instead of going on with unchanged text.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// A log of the sample board holding posts 1 to 3, the board now at post 8, three a page.
class BoardCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log has to be made before the five further posts. Page 0 then shows posts 8, 7 and 6
        // and page 1 shows 5, 4 and 3, so page 0 alone has nothing in common with the log, while
        // page 1 meets it at post 3.
        LogOfThree(board_, "page0.html", "log.html", "log.bak");
        for (int i = 0; i < 5; ++i) {
            board_.Post();
        }
        // Takes the place of the page0.html that the log was made from, so an update from that
        // path now sees the newer board.
        WriteBytes(Path("page0.html"), CrLf(board_.Page(0)));
        WriteBytes(Path("page1.html"), CrLf(board_.Page(1)));
    }

    std::string Path(const std::string& name) const { return dir_.File(name); }

    // Posts 1 to 3 on `board`, its page at `page`, and a log of them.
    void LogOfThree(SampleBoard& board, const char* page, const char* log, const char* backup)
    {
        for (int i = 0; i < 3; ++i) {
            board.Post();
        }
        WriteBytes(Path(page), CrLf(board.Page(0)));
        const BoardProfile profile = SampleProfile();
        // The profile is handed over directly, so no profile file is needed for the fixture's log.
        // A failed ASSERT leaves only this helper, not its caller.
        ASSERT_EQ(CreateBaseLog(*fs_, Path(page), Path(log), &profile, ExistingLog::Replace).ending,
                  Ending::BaseLogCreated);
        // The base log alone does not hold the three posts; this update from the same page puts
        // them in. It also leaves the backup that later tests read and compare.
        ASSERT_EQ(UpdateLog(*fs_, Path(page), Path(log), Path(backup)).ending,
                  Ending::WritingFinished);
    }

    int Run(const std::vector<std::string>& args)
    {
        // Both streams are emptied first, so after a call they hold the output of that run alone.
        // A test that needs the earlier text must compare it before calling Run again.
        out_.str("");
        err_.str("");
        // bbs.tvl is the profile file used when the arguments name none. SetUp does not write it,
        // so a test that leans on it has to do so first.
        CliContext context{*fs_, dir_.File("bbs.tvl"), out_, err_};
        return RunCommandLine(context, args);
    }

    TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
    SampleBoard board_{3};
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(BoardCliTest, UpdateEndingsOnStandardOutputAndWarningsOnStandardError)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
        // The posts the log must hold after the run, oldest first: the last number also picks the
        // log's second line.
        std::vector<int> logged;
    };
    const std::string missing = std::string(MessageOf(Warning::PostsMayBeMissing)) + "\n";
    // The same posts under another title, so the title warning comes on top of the gap and both
    // are expected on standard error, the warning first.
    WriteBytes(Path("other0.html"),
               CrLf(Replaced(board_.Page(0), "<title>Sample board", "<title>Other board")));
    const std::vector<Case> cases = {
        {"one page of two",
         {"update", Path("page0.html"), Path("log.html"), Path("log.bak")},
         1,
         "",
         kGap,
         {1, 2, 3}},
        {"one page of two, the gap accepted",
         {"update", Path("page0.html"), Path("log.html"), Path("log.bak"), "--accept-gap"},
         0,
         WrittenOutput(3, Path("log.html"), Path("log.bak")),
         missing,
         {1, 2, 3, 6, 7, 8}},
        {"a page of another board",
         {"update", Path("other0.html"), Path("log.html"), Path("log.bak")},
         1,
         "",
         "このページのタイトル「Other board」はログ「Sample board」と違います。"
         "別の掲示板のページではありませんか。\n" +
             kGap,
         {1, 2, 3}},
        {"with the next page",
         {"update", Path("page0.html"), Path("log.html"), Path("log.bak"), "--next",
          Path("page1.html")},
         0,
         WrittenOutput(5, Path("log.html"), Path("log.bak")),
         "",
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a next page that is not there",
         {"update", Path("page0.html"), Path("log.html"), "--next", Path("page9.html")},
         1,
         "",
         "更新分のファイルが開けません。\n" + Path("page9.html") +
             "\nこのファイルはありません。ファイル名を確かめてください。\n",
         {1, 2, 3}},
    };
    // Kept so that each case starts from the log of posts 1 to 3. Without the restore, the case
    // that accepts the gap would leave 6, 7 and 8 in the log for the cases after it.
    const auto before = ReadBytes(Path("log.html"));
    const auto backup = ReadBytes(Path("log.bak"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path("log.html"), *before);
        WriteBytes(Path("log.bak"), *backup);
        EXPECT_EQ(Run(c.args), c.status);
        EXPECT_EQ(out_.str(), c.out);
        EXPECT_EQ(err_.str(), c.err);
        // The whole log is rebuilt from the post numbers and compared byte for byte. For a refused
        // update the list is still 1, 2, 3, which proves the log was left as it was.
        EXPECT_FILE_BYTES(Path("log.html"),
                          SampleLogWith(board_.Line2Of(c.logged.back()), board_.Logged(c.logged)));
        // A refused update must not touch the backup either, even when its path was given.
        if (c.status != 0) {
            EXPECT_EQ(ReadBytes(Path("log.bak")), backup);
        }
    }
}

TEST_F(BoardCliTest, ADryRunPrintsWhatWouldBeAppendedAndWritesNothing)
{
    const auto log = ReadBytes(Path("log.html"));
    const auto backup = ReadBytes(Path("log.bak"));
    // The folder's listing is compared as well as the two files, so a stray new file is noticed
    // too.
    const std::string listing = dir_.Listing();
    // Pages 0 and 1 together reach back to post 3, which the log has. That leaves 8 down to 4, the
    // five posts counted below.
    EXPECT_EQ(Run({"update", Path("page0.html"), Path("log.html"), Path("log.bak"), "--next",
                   Path("page1.html"), "--dry-run"}),
              0);
    // The doubled backslash is a visible \n that the program prints at the end of an identifying
    // line; the real line end follows it.
    EXPECT_EQ(out_.str(),
              "追加される記事: 5 件\n最も新しい記事: <!-- id=8 -->\\n\n"
              "最も古い記事: <!-- id=4 -->\\n\n(--dry-run: 何も書き込んでいません。)\n");
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(ReadBytes(Path("log.html")), log);
    EXPECT_EQ(ReadBytes(Path("log.bak")), backup);
    EXPECT_EQ(dir_.Listing(), listing);

    // A gap: the ending the update would give, then what it would append once accepted, as
    // such; nothing said would be added without it.
    EXPECT_EQ(Run({"update", Path("page0.html"), Path("log.html"), "--dry-run"}), 1);
    EXPECT_EQ(err_.str(), kGap);
    // The plain heading for added posts must be absent, since nothing would be added without
    // --accept-gap. The count of 3, for posts 6 to 8, appears only in the sentence that names the
    // option.
    EXPECT_EQ(out_.str().find("追加される記事"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("--accept-gap を付けると 3 件を追加します\n"), std::string::npos);
    EXPECT_EQ(Run({"update", Path("page0.html"), Path("log.html"), "--dry-run", "--accept-gap"}),
              0);
    EXPECT_EQ(err_.str(), std::string(MessageOf(Warning::PostsMayBeMissing)) + "\n");
    EXPECT_NE(out_.str().find("追加される記事: 3 件\n"), std::string::npos);
    EXPECT_EQ(dir_.Listing(), listing);
}

// A dry run tells what would happen: the deleted-newest note says the posts would be added,
// the update itself that they were.
TEST_F(BoardCliTest, TheDeletedNewestNoteOfADryRunSaysWhatWouldBeAdded)
{
    // A second board with its own files, because the fixture's log is already five posts behind
    // and would give a gap instead of the note wanted here.
    SampleBoard board(3);
    LogOfThree(board, "small.html", "small-log.html", "small.bak");
    // The log ends at post 3, which the page no longer shows. The page still has older posts of
    // the log, so the place to go on from is found and the update succeeds with a note.
    board.Delete(3);
    board.Post();
    WriteBytes(Path("small.html"), CrLf(board.Page(0)));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The order matters: the dry run leaves the log alone, so the update after it meets the same
    // state. The other way round, the log would already hold the new post.
    const std::vector<Case> cases = {
        {{"update", Path("small.html"), Path("small-log.html"), "--dry-run"},
         "ログの最新の記事が掲示板のページにありません (削除されたようです)。\n"
         "ログにある記事のうち最も新しいものより上の記事だけが追加されます。\n"},
        {{"update", Path("small.html"), Path("small-log.html")},
         std::string(MessageOf(Warning::NewestPostGone)) + "\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), 0);
        EXPECT_EQ(err_.str(), c.err);
    }
}

TEST_F(BoardCliTest, UpdateUsageErrors)
{
    // In turn: an option without its value, one file too many, one file too few, and an unknown
    // option. A file that cannot be opened ends with 1, so 2 shows that the arguments themselves
    // were refused.
    const std::vector<std::vector<std::string>> bad = {
        {"update", "a", "b", "--next"},
        {"update", "a", "b", "c", "d", "--dry-run"},
        {"update", "--next", "x", "a"},
        {"update", "a", "b", "--nxet", "c"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), 2) << args.back();
    }
}

// The sample board's profile file, with `from` replaced by `to`.
std::string ProfileFile(const std::string& from = {}, const std::string& to = {},
                        std::string_view signature = kProfileFileSignature)
{
    std::string text = std::string(signature) +
                       "1\n----\nsample\nSample board\n<dt>\n3\n2\n1\n<br>\\\n2\n</dl>\n<hr>\n"
                       "</dl></body></html>\n3\n<p>Past posts</p>\\<dl>\\\n";
    // An empty `from` would be found at position 0 and `to` put before the signature, so the text
    // is left alone. The replacement comes before the line ends are changed, so callers write
    // `from` with plain line feeds.
    if (!from.empty()) {
        text.replace(text.find(from), from.size(), to);
    }
    return CrLf(text);
}

TEST_F(BoardCliTest, CheckReportsAndItsStatus)
{
    WriteBytes(Path("good.tvl"), ProfileFile());
    WriteBytes(Path("noted.tvl"), ProfileFile("3\n2\n1\n", "3 lines\n2\n1\n"));
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> said;  // each somewhere in standard output
    } cases[] = {
        {"a good profile",
         {"check", Path("page0.html"), "--profiles", Path("good.tvl")},
         0,
         {"  記事の始まり (6 行目): <dt>\n", "  識別行 (7 行目): 3\n",
          "掲示板情報ファイルの問題:\n  なし\n", "  記事の数: 3\n",
          "  最初の記事の識別行 (7 行目): <!-- id=8 -->\\n\n", "  終わりの行: 20 行目から\n",
          "問題は見つかりませんでした。\n"}},
        {"a note after the first number",
         {"check", Path("page0.html"), "--profiles", Path("noted.tvl"), "--profile", "1"},
         1,
         {"  残す行数 (7 行目): (なし)\n", "  削る行数: (読まれていません)\n",
          "  置き換え文字列 (8 行目): 2\n", "  7 行目: 1 つ目か 2 つ目の数の後に文字があります。"}},
        {"the log's settings, and a gap the update refuses",
         {"check", Path("page0.html"), "--log", Path("log.html")},
         1,
         {"  識別行 (5 行目): 3\n",
          "  " + std::string(MessageOf(Ending::GapNotAccepted)) + "\n  追加される記事: 3 件\n",
          "問題が 1 件見つかりました。\n"}},
        {"the log's settings, and the next page",
         {"check", Path("page1.html"), "--log", Path("log.html")},
         0,
         {"  識別行 (5 行目): 3\n", "  追加される記事: 2 件\n", "問題は見つかりませんでした。\n"}},
        {"a profile past the file's", {"check", Path("page0.html"), "--profile", "9"}, 1, {}},
    };
    // Needed by the last case, which names no profile file. Its status 1 then comes from asking
    // for profile 9 of a file that holds one.
    WriteBytes(Path("bbs.tvl"), ProfileFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.args), c.status);
        for (const std::string& said : c.said) {
            EXPECT_NE(out_.str().find(said), std::string::npos) << said << "\n" << out_.str();
        }
        // Problems found by a check belong to its report, so standard error stays empty even when
        // the status is 1.
        EXPECT_EQ(err_.str(), "");
    }
    // In turn: no page, a second page, settings asked for from both a log and a profile, and a
    // profile number below 1.
    const std::vector<std::vector<std::string>> bad = {
        {"check"},
        {"check", "a", "b", "--log", "l"},
        {"check", "a", "--log", "l", "--profile", "1"},
        {"check", "a", "--profile", "0"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), 2) << args.back();
    }
}

TEST_F(BoardCliTest, CreateWarnsOfTheProfilesProblemsAndStillCreates)
{
    WriteBytes(Path("bbs.tvl"), ProfileFile("<dl>\\\n", "<dl>\n"));
    EXPECT_EQ(Run({"create", Path("page0.html"), Path("new.html")}), 0);
    EXPECT_EQ(out_.str(), "基本ログを作成しました。\n");
    EXPECT_NE(err_.str().find("掲示板情報ファイル 16 行目: ページの先頭の後の文字列が"),
              std::string::npos)
        << err_.str();
    EXPECT_TRUE(Exists(Path("new.html")));

    // The same profile unedited gives no warning, so the one above came from the missing
    // backslash.
    WriteBytes(Path("bbs.tvl"), ProfileFile());
    EXPECT_EQ(Run({"create", Path("page0.html"), Path("other.html")}), 0);
    EXPECT_EQ(err_.str(), "");
}

// A profile file of settings by name: checked, refused with its line, and making the same
// logs as the same profile in the other format.
TEST_F(BoardCliTest, ProfilesByNameAreCheckedAndMakeTheSameLogs)
{
    const std::string named = *ReadBytes(TARVOLI_TEST_DATA "/../../examples/bbs-2.tvl");
    const std::string older = *ReadBytes(TARVOLI_TEST_DATA "/../../res/bbs.tvl");
    WriteBytes(Path("named.tvl"), named);
    WriteBytes(Path("older.tvl"), older);
    EXPECT_EQ(Run({"check", Path("page0.html"), "--profiles", Path("named.tvl"), "--profile", "2"}),
              0);
    for (const std::string said :
         {"  名前 (16 行目): Sample board\n", "  識別行 (18 行目): 3\n",
          "  終わりの行 2 (23 行目): <hr>\n", "掲示板情報ファイルの問題:\n  なし\n",
          "問題は見つかりませんでした。\n"}) {
        EXPECT_NE(out_.str().find(said), std::string::npos) << said << "\n" << out_.str();
    }

    const std::string fault = std::string(kNamedProfileFileSignatureUtf8) +
                              "[B]\r\n記事の始まり = <dt>\r\n識別行 = x\r\n";
    WriteBytes(Path("faulty.tvl"), fault);
    const std::string said =
        "掲示板情報ファイルに誤りがあります。\n4 行目: 識別行 = x\n"
        "「識別行」には 1 以上の数を半角数字だけで書いてください。\n";
    // A file that cannot be read as profiles ends the check on standard error, unlike problems
    // within a readable profile, which go into the report. Create must give the same words and
    // leave no log.
    EXPECT_EQ(Run({"check", Path("page0.html"), "--profiles", Path("faulty.tvl")}), 1);
    EXPECT_EQ(err_.str(), said);
    EXPECT_EQ(
        Run({"create", Path("page0.html"), Path("no.html"), "--profiles", Path("faulty.tvl")}), 1);
    EXPECT_EQ(err_.str(), said);
    EXPECT_FALSE(Exists(Path("no.html")));

    // Profile 1 on the example pages, profile 2 on the made-up board's.
    const std::string examples = TARVOLI_TEST_DATA "/../../examples/";
    const struct {
        const char* profile;
        std::string older;
        std::string newer;
    } boards[] = {{"1", examples + "board-older.html", examples + "board-newer.html"},
                  {"2", Path("page1.html"), Path("page0.html")}};
    for (const auto& board : boards) {
        SCOPED_TRACE(board.profile);
        for (const int f : {0, 1}) {
            const std::string file = Path(f == 0 ? "older.tvl" : "named.tvl");
            const std::string log = Path("log" + std::to_string(f) + ".html");
            // The log made again is another board's: the last one's backup is not its own.
            std::filesystem::remove(log + ".bak");
            // The log names are used again for the second board, hence --force. Only create is
            // given the profile file; the updates below run without one.
            ASSERT_EQ(Run({"create", board.older, log, "--profiles", file, "--profile",
                           board.profile, "--force"}),
                      0)
                << err_.str();
            ASSERT_EQ(Run({"update", board.older, log, log + ".bak"}), 0) << err_.str();
            // The made-up board's two pages share no post: the gap is taken, as for both formats.
            ASSERT_EQ(Run({"update", board.newer, log, log + ".bak", "--accept-gap"}), 0)
                << err_.str();
            // rfind with position 0 matches only at the very start, so the output must open with
            // this line.
            EXPECT_EQ(out_.str().rfind("書きこみ終了\n", 0), 0u) << out_.str();
        }
        // log0 comes from the older format and log1 from the named one. An unreadable log0 becomes
        // an empty string and fails the check of its first 20 bytes, so two missing logs cannot
        // pass as equal.
        const std::string log = ReadBytes(Path("log0.html")).value_or("");
        EXPECT_EQ(log.substr(0, 20), "<!--Tarvoli type0.6\r");
        EXPECT_FILE_BYTES(Path("log1.html"), log);
    }
}

TEST_F(BoardCliTest, ProfileNamesOfAUtf8FileAreShownAsTheyStand)
{
    // In Shift_JIS both characters end in the byte 0x5C, a backslash; their UTF-8 bytes do not
    // hold it. The name has to come out byte for byte.
    const std::string name = "\xE3\x82\xBD\xE8\xA1\xA8";  // ソ表
    WriteBytes(Path("utf8.tvl"), ProfileFile("Sample board", name, kProfileFileSignatureUtf8));
    EXPECT_EQ(Run({"profiles", Path("utf8.tvl")}), 0);
    EXPECT_EQ(out_.str(), "1\t" + name + "\n");
}

// A notice pinned above the newest posts is left out, and the warning names it so that the
// user can tell a pinned post from a profile whose identifying line is shared.
TEST_F(BoardCliTest, APostTheLogHasIsLeftOutAndNamed)
{
    // Page 0 now shows post 1 as well as 8, 7 and 6. Only that page is written again; page1.html
    // from SetUp still supplies 5, 4 and 3.
    board_.Pin(1);
    WriteBytes(Path("page0.html"), CrLf(board_.Page(0)));
    EXPECT_EQ(Run({"update", Path("page0.html"), Path("log.html"), Path("log.bak"), "--next",
                   Path("page1.html")}),
              0);
    EXPECT_EQ(err_.str(),
              "このページの 1 件の記事はログにすでにあるので、追加していません。\n"
              "最初の記事の識別行: <!-- id=1 -->\n" +
                  std::string(MessageOf(Warning::PostsAlreadyInLog)) + "\n");
    // Post 1 stands once in the expected log, in its old place, and the second line belongs to
    // post 8, not to the pinned post.
    EXPECT_FILE_BYTES(Path("log.html"),
                      SampleLogWith(board_.Line2Of(8), board_.Logged({1, 2, 3, 4, 5, 6, 7, 8})));
}

}  // namespace
}  // namespace tarvoli::cli
