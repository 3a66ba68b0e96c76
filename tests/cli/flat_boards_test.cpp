// The flat sample boards archived over their whole history through the command line, each
// with the profile a careful user writes for it by hand: every post that stood on the board
// is in the log once, in the order written, as the first save that showed it had it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/named_profile_file.h"
#include "tests/support/case_label.h"
#include "tests/support/line_ends.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/plain_update.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board/day_date_board.h"
#include "tests/support/sample_board/long_header_board.h"
#include "tests/support/sample_board/new_mark_board.h"
#include "tests/support/sample_board/subject_header_board.h"
#include "tests/support/sample_board/subject_index_board.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;
using namespace tarvoli::testing::boards;
using K = ProfileKeyId;

struct Setting {
    ProfileKeyId key;
    std::string value;
};

std::string ProfileFile(const std::vector<Setting>& settings)
{
    std::string file = std::string(kNamedProfileFileSignature) + "[board]\n";
    for (const Setting& setting : settings) {
        for (const ProfileKey& key : kProfileKeys) {
            if (key.id == setting.key) {
                file += std::string(key.shiftJis) + " = " + setting.value + "\n";
            }
        }
    }
    return CrLf(file);
}

struct BoardRow {
    const char* name;
    BoardHistory (*history)(Saved);
    Saved saved;
    std::vector<Setting> profile;
    // Set where the program loses or doubles posts today even so: the fault, for GTEST_SKIP.
    const char* knownGap = nullptr;
};

const std::vector<Setting> kSubjectHeader = {
    {K::PostMarker, "<font size=\"+1\" color=\"#cc0000\"><b>"},
    {K::IdLineNumber, "2"},
    {K::KeptLines, "1"},
    {K::EndBlockLine, "<font size=-1>\x93\x8A\x8D\x65\x93\xFA\x81\x46\x82\xCC\x89\x45"},
    {K::EndBlockLine, "<form method=POST"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\"},
};
const std::vector<Setting> kSubjectHeaderDom = {
    {K::PostMarker, "<font size=\"+1\" color=\"#cc0000\"><b>"},
    {K::IdLineNumber, "2"},
    {K::KeptLines, "1"},
    {K::EndBlockLine, "<font size=\"-1\">\x93\x8A\x8D\x65\x93\xFA\x81\x46\x82\xCC\x89\x45"},
    {K::EndBlockLine, "<form method=\"POST\""},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\"},
};
// The anchor of the number opens a post; the index of links above the posts is not copied.
const std::vector<Setting> kSubjectIndex = {
    {K::PostMarker, "<a name=\""},
    {K::IdLineNumber, "3"},
    {K::KeptLines, "2"},
    {K::EndBlockLine, "<hr>"},
    {K::EndBlockLine, "<table><tr><td><form"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "7"},
    {K::AfterHeaderText, "<hr>\\"},
};
// The number, the subject and the name with the day: together, and only together, unique.
const std::vector<Setting> kDayDate = {
    {K::PostMarker, "<DT><A NAME="},
    {K::IdLineNumber, "1, 2, 3"},
    {K::KeptLines, "2"},
    {K::EndBlockLine, "</DL>"},
    {K::EndBlockLine, "<HR>"},
    {K::FooterText, "</DL></BODY></HTML>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "<DL>\\"},
};
const std::vector<Setting> kDayDateDom = {
    {K::PostMarker, "<dt><a name="},
    {K::IdLineNumber, "1, 2, 3"},
    {K::KeptLines, "2"},
    {K::EndBlockLine, "</dl>"},
    {K::EndBlockLine, "<hr>"},
    {K::FooterText, "</dl></body></html>"},
    {K::PageHeaderLines, "3"},
    {K::AfterHeaderText, "<dl>\\"},
};
// The marker stops before the subject and the image; the identity is the name and the time.
const std::vector<Setting> kNewMark = {
    {K::PostMarker, "<DT>No."},
    {K::IdLineNumber, "2"},
    {K::KeptLines, "1"},
    {K::EndBlockLine, "</DL>"},
    {K::EndBlockLine, "<HR>"},
    {K::FooterText, "</DL></BODY></HTML>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<HR>\\<DL>\\"},
};
const std::vector<Setting> kNewMarkDom = {
    {K::PostMarker, "<dt>No."},
    {K::IdLineNumber, "2"},
    {K::KeptLines, "1"},
    {K::EndBlockLine, "</dl>"},
    {K::EndBlockLine, "<hr>"},
    {K::FooterText, "</dl></body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\<dl>\\"},
};
// The header line (its first 255 bytes) and the delete form's line with the number, by how
// they begin: the form stands after a text of one to four lines.
const std::vector<Setting> kLongHeader = {
    {K::PostMarker, "<table border=0 cellpadding=2"},
    {K::IdentityLineStart, "<font color=\"#006633\">"},
    {K::IdentityLineStart,
     "<form method=POST action=\"./bbs.cgi\"><input type=hidden name=mode value=del>"},
    {K::EndBlockLine, "<hr>"},
    {K::EndBlockLine, "<div align=center>"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\"},
};
const std::vector<Setting> kLongHeaderDom = {
    {K::PostMarker, "<table border=\"0\" cellpadding=\"2\""},
    {K::IdentityLineStart, "<font color=\"#006633\">"},
    {K::IdentityLineStart,
     "<form method=\"POST\" action=\"http://127.0.0.1:8080/tabi/bbs.cgi\"><input "
     "type=\"hidden\" name=\"mode\" value=\"del\">"},
    {K::EndBlockLine, "<hr>"},
    {K::EndBlockLine, "<div align=\"center\">"},
    {K::FooterText, "</body></html>"},
    {K::PageHeaderLines, "4"},
    {K::AfterHeaderText, "<hr>\\"},
};

const BoardRow kRows[] = {
    {"SubjectHeader", SubjectHeaderBoard, Saved::Served, kSubjectHeader},
    {"SubjectHeaderDom", SubjectHeaderBoard, Saved::Dom, kSubjectHeaderDom},
    {"SubjectIndex", SubjectIndexBoard, Saved::Served, kSubjectIndex},
    {"SubjectIndexDom", SubjectIndexBoard, Saved::Dom, kSubjectIndex},
    {"DayDate", DayDateBoard, Saved::Served, kDayDate},
    {"DayDateDom", DayDateBoard, Saved::Dom, kDayDateDom},
    {"NewMark", NewMarkBoard, Saved::Served, kNewMark},
    {"NewMarkDom", NewMarkBoard, Saved::Dom, kNewMarkDom},
    {"LongHeader", LongHeaderBoard, Saved::Served, kLongHeader},
    {"LongHeaderDom", LongHeaderBoard, Saved::Dom, kLongHeaderDom},
};

using ::tarvoli::testing::PrintTo;

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class FlatBoardTest : public ::testing::TestWithParam<BoardRow> {};

TEST_P(FlatBoardTest, TheRightProfileKeepsEveryPostOnce)
{
    const BoardRow& row = GetParam();
    if (row.knownGap != nullptr) {
        GTEST_SKIP() << row.knownGap;
    }
    const BoardHistory history = row.history(row.saved);
    ASSERT_GE(history.saves.size(), 2u);
    MemoryFileSystem fs;
    fs.Put("board.tvl", ProfileFile(row.profile));
    fs.Put("page0.html", history.saves[0].pages[0]);
    const CliOutcome created =
        RunCli(fs, {"create", "page0.html", "log.html", "--profiles", "board.tvl"});
    ASSERT_EQ(created.status, 0) << created.out << created.err;
    for (std::size_t s = 0; s < history.saves.size(); ++s) {
        SCOPED_TRACE("save " + std::to_string(s + 1));
        const BoardSave& save = history.saves[s];
        std::vector<std::string> args = {"update", "page0.html", "log.html", "log.bak"};
        for (std::size_t p = 0; p < save.pages.size(); ++p) {
            const std::string name = "page" + std::to_string(p) + ".html";
            fs.Put(name, save.pages[p]);
            if (p > 0) {
                args.insert(args.end(), {"--next", name});
            }
        }
        const std::string before = fs.Get("log.html").value_or("");
        const CliOutcome updated = RunCli(fs, args);
        EXPECT_EQ(updated.status, 0) << updated.out << updated.err;
        // One page and no gap: the plain update gives the same log.
        if (save.pages.size() == 1) {
            const PlainUpdate plain = PlainUpdateOf(save.pages[0], before);
            EXPECT_EQ(fs.Get("log.html").value_or(""), plain.newLog.value_or(before))
                << plain.message;
        }
    }
    const std::string onDisk = fs.Get("log.html").value_or("");
    if (getenv("DUMP")) { FILE* f = fopen(getenv("DUMP"), "wb"); fwrite(onDisk.data(), 1, onDisk.size(), f); fclose(f);
      f = fopen((std::string(getenv("DUMP")) + ".p").c_str(), "wb"); for (auto& s : history.saves) for (auto& p : s.pages) { fwrite(p.data(), 1, p.size(), f); fputs("\n=====PAGE=====\n", f);} fclose(f);}
    // The log writes its own line ends, CR LF, whatever the page's.
    const std::string log = ToLf(onDisk);
    std::string posts;
    for (const TruePost& post : history.truth) {
        const std::string bytes = ToLf(post.bytes);
        EXPECT_EQ(Count(log, bytes), 1u) << post.identity;
        posts += bytes;
    }
    // Nothing else among them, and nothing after them but the footer.
    const std::size_t at = log.find(posts);
    ASSERT_NE(at, std::string::npos) << "the posts in order, one after the other";
    for (const Setting& setting : row.profile) {
        if (setting.key == K::FooterText) {
            EXPECT_EQ(log.substr(at + posts.size()), setting.value);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, FlatBoardTest, ::testing::ValuesIn(kRows), CaseLabel{});

}  // namespace
}  // namespace tarvoli::cli
