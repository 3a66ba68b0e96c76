#include "cli/suggest_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "formats/named_profile_file.h"
#include "formats/profile_file.h"
#include "tests/support/file_io.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/plain_update.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"
#include "words/ending_words.h"
#include "words/filled.h"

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

// Ties a page generator to the bytes its posts must have in the log. Both take the same ids, which
// run without gaps and grow with age reversed: the highest id is the newest post.
struct Board {
    const char* name;
    // The board's page listing posts `newest` down to `oldest`, as saved (CR LF).
    std::function<std::string(int newest, int oldest)> page;
    // Post `id` as a log made with the suggested profile must hold it.
    std::function<std::string(int id)> logged;
};

// Adapts SamplePageOf, which takes a list of numbers, to the newest and oldest pair that
// Board::page is called with. Both ends are included, newest first: 10 and 4 give the seven posts
// 10, 9, 8, 7, 6, 5, 4.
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
    // Only these pages shape the profile; the updates may use others, as one_save does with posts
    // 4 to 1.
    std::vector<std::pair<int, int>> suggestFrom;  // newest, oldest of each page
    // Each update: its page, and the next pages given with --next.
    std::vector<std::vector<std::pair<int, int>>> updates;
};

// In an update the page with the newest posts comes first, because the test takes the new newest
// id from it. Together the pages must reach back to the newest post already logged, or to post 1
// at the start, since the expected log has no gaps. The last updates of two_saves and page_1_and_2
// bring nothing new and must leave the posts as they are.
const History kHistories[] = {
    // An older save and a newer one that shares four posts with it.
    {"two_saves", {{10, 4}, {6, 1}}, {{{6, 1}}, {{10, 4}}, {{10, 4}}}},
    // Page 1 and page 2 of one save.
    {"page_1_and_2", {{10, 6}, {5, 1}}, {{{10, 6}, {5, 1}}, {{10, 6}}}},
    // One save alone.
    {"one_save", {{10, 1}}, {{{4, 1}}, {{10, 1}}}},
};

// The name depends on the range alone, so {10, 4} is page10-4.html wherever it is used. Putting a
// range twice just stores the same page again, and later steps can name a page without keeping a
// list.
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
            // What the profile finds, beside the profile or in place of it.
            EXPECT_EQ(written.out, printed.err);
            EXPECT_EQ(
                written.out.rfind(Filled(kSuggestProven, {std::to_string(args.size() - 3)}), 0), 0u)
                << written.out;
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

// A board saved as the pages of its history, archived with the profile suggested from
// some of them: each post arrives exactly once.
struct Save {
    std::string page;
    // In page order, newest first; the test walks it backwards to get log order.
    std::vector<std::string> posts;  // what identifies each post in the log
};

// One line the profile must contain, written as key, " = " and value. A list of these may name the
// same key more than once, as with two identity line starts.
struct Setting {
    ProfileKeyId key;
    std::string value;
};

// The key as a profile file of pages in Shift-JIS spells it.
std::string KeyText(ProfileKeyId id)
{
    // The table is searched by id, so its order does not matter. An id without a row gives "?" and
    // not an empty key.
    for (const ProfileKey& key : kProfileKeys) {
        if (key.id == id) {
            return std::string(key.shiftJis);
        }
    }
    return "?";
}

// The settings and notSettings check what suggest decided; the updates then check that the
// decision works. postsOf must write ids exactly as the posts of each Save do, because the two
// lists are compared as text.
struct SuggestedBoard {
    const char* name;
    std::vector<Save> suggestFrom;
    std::vector<Save> updates;              // the log is created from the first
    std::vector<Setting> settings;          // lines the profile holds
    std::vector<ProfileKeyId> notSettings;  // keys it must not hold
    std::function<std::vector<std::string>(const std::string& log)> postsOf;
};

// Ids are number and day without padding, such as "4/20". They do not depend on lowerCase, so a
// post saved once in each case counts as the same post.
Save Fields(const std::vector<FieldsPost>& posts, bool lowerCase = false)
{
    std::vector<std::string> ids;
    for (const FieldsPost& post : posts) {
        ids.push_back(std::to_string(post.number) + "/" + std::to_string(post.day));
    }
    return {FieldsPage(posts, lowerCase), ids};
}

// A board that shows a number and a date on lines of their own, where neither alone is
// unique on a page: several posts share a number (it starts again), several a date.
Save Repeats(const std::vector<std::pair<int, int>>& numberAndDay)
{
    Save save{"<html><body>\n<dl>\n", {}};
    for (const auto& [number, day] : numberAndDay) {
        // A post is three lines: number, date, text. That puts the identifying lines first and
        // second, which is why the profile is expected to say "1, 2". The text is the same in each
        // post and tells nothing.
        save.page += "<dt>No." + std::to_string(number) + "\n<dd>2026/01/" + std::to_string(day) +
                     "\n<dd>hello\n";
        save.posts.push_back(std::to_string(number) + "/" + std::to_string(day));
    }
    save.page += "</dl>\n</body></html>\n";
    return save;
}

std::vector<std::string> RepeatsPostsOf(const std::string& log)
{
    std::vector<std::string> posts;
    const std::string lf = ToLf(log);
    // The search begins at the end of the header so that nothing inside it is taken for a post;
    // without a header the result is empty. The LF in the pattern ties a match to a line start,
    // and at + 1 steps past it to find the next post.
    for (std::size_t at = lf.find("\n<dt>No.", lf.find("\n-->\n")); at != std::string::npos;
         at = lf.find("\n<dt>No.", at + 1)) {
        const std::size_t date = lf.find("\n<dd>2026/01/", at + 1);
        const std::size_t dateEnd = lf.find('\n', date + 1);
        // 8 and 13 are the lengths of the two patterns, LF included. "\n<dt>No.3\n<dd>2026/01/5\n"
        // therefore gives "3/5".
        posts.push_back(lf.substr(at + 8, lf.find('\n', at + 1) - at - 8) + "/" +
                        lf.substr(date + 13, dateEnd - date - 13));
    }
    return posts;
}

// The first two values are the number and the day that make up the id; the others do not enter it.
// No.4 thus appears as 4/20 and as 4/21.
const FieldsPost kF1{1, 1};
const FieldsPost kF2{2, 2, true, false, 2};
const FieldsPost kF3{3, 3, false, true};
const FieldsPost kF4{4, 20};
const FieldsPost kF4Again{4, 21, true};  // No.4 deleted, its number given to the next post
const FieldsPost kF5{5, 22, false, false, 3};
const FieldsPost kF6{6, 23, true, true};

Save NumberCells(const std::vector<NumberCellPost>& posts)
{
    std::vector<std::string> ids;
    for (const NumberCellPost& post : posts) {
        char minute[8];
        // The minute is padded to two digits to match the ids read back from the log: minute 0 of
        // post 1 gives "1/00", not "1/0".
        std::snprintf(minute, sizeof minute, "%02d", post.minute);
        ids.push_back(std::to_string(post.number) + "/" + minute);
    }
    return {NumberCellPage(posts), ids};
}

// Names, dates and texts repeat on each page. No.5 was deleted after the first save and the
// board gave its number to the next post.
const std::vector<NumberCellPost> kCellsBefore = {
    {5, 1, 9, 3}, {4, 2, 7, 2}, {3, 0, 5, 2}, {2, 1, 0, 1}, {1, 0, 0, 0}};
// Neither part is enough alone: number 5 is also in the earlier save, and minute 20 belongs to
// both No.6 and the new No.5. Together they give 5/09, 5/20 and 6/20, all different.
const std::vector<NumberCellPost> kCellsAfter = {{6, 0, 20, 1}, {5, 2, 20, 4}, {4, 2, 7, 2},
                                                 {3, 0, 5, 2},  {2, 1, 0, 1},  {1, 0, 0, 0}};

using Key = ProfileKeyId;

// Shared by the three boards made with Fields. The form lines are dropped by how they start, so
// the counts of kept and dropped lines at a fixed place are both 0. The order here is free, as
// each line is looked up by itself.
const std::vector<Setting> kFieldsSettings = {
    {Key::IdentityLineStart, "No."}, {Key::IdentityLineStart, "Date:"},
    {Key::DropLineStart, "<FORM"},   {Key::DropLineStart, "<INPUT"},
    {Key::DropLineStart, "</FORM"},  {Key::KeptLines, "0"},
    {Key::DroppedLines, "0"},        {Key::EndBlockLine, "</DL>"},
};

// Works on its own copy, so kFieldsSettings stays unchanged for the other boards.
std::vector<Setting> With(std::vector<Setting> settings, const Setting& setting)
{
    settings.push_back(setting);
    return settings;
}

const SuggestedBoard kSuggestedBoards[] = {
    {"fields_number_given_again",
     {Fields({kF4Again, kF3, kF2, kF1}), Fields({kF4, kF3, kF2, kF1})},
     {Fields({kF3, kF2, kF1}), Fields({kF4, kF3, kF2, kF1}), Fields({kF4Again, kF3, kF2, kF1}),
      Fields({kF6, kF5, kF4Again, kF3})},
     kFieldsSettings,
     {Key::IdLineNumber, Key::LetterCase},
     FieldsPostsOf},
    {"fields_saved_in_lower_case",
     {Fields({kF4, kF3, kF2, kF1}), Fields({kF6, kF5, kF4, kF3}, true)},
     {Fields({kF3, kF2, kF1}), Fields({kF6, kF5, kF4, kF3}, true), Fields({kF6, kF5, kF4})},
     With(kFieldsSettings, {Key::LetterCase, std::string(kIgnoreCaseShiftJis)}),
     {Key::IdLineNumber},
     FieldsPostsOf},
    {"fields_one_save",
     {Fields({kF6, kF5, kF4, kF3, kF2, kF1})},
     {Fields({kF2, kF1}), Fields({kF6, kF5, kF4, kF3, kF2, kF1})},
     kFieldsSettings,
     {Key::IdLineNumber, Key::LetterCase},
     FieldsPostsOf},
    {"number_and_date",
     {Repeats({{3, 5}, {3, 4}, {2, 4}, {1, 3}}), Repeats({{2, 4}, {1, 3}, {2, 3}, {1, 2}})},
     {Repeats({{2, 4}, {1, 3}, {2, 3}, {1, 2}}), Repeats({{3, 5}, {3, 4}, {2, 4}, {1, 3}})},
     {{Key::IdLineNumber, "1, 2"}, {Key::KeptLines, "1"}, {Key::DroppedLines, "0"}},
     {Key::IdentityLineStart, Key::DropLineStart, Key::LetterCase},
     RepeatsPostsOf},
    {"number_cells_number_given_again",
     {NumberCells(kCellsAfter), NumberCells(kCellsBefore)},
     {NumberCells(kCellsBefore), NumberCells(kCellsAfter)},
     {{Key::IdLineNumber, "1, 3"}, {Key::KeptLines, "2"}, {Key::DroppedLines, "0"}},
     {Key::IdentityLineStart, Key::DropLineStart, Key::LetterCase},
     NumberCellPostsOf},
};

TEST(SuggestCommand, BoardsBeyondOneFixedLineArchiveEveryPostOnce)
{
    for (const SuggestedBoard& board : kSuggestedBoards) {
        SCOPED_TRACE(board.name);
        MemoryFileSystem fs;
        std::vector<std::string> args = {"suggest"};
        for (std::size_t i = 0; i < board.suggestFrom.size(); ++i) {
            args.push_back("saved" + std::to_string(i) + ".html");
            fs.Put(args.back(), board.suggestFrom[i].page);
        }
        const CliOutcome suggested = RunCli(fs, args);
        ASSERT_EQ(suggested.status, 0) << suggested.err;
        // The added LF lets a setting on the very first line match too. With an LF on both sides
        // only a whole line counts, so "1, 2" is not found inside "1, 2, 3".
        const std::string profile = "\n" + suggested.out;
        for (const Setting& setting : board.settings) {
            const std::string line = KeyText(setting.key) + " = " + setting.value;
            EXPECT_NE(profile.find("\n" + line + "\n"), std::string::npos) << setting.value;
        }
        for (const ProfileKeyId key : board.notSettings) {
            // The key must open a line, so a mention of it in a "#" line does not count as a
            // setting.
            EXPECT_EQ(profile.find("\n" + KeyText(key) + " ="), std::string::npos)
                << static_cast<int>(key);
        }
        fs.Put("board.tvl", suggested.out);

        std::vector<std::string> expected;
        for (std::size_t i = 0; i < board.updates.size(); ++i) {
            SCOPED_TRACE("update " + std::to_string(i));
            const Save& save = board.updates[i];
            // Each save replaces the one before under the same name, as when one board page is
            // saved again later.
            fs.Put("page.html", save.page);
            const CliOutcome checked =
                RunCli(fs, {"check", "page.html", "--profiles", "board.tvl"});
            EXPECT_EQ(checked.status, 0) << checked.out;
            // Created once, from the first save; the update below then brings in that save's
            // posts, and later rounds go on with the same log.
            if (i == 0) {
                const CliOutcome created =
                    RunCli(fs, {"create", "page.html", "log.html", "--profiles", "board.tvl"});
                ASSERT_EQ(created.status, 0) << created.err;
            }
            const CliOutcome updated = RunCli(fs, {"update", "page.html", "log.html", "log.bak"});
            ASSERT_EQ(updated.status, 0) << updated.err;
            // The newest post of the log is the page's newest: what is older is logged.
            for (auto post = save.posts.rbegin(); post != save.posts.rend(); ++post) {
                // Ids already expected are skipped. In the third update of
                // fields_number_given_again, 1/1, 2/2 and 3/3 are known and only 4/21 is added,
                // after 4/20.
                if (std::find(expected.begin(), expected.end(), *post) == expected.end()) {
                    expected.push_back(*post);
                }
            }
            // Repeating the update with the same page must find nothing. Only the first line of
            // the output is compared.
            const CliOutcome again = RunCli(fs, {"update", "page.html", "log.html", "log.bak"});
            EXPECT_EQ(again.out.substr(0, again.out.find('\n')), "更新分はありません");
        }
        const std::string log = fs.Get("log.html").value_or("");
        EXPECT_EQ(board.postsOf(log), expected);
        // Matches at line starts only, where a form line that was kept would stand. The form tag
        // is looked for in both spellings because one board has a save in lower case.
        EXPECT_EQ(ToLf(log).find("\n<FORM"), std::string::npos) << "forms dropped";
        EXPECT_EQ(ToLf(log).find("\n<form"), std::string::npos) << "forms dropped";
        EXPECT_EQ(ToLf(log).find("\n<INPUT"), std::string::npos) << "forms dropped";
    }
}

TEST(SuggestCommand, ReusedNumberIsToldAndNumberAloneLosesThePost)
{
    MemoryFileSystem fs;
    fs.Put("after.html", NumberCellPage(kCellsAfter));
    fs.Put("before.html", NumberCellPage(kCellsBefore));
    const CliOutcome suggested = RunCli(fs, {"suggest", "after.html", "before.html"});
    ASSERT_EQ(suggested.status, 0) << suggested.err;
    // "# 番号が使い回されています: " in Shift-JIS, as the pages are.
    EXPECT_NE(suggested.out.find("\n# \x94\xD4\x8D\x86\x82\xAA\x8Eg\x82\xA2\x89\xF1\x82\xB3\x82"
                                 "\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7: "),
              std::string::npos);
    const std::string both = KeyText(Key::IdLineNumber) + " = 1, 3\n";
    const std::size_t at = suggested.out.find(both);
    // Must stop here on failure: the position is used for the replacement below, and replace
    // throws when it is npos.
    ASSERT_NE(at, std::string::npos);

    struct Case {
        const char* name;
        std::string idLines;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"number_and_date", "1, 3", {"1/00", "2/00", "3/05", "4/07", "5/09", "5/20", "6/20"}},
        // The log's newest, No.5, seems found again: the new No.5 is taken for it.
        {"number_alone", "1", {"1/00", "2/00", "3/05", "4/07", "5/09", "6/20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the suggested text for each case, which keeps the position found above
        // valid. The replaced part includes its LF, so a new one is put back.
        std::string profile = suggested.out;
        profile.replace(at, both.size(), KeyText(Key::IdLineNumber) + " = " + c.idLines + "\n");
        fs.Put("board.tvl", profile);
        // Both profiles pass, even the one with the number alone, because numbers are unique
        // within either page. The lost post shows only when the two saves go into one log.
        for (const char* page : {"before.html", "after.html"}) {
            const CliOutcome checked = RunCli(fs, {"check", page, "--profiles", "board.tvl"});
            EXPECT_EQ(checked.status, 0) << checked.out;
        }
        // A log per case, so that the posts of one profile do not reach the other.
        const std::string log = std::string(c.name) + ".html";
        const CliOutcome created =
            RunCli(fs, {"create", "before.html", log, "--profiles", "board.tvl"});
        ASSERT_EQ(created.status, 0) << created.err;
        // The older save has to go first. After it the newest post is 5/09; the second page then
        // adds 5/20 and 6/20 by number and date, but only 6/20 by number alone.
        for (const char* page : {"before.html", "after.html"}) {
            const CliOutcome updated = RunCli(fs, {"update", page, log, log + ".bak"});
            ASSERT_EQ(updated.status, 0) << updated.err;
        }
        EXPECT_EQ(NumberCellPostsOf(fs.Get(log).value_or("")), c.logged);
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
    // A failed suggestion must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(fs.Get("board.tvl"));
}

// Threads that no line closes are no thread board to the finder; read as a flat board, a
// thread is a post, and one that took a reply between the saves is a post that grew: no
// profile is offered, and the reason names it. Without the reply the flat reading stands.
TEST(SuggestCommand, AThreadThatTookAReplyIsNoFlatPost)
{
    const auto page = [](const std::vector<std::vector<int>>& threads) {
        std::string text = "<html><head><title>Board</title></head><body>\n<h1>Board</h1>\n";
        for (const auto& thread : threads) {
            text += "<div class=\"t\">\n";
            for (std::size_t i = 0; i < thread.size(); ++i) {
                const std::string n = std::to_string(thread[i]);
                text += (i == 0 ? "<p>By <b>a</b> 2026/12/0" + n + " 10:0" + n + " No." + n
                                : "<hr class=r>\n<b>b</b> 2026/12/0" + n + " 11:0" + n + " <i>No." +
                                      n + "</i>") +
                        "\n<blockquote>text " + n + "</blockquote>\n";
            }
        }
        return CrLf(text + "<div class=pages>[1]</div>\n</body></html>\n");
    };
    const std::string grew(kTrialPostGrew.substr(0, kTrialPostGrew.find("%1")));
    const struct {
        const char* name;
        std::vector<std::vector<int>> newer;
        int status;
    } cases[] = {
        {"a_reply_to_a_thread_on_both", {{8}, {5, 6, 7}, {3, 4}, {1, 2}}, 1},
        {"a_new_thread_only", {{8}, {5, 6}, {3, 4}, {1, 2}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        fs.Put("older.html", page({{5, 6}, {3, 4}, {1, 2}}));
        fs.Put("newer.html", page(c.newer));
        const CliOutcome outcome = RunCli(fs, {"suggest", "newer.html", "older.html"});
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_EQ(outcome.err.find(grew) != std::string::npos, c.status != 0) << outcome.err;
    }
}

// What is no board gives no profile, and says why, whatever it holds.
TEST(SuggestCommand, WhatIsNoBoardIsRefusedWithAReason)
{
    std::string noise;
    std::uint32_t state = 12345;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1664525U + 1013904223U;
        noise += static_cast<char>(state >> 24);
    }
    std::string prose;
    for (int i = 0; i < 500; ++i) {
        prose += "This is line " + std::to_string(i) + " of a letter, nothing like a board.\n";
    }
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"random_bytes", {noise, noise.substr(1000) + noise.substr(0, 1000)}},
        {"prose", {prose}},
        {"one_post",
         {CrLf("<html><body>\n<dl>\n<dt>No.1 2026/12/01 10:00\n<dd>only\n</dl>\n"
               "</body></html>\n")}},
    };
    for (const auto& [name, pages] : cases) {
        SCOPED_TRACE(name);
        MemoryFileSystem fs;
        std::vector<std::string> args = {"suggest"};
        for (std::size_t i = 0; i < pages.size(); ++i) {
            args.push_back("page" + std::to_string(i) + ".html");
            fs.Put(args.back(), pages[i]);
        }
        args.insert(args.end(), {"--output", "board.tvl"});
        const CliOutcome outcome = RunCli(fs, args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err, "");
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(fs.Get("board.tvl"));
    }
}

// A page's bytes that a profile file would act on: control bytes shown as \xNN in the
// comments, a character whose second byte is a backslash written as its reference in a text
// of the log, and the title whole, whatever its tags' case, as the profile's name.
TEST(SuggestCommand, PageBytesAreWrittenSoThatTheyStandAsTheyAre)
{
    const auto page = [](int newest) {
        // "表の板" and "表示" in Shift-JIS: 表 is 0x95 0x5C.
        std::string text =
            "<HTML><HEAD><TITLE>\x95\x5C\x82\xCC\x94\xC2</TITLE></HEAD>\n<BODY>\n"
            "<FORM ACTION=\"bbs.cgi\">\n<INPUT TYPE=TEXT NAME=text>\n</FORM>\n"
            "<P>\x95\x5C\x8E\xA6</P>\n<DL>\n";
        for (int n = newest; n >= 1; --n) {
            const std::string id = std::to_string(n);
            text += "<DT>No." + id + " 2026/12/0" + id + " 10:0" + id + "\x1B]0;t\x07\n<DD>text " +
                    id + "\n";
        }
        return CrLf(text + "</DL>\n<HR>\n</BODY></HTML>\n");
    };
    MemoryFileSystem fs;
    fs.Put("newer.html", page(6));
    fs.Put("older.html", page(4));
    const CliOutcome suggested = RunCli(fs, {"suggest", "newer.html", "older.html"});
    ASSERT_EQ(suggested.status, 0) << suggested.err;
    const std::string& profile = suggested.out;
    EXPECT_EQ(profile.find('\x1B'), std::string::npos);
    EXPECT_EQ(profile.find('\x07'), std::string::npos);
    EXPECT_NE(profile.find("\\x1B]0;t\\x07"), std::string::npos) << profile;
    EXPECT_NE(profile.find("\n[\x95\x5C\x82\xCC\x94\xC2]\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find(" = <P>&#34920;\x8E\xA6</P>\\<DL>\\\n"), std::string::npos) << profile;
    // A log made with it keeps the text as the page had it, the character a reference.
    fs.Put("board.tvl", profile);
    ASSERT_EQ(RunCli(fs, {"create", "older.html", "log.html", "--profiles", "board.tvl"}).status,
              0);
    EXPECT_NE(fs.Get("log.html").value_or("").find("<P>&#34920;\x8E\xA6</P>\r\n<DL>\r\n"),
              std::string::npos);
}

TEST(SuggestCommand, OutputReplacesAFileOnlyWithForce)
{
    MemoryFileSystem fs;
    fs.Put("page.html", BoardPage(5, 1));
    // Text that is no profile, so that an overwritten file is easy to tell from one left alone.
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
    // Finding the word at position 0 shows that the file now begins as a profile does and the old
    // text is gone from its start.
    EXPECT_EQ(fs.Get("board.tvl")->rfind("Tarvoli", 0), 0U);
}

TEST(SuggestCommand, RefusesWhatIsNotAPageToRead)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        // Compared only when the status is 1; the empty text in the rows with status 2 is not an
        // expectation.
        std::string err;
    };
    // Trouble with the files gives 1, wrong usage gives 2. --force does not permit writing over
    // the page being read, and it is wrong usage without --output.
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
        // Holds for all rows: the page must come through a refusal unchanged, above all when it
        // was also named as the output.
        EXPECT_EQ(fs.Get("page.html"), BoardPage(5, 1));
    }
}

}  // namespace
}  // namespace tarvoli::cli
