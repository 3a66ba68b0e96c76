#include "logbuild/profile_trial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logbuild/trial_folder.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/sample_board.h"

namespace tarvoli {
namespace {

using testing::BoardPage;
using testing::MemoryFileSystem;
using testing::SampleProfile;

struct TrialCase {
    const char* name;
    std::vector<std::pair<int, int>> pages;  // oldest first: newest and oldest post of each
    BoardProfile profile;
    TrialFault fault;
    std::size_t page;
};

BoardProfile With(void (*change)(BoardProfile&))
{
    BoardProfile profile = SampleProfile();
    change(profile);
    return profile;
}

// Every case both ways: a profile that stands, and one that fails, with where it failed; the
// pages, the folder they lie in, are left as they were either way.
TEST(ProfileTrial, ProvesAProfileOnThePagesOrSaysWhereItFails)
{
    const TrialCase cases[] = {
        {"two_saves", {{20, 11}, {26, 17}}, SampleProfile(), TrialFault::None, 0},
        // Page 2 before page 1 of one save: none of the log's posts is on page 1.
        {"page_2_then_page_1", {{20, 11}, {30, 21}}, SampleProfile(), TrialFault::None, 0},
        // The identifying line past the kept lines: the log would not hold it.
        {"identity_not_kept",
         {{20, 11}, {26, 17}},
         With([](BoardProfile& p) { p.keptLines = 1; }),
         TrialFault::PageProblem,
         0},
        // An end block that no page has: the last post would run to the page's end.
        {"end_block_not_there",
         {{20, 11}, {26, 17}},
         With([](BoardProfile& p) { p.endBlockLines[0].Assign("</nothing>\n"); }),
         TrialFault::PageProblem,
         0},
        // A page head longer than the page: no base log could be made from it.
        {"head_too_long",
         {{20, 11}, {26, 17}},
         With([](BoardProfile& p) { p.pageHeaderLines = 100000; }),
         TrialFault::PageProblem,
         0},
    };
    for (const TrialCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        std::vector<std::string> paths;
        for (const auto& [newest, oldest] : c.pages) {
            paths.push_back("page" + std::to_string(newest) + ".html");
            fs.Put(paths.back(), BoardPage(newest, oldest));
        }
        const TrialOutcome trial = ProveProfile(fs, paths, c.profile);
        EXPECT_EQ(trial.fault, c.fault);
        EXPECT_EQ(trial.page, c.page);
        if (c.fault == TrialFault::None) {
            ASSERT_EQ(trial.pages.size(), paths.size());
            EXPECT_EQ(trial.pages[0].postCount, 10);
            EXPECT_EQ(trial.samplePost.rfind("<dt>No.11 ", 0), 0u) << trial.samplePost;
        }
        EXPECT_EQ(fs.FileCount(), paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(fs.Get(paths[i]), BoardPage(c.pages[i].first, c.pages[i].second));
        }
    }
}

// A thread board's page: each thread its parent and replies, oldest first; with `joined` the
// second post of each thread goes on on the line where the one before it ends.
std::string ThreadPage(const std::vector<std::vector<int>>& threads, bool joined = false)
{
    std::string page = "<html><body>\n";
    for (const auto& thread : threads) {
        page += "<div class=t>\n";
        for (std::size_t i = 0; i < thread.size(); ++i) {
            const std::string n = std::to_string(thread[i]);
            if (i > 0) {
                page += joined && i == 1 ? "<hr class=r>" : "<hr class=r>\n";
            }
            page += "<b>a</b> No." + n + " 2026/12/01 10:" + n + "\n<blockquote>" + n +
                    "</blockquote>" + (joined && i == 0 ? "" : "\n");
        }
        page += "<p class=button>reply</p>\n";
    }
    return page + "<div class=pages>1</div>\n</body></html>\n";
}

BoardProfile ReplyProfile()
{
    BoardProfile p;
    p.postMarker.Assign("<div class=t>\n");
    p.endBlockCount = 1;
    p.endBlockLines[0].Assign("<div class=pages>\n");
    p.footerText.Assign("</body></html>\n");
    p.pageHeaderLines = 1;
    p.afterHeaderText.Assign("\n");
    p.replacementText.Assign("\n");
    p.replies.perPost = true;
    p.replies.replyStart.Assign("<hr class=r>\n");
    p.replies.replyEnd.Assign("<p class=button>\n");
    p.replies.numberBefore.Assign("No.\n");
    p.replies.heading.Assign("<p>reply</p>\\\n");
    p.replies.byNumber = true;
    return p;
}

// A reply profile stands when every parent and reply the pages show is in the log once; a
// reply joined to the line before it is one the reading passes by, and a reply appended in a
// list it is no item of would not let the log open as one page: the trial says so.
TEST(ProfileTrial, ProvesAReplyProfileByEveryNumberThePagesShow)
{
    const struct {
        const char* name;
        bool joined;
        const char* heading;
        TrialFault fault;
    } cases[] = {
        {"replies_on_lines_of_their_own", false, "<p>reply</p>\\\n", TrialFault::None},
        {"a_reply_joined_to_a_line", true, "<p>reply</p>\\\n", TrialFault::PageProblem},
        {"a_rule_in_a_list_of_terms", false, "<p>reply</p><dl>\\\n", TrialFault::ReplyOutOfPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        fs.Put("older.html", ThreadPage({{5, 6}, {3, 4}}, c.joined));
        // No.1 came back to the top from before the log began: its new reply is logged.
        fs.Put("newer.html", ThreadPage({{1, 7}, {5, 6, 8}, {3, 4}}, c.joined));
        BoardProfile profile = ReplyProfile();
        profile.replies.heading.Assign(c.heading);
        const TrialOutcome trial = ProveProfile(fs, {"older.html", "newer.html"}, profile);
        EXPECT_EQ(trial.fault, c.fault);
        if (c.fault == TrialFault::None) {
            ASSERT_EQ(trial.pages.size(), 2u);
            EXPECT_EQ(trial.pages[1].postCount, 7);
            EXPECT_EQ(trial.samplePost.rfind("<!--Tarvoli post 3 -->", 0), 0u) << trial.samplePost;
        }
        EXPECT_EQ(fs.FileCount(), 2u);
    }
}

// A thread board read as a flat one, each thread a post by its parent's line: a reply to a
// thread the log holds would never be taken, and the trial says so; pages where no thread
// takes a reply show nothing of it, and the reply profile stands on both.
TEST(ProfileTrial, RefusesAFlatProfileWhoseThreadTakesAReply)
{
    BoardProfile flat;
    flat.postMarker.Assign("<div class=t>\n");
    flat.idLineNumber = 2;
    flat.keptLines = 1;
    flat.endBlockCount = 1;
    flat.endBlockLines[0].Assign("<div class=pages>\n");
    flat.footerText.Assign("</body></html>\n");
    flat.pageHeaderLines = 1;
    flat.afterHeaderText.Assign("\n");
    flat.replacementText.Assign("\n");
    const struct {
        const char* name;
        std::vector<std::vector<int>> newer;
        bool replies;
        TrialFault fault;
    } cases[] = {
        {"a_reply_to_a_logged_thread", {{5, 6, 8}, {3, 4}}, false, TrialFault::PostGrew},
        {"read_as_replies", {{5, 6, 8}, {3, 4}}, true, TrialFault::None},
        {"a_new_thread_only", {{8}, {5, 6}, {3, 4}}, false, TrialFault::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem fs;
        fs.Put("older.html", ThreadPage({{5, 6}, {3, 4}}));
        fs.Put("newer.html", ThreadPage(c.newer));
        const TrialOutcome trial =
            ProveProfile(fs, {"older.html", "newer.html"}, c.replies ? ReplyProfile() : flat);
        EXPECT_EQ(trial.fault, c.fault);
        EXPECT_EQ(trial.page, c.fault == TrialFault::None ? 0u : 1u);
        EXPECT_EQ(fs.FileCount(), 2u);
    }
}

// A trial writes only in its own folder, and what it wrote goes with it.
TEST(TrialFolder, WritesItsOwnFilesOnlyAndReadsTheOthers)
{
    MemoryFileSystem base;
    base.Put("page.html", "bytes");
    {
        TrialFolder folder(base);
        ASSERT_TRUE(folder.Made());
        EXPECT_EQ(base.FolderCount(), 1u);
        EXPECT_EQ(folder.CreateReplacement("page.html"), nullptr);
        EXPECT_EQ(folder.CreateReplacement("other.html"), nullptr);
        EXPECT_FALSE(folder.RemoveFile("page.html"));
        const auto file = folder.CreateReplacement(folder.PathOf("log.html"));
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->Write("log", 3));
        EXPECT_FALSE(base.Get(folder.PathOf("log.html")));  // not before its commit
        ASSERT_TRUE(IsDone(file->Commit()));
        EXPECT_EQ(base.Get(folder.PathOf("log.html")), "log");
        char read[8] = {};
        const auto page = folder.OpenRead("page.html");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Read(read, sizeof read), 5);
        EXPECT_EQ(std::string(read, 5), "bytes");
    }
    EXPECT_EQ(base.FileCount(), 1u);
    EXPECT_EQ(base.FolderCount(), 0u);
    EXPECT_EQ(base.Get("page.html"), "bytes");
}

// What the trial made goes, and only that: a file that another put in the folder stays, and
// with it the folder; a file that cannot be removed is named, never passed over.
TEST(TrialFolder, RemovesExactlyWhatItMadeOrSaysWhatIsLeft)
{
    enum class Other { None, ForeignFile, RemoveFails };
    struct Case {
        const char* name;
        Other other;
        const char* left;  // the trial file named as left, "" for none, "/" for the folder
    };
    const Case cases[] = {
        {"only its own", Other::None, ""},
        {"a file of another's", Other::ForeignFile, "/"},
        {"a removal that fails", Other::RemoveFails, "log.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem memory;
        memory.Put("page.html", "bytes");
        testing::FaultyFileSystem base(memory);
        TrialFolder folder(base);
        ASSERT_TRUE(folder.Made());
        for (const char* name : {"log.html", "log.bak"}) {
            const auto file = folder.CreateReplacement(folder.PathOf(name));
            ASSERT_NE(file, nullptr);
            ASSERT_TRUE(file->Write("made", 4));
            ASSERT_TRUE(IsDone(file->Commit()));
        }
        // A backup that a commit moved aside is the trial's too.
        const auto newer = folder.CreateReplacement(folder.PathOf("log.html"));
        ASSERT_NE(newer, nullptr);
        ASSERT_TRUE(IsDone(newer->CommitKeepingOld(folder.PathOf("old.bak"))));
        EXPECT_TRUE(folder.Remove("log.bak"));
        EXPECT_TRUE(folder.Remove("never.html"));  // nothing had the name
        if (c.other == Other::ForeignFile) {
            memory.Put(folder.PathOf("foreign.html"), "not ours");
        }
        if (c.other == Other::RemoveFails) {
            base.Watch([&](const testing::FileOperation& op) {
                if (op.kind == "remove" && op.path == folder.PathOf("log.html")) {
                    base.FailAt(static_cast<std::int64_t>(base.Operations().size()) - 1,
                                testing::Fault::IoError, false);
                }
            });
        }
        const std::string left = folder.RemoveAll();
        const std::string expected = std::string(c.left) == "/"    ? folder.PathOf("")
                                     : std::string(c.left).empty() ? std::string()
                                                                   : folder.PathOf(c.left);
        EXPECT_EQ(left, expected);
        EXPECT_FALSE(memory.Get(folder.PathOf("old.bak")));
        EXPECT_EQ(memory.Get(folder.PathOf("log.html")).has_value(), c.other == Other::RemoveFails);
        EXPECT_EQ(memory.Get(folder.PathOf("foreign.html")).has_value(),
                  c.other == Other::ForeignFile);
        EXPECT_EQ(memory.FolderCount(), c.other == Other::None ? 0u : 1u);
        EXPECT_EQ(memory.Get("page.html"), "bytes");
    }
}

// Without a folder for its logs no trial runs; a trial log it cannot remove is named, and the
// trial does not go on over it.
TEST(ProfileTrial, AFolderNotMadeOrALogNotRemovedIsTold)
{
    struct Case {
        const char* name;
        const char* failing;  // the kind of call that fails, its first time
        const char* path;     // on this trial file only; "" for any
        TrialFault fault;
        bool named;
    };
    const Case cases[] = {
        {"no folder", "mkdir", "", TrialFault::NoFolder, false},
        {"the backup stays", "remove", "log.bak", TrialFault::NotRemoved, true},
        {"the folder stays", "remove", "/", TrialFault::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem memory;
        const std::vector<std::string> paths = {"old.html", "new.html"};
        memory.Put(paths[0], BoardPage(20, 11));
        memory.Put(paths[1], BoardPage(26, 17));
        testing::FaultyFileSystem fs(memory);
        std::string failed;
        fs.Watch([&](const testing::FileOperation& op) {
            const bool folder =
                std::string(c.path) == "/" && !op.path.empty() && op.path.back() == '/';
            const bool named = std::string(c.path).empty() || folder ||
                               (op.path.size() > 7 && op.path.ends_with(c.path));
            if (failed.empty() && op.kind == c.failing && named) {
                failed = op.path.empty() ? "-" : op.path;
                fs.FailAt(static_cast<std::int64_t>(fs.Operations().size()) - 1,
                          testing::Fault::IoError, false);
            }
        });
        const TrialOutcome trial = ProveProfile(fs, paths, SampleProfile());
        EXPECT_EQ(trial.fault, c.fault);
        EXPECT_FALSE(failed.empty());
        EXPECT_EQ(trial.notRemoved, c.named ? failed : std::string());
        EXPECT_EQ(memory.Get(paths[0]), BoardPage(20, 11));
        EXPECT_EQ(memory.Get(paths[1]), BoardPage(26, 17));
    }
}

}  // namespace
}  // namespace tarvoli
