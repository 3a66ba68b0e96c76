#include "cli/suggest_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/profile_file.h"
#include "tests/support/file_io.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/plain_update.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;

// The post without its line `line` (1-based), CR LF kept.
std::string WithoutLine(const std::string& post, int line)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) {
        start = post.find('\n', start) + 1;
    }
    return post.substr(0, start) + post.substr(post.find('\n', start) + 1);
}

struct Board {
    const char* name;
    // The board's page listing posts `newest` down to `oldest`, as saved (CR LF).
    std::function<std::string(int newest, int oldest)> page;
    // Post `id` as a log made with the suggested profile must hold it.
    std::function<std::string(int id)> logged;
};

std::string SamplePageFrom(int newest, int oldest)
{
    std::vector<int> numbers;
    for (int n = newest; n >= oldest; --n) {
        numbers.push_back(n);
    }
    return CrLf(SamplePageOf(numbers));
}

// Each board's form lines are dropped where they stand at one place in every post.
const Board kBoards[] = {
    {"sample", SamplePageFrom, [](int id) { return CrLf(WithoutLine(SamplePost(id), 4)); }},
    {"realistic", BoardPage, [](int id) { return WithoutLine(BoardPost(id), 4); }},
    {"own_lines", OwnLinesPage, [](int id) { return OwnLinesPost(id); }},
};

// The pages given to suggest, and the updates after the create from the first update's page.
struct History {
    const char* name;
    std::vector<std::pair<int, int>> suggestFrom;  // newest, oldest of each page
    // Each update: its page, and the next pages given with --next.
    std::vector<std::vector<std::pair<int, int>>> updates;
};

const History kHistories[] = {
    // An older save and a newer one that shares four posts with it.
    {"two_saves", {{10, 4}, {6, 1}}, {{{6, 1}}, {{10, 4}}, {{10, 4}}}},
    // Page 1 and page 2 of one save.
    {"page_1_and_2", {{10, 6}, {5, 1}}, {{{10, 6}, {5, 1}}, {{10, 6}}}},
    // One save alone.
    {"one_save", {{10, 1}}, {{{4, 1}}, {{10, 1}}}},
};

std::string PageName(std::pair<int, int> range)
{
    return "page" + std::to_string(range.first) + "-" + std::to_string(range.second) + ".html";
}

TEST(SuggestCommand, EveryBoardArchivesEveryPostOnce)
{
    for (const Board& board : kBoards) {
        for (const History& history : kHistories) {
            SCOPED_TRACE(std::string(board.name) + " " + history.name);
            MemoryFileSystem fs;
            const auto put = [&](std::pair<int, int> range) {
                fs.Put(PageName(range), board.page(range.first, range.second));
                return PageName(range);
            };
            std::vector<std::string> args = {"suggest"};
            for (const auto& range : history.suggestFrom) {
                args.push_back(put(range));
            }
            const CliOutcome printed = RunCli(fs, args);
            ASSERT_EQ(printed.status, 0) << printed.err;
            args.insert(args.end(), {"--output", "board.tvl"});
            const CliOutcome written = RunCli(fs, args);
            ASSERT_EQ(written.status, 0) << written.err;
            EXPECT_EQ(written.out, "");
            EXPECT_EQ(ToLf(fs.Get("board.tvl").value_or("")), printed.out);

            const CliOutcome listed = RunCli(fs, {"profiles", "board.tvl"});
            EXPECT_EQ(listed.status, 0) << listed.err;
            for (const auto& update : history.updates) {
                for (const auto& range : update) {
                    const CliOutcome checked =
                        RunCli(fs, {"check", put(range), "--profiles", "board.tvl"});
                    EXPECT_EQ(checked.status, 0) << checked.out;
                }
            }

            const std::string first = PageName(history.updates[0][0]);
            const CliOutcome created =
                RunCli(fs, {"create", first, "log.html", "--profiles", "board.tvl"});
            ASSERT_EQ(created.status, 0) << created.err;
            const std::string base = fs.Get("log.html").value_or("");
            std::string expectedPosts;
            int newestLogged = 0;
            for (const auto& update : history.updates) {
                std::vector<std::string> updateArgs = {"update", PageName(update[0]), "log.html",
                                                       "log.bak"};
                for (std::size_t i = 1; i < update.size(); ++i) {
                    updateArgs.insert(updateArgs.end(), {"--next", PageName(update[i])});
                }
                const std::string before = fs.Get("log.html").value_or("");
                const CliOutcome updated = RunCli(fs, updateArgs);
                ASSERT_EQ(updated.status, 0) << updated.err;
                if (update.size() == 1) {
                    // The plain model agrees with the update of one page.
                    const PlainUpdate plain =
                        PlainUpdateOf(fs.Get(PageName(update[0])).value_or(""), before);
                    EXPECT_EQ(plain.newLog.value_or(before), fs.Get("log.html").value_or(""));
                }
                for (int id = newestLogged + 1; id <= update[0].first; ++id) {
                    expectedPosts += board.logged(id);
                }
                newestLogged = std::max(newestLogged, update[0].first);
            }
            // The log is its base with every post, oldest first, before the footer.
            const std::string log = fs.Get("log.html").value_or("");
            const std::size_t headerEnd = base.find("\r\n-->\r\n") + 7;
            const std::size_t footerAt = base.rfind("\r\n") + 2;
            const std::size_t logHeaderEnd = log.find("\r\n-->\r\n") + 7;
            EXPECT_EQ(ByteDiff(base.substr(headerEnd, footerAt - headerEnd) + expectedPosts +
                                   base.substr(footerAt),
                               log.substr(logHeaderEnd)),
                      "");
        }
    }
}

TEST(SuggestCommand, PageWithoutRepeatedPostsEndsSaying)
{
    MemoryFileSystem fs;
    fs.Put("page.html",
           CrLf("<html><body>\n<h1>Board</h1>\n<p>No posts yet.</p>\n</body></html>\n"));
    const CliOutcome outcome = RunCli(fs, {"suggest", "page.html", "--output", "board.tvl"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "記事の区切りが見つかりません。\n");
    EXPECT_FALSE(fs.Get("board.tvl"));
}

TEST(SuggestCommand, OutputReplacesAFileOnlyWithForce)
{
    MemoryFileSystem fs;
    fs.Put("page.html", BoardPage(5, 1));
    fs.Put("board.tvl", "mine");
    const CliOutcome refused = RunCli(fs, {"suggest", "page.html", "--output", "board.tvl"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(
        refused.err,
        "出力ファイルが既にあります。\nboard.tvl\n上書きするときは --force を付けてください。\n");
    EXPECT_EQ(fs.Get("board.tvl"), "mine");
    const CliOutcome forced =
        RunCli(fs, {"suggest", "page.html", "--output", "board.tvl", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(fs.Get("board.tvl")->rfind("Tarvoli", 0), 0U);
}

TEST(SuggestCommand, RefusesWhatIsNotAPageToRead)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"suggest", "missing.html"}, 1, "ページが開けません。\nmissing.html\n"},
        {{"suggest", "page.html", "--output", "page.html", "--force"},
         1,
         "出力ファイルが読み込むページと同じです。\npage.html\n"},
        {{"suggest"}, 2, ""},
        {{"suggest", "page.html", "--force"}, 2, ""},
        {{"suggest", "page.html", "--output"}, 2, ""},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        fs.Put("page.html", BoardPage(5, 1));
        const CliOutcome outcome = RunCli(fs, c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args.size();
        if (c.status == 1) {
            EXPECT_EQ(outcome.err, c.err);
        }
        EXPECT_EQ(fs.Get("page.html"), BoardPage(5, 1));
    }
}

}  // namespace
}  // namespace tarvoli::cli
